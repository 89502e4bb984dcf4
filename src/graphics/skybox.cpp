// Sky boxes: six clamped bitmap faces recorded with their quads into one mesh.
#include "graphics/skybox.h"

#include "content/data_tree.h"
#include "core/log.h"
#include "graphics/render/immediate.h"
#include "graphics/render/mesh.h"
#include "graphics/render/state.h"

#include <cstring>
#include <string>
#include <vector>

namespace driftmark {

namespace {

// The face names must fit a 260-character path with the 6-character suffix.
constexpr size_t kMaxBaseLength = 253;

// Each row is s, t, x, y, z. The texture coordinate is set first because Vertex emits the corner
// with the current one.
void Quad(const float (&v)[4][5]) {
    render::Begin(render::Primitive::Quads);
    for (const auto& vertex : v) {
        render::TexCoord(vertex[0], vertex[1]);
        render::Vertex(vertex[2], vertex[3], vertex[4]);
    }
    render::End();
}

}  // namespace

Skybox::~Skybox() { Release(); }

// The faces get their texture ids before the mesh is recorded, because each Bind below uses the id
// its face has then.
void Skybox::Load(float x, float y, float z, float width, float height, float depth,
                  const char* base, const Skybox* sameFaces) {
    std::string prefix = base ? base : "";
    if (prefix.size() > kMaxBaseLength) FatalError("Skybox->Load: path too long: %s!", prefix.c_str());
    // The manifest's face order: back, front, down, up, left, right.
    Texture* const faces[6] = {&back, &front, &down, &up, &left, &right};
    const std::vector<std::string> files = content::SkyFaceFiles(prefix.c_str());
    if (sameFaces) {
        // Must keep the order of `faces`, since the loop pairs them by index; the file name then
        // only reaches the log.
        const Texture* const loaded[6] = {&sameFaces->back, &sameFaces->front, &sameFaces->down,
                                            &sameFaces->up,   &sameFaces->left,  &sameFaces->right};
        for (int face = 0; face < 6; ++face) faces[face]->ShareSkyboxTex(files[face].c_str(), *loaded[face]);
    } else {
        for (int face = 0; face < 6; ++face) faces[face]->LoadSkyboxTex(files[face].c_str());
    }

    // Opposite corners of the box: x = 0 with width 10 gives x0 = -5 and x1 = 5.
    float x0 = x - width / 2, y0 = y - height / 2, z0 = z - depth / 2;
    float x1 = x0 + width, y1 = y0 + height, z1 = z0 + depth;

    mesh = render::BeginMesh();
    back.Bind();
    // Seen from inside, s grows to the right on the four walls, so s = 0 is at x0 here but at x1
    // on the front face.
    Quad({{0, 0, x0, y0, z0}, {0, 1, x0, y1, z0}, {1, 1, x1, y1, z0}, {1, 0, x1, y0, z0}});
    front.Bind();
    Quad({{1, 0, x0, y0, z1}, {1, 1, x0, y1, z1}, {0, 1, x1, y1, z1}, {0, 0, x1, y0, z1}});
    down.Bind();
    Quad({{1, 0, x0, y0, z0}, {1, 1, x0, y0, z1}, {0, 1, x1, y0, z1}, {0, 0, x1, y0, z0}});
    up.Bind();
    Quad({{1, 1, x0, y1, z0}, {1, 0, x0, y1, z1}, {0, 0, x1, y1, z1}, {0, 1, x1, y1, z0}});
    left.Bind();
    Quad({{1, 0, x0, y0, z0}, {0, 0, x0, y0, z1}, {0, 1, x0, y1, z1}, {1, 1, x0, y1, z0}});
    right.Bind();
    Quad({{0, 0, x1, y0, z0}, {1, 0, x1, y0, z1}, {1, 1, x1, y1, z1}, {0, 1, x1, y1, z0}});
    render::EndMesh();
}

void Skybox::Draw() { render::DrawMesh(mesh); }

void Skybox::DrawBehind() {
    render::PushState();
    render::Disable(render::Feature::Lighting);
    render::Disable(render::Feature::Blend);
    // Seen from inside, the back quad winds clockwise and the front quad counter-clockwise, so
    // culling either side would lose faces.
    render::Disable(render::Feature::CullFace);
    // Generated coordinates would replace the recorded ones.
    render::Disable(render::Feature::TextureGen);
    render::Color(1, 1, 1, 1);
    render::SetTextureEnv(render::TextureEnv::Modulate);
    // Every sky fragment lands on the far end, which only a cleared depth equals.
    render::Enable(render::Feature::DepthTest);
    // A range of 1 to 1 gives the whole box depth 1, so a pixel where a model left 0.9 fails the
    // test.
    render::SetDepthMode({render::Compare::Equal, false, 1.0f, 1.0f});
    render::DrawMesh(mesh);
    render::PopState();
}

// Only the mesh goes; the face textures, which another box may share, are left alone.
void Skybox::Release() {
    render::DeleteMesh(&mesh);
}

}  // namespace driftmark
