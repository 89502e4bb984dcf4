// Sky boxes: six clamped bitmap faces compiled with their quads into one display list.
#include "graphics/skybox.h"

#include "content/data_tree.h"
#include "core/log.h"

#include <cstring>
#include <string>
#include <vector>

namespace driftmark {

namespace {

// The face names must fit a 260-character path with the 6-character suffix.
constexpr size_t kMaxBaseLength = 253;

void Quad(const float (&v)[4][5]) {
    glBegin(GL_QUADS);
    for (const auto& vertex : v) {
        glTexCoord2f(vertex[0], vertex[1]);
        glVertex3f(vertex[2], vertex[3], vertex[4]);
    }
    glEnd();
}

}  // namespace

Skybox::~Skybox() { Release(); }

void Skybox::Load(float x, float y, float z, float width, float height, float depth,
                  const char* base, const Skybox* sameFaces) {
    std::string prefix = base ? base : "";
    if (prefix.size() > kMaxBaseLength) FatalError("Skybox->Load: path too long: %s!", prefix.c_str());
    // The manifest's face order: back, front, down, up, left, right.
    Texture* const faces[6] = {&back, &front, &down, &up, &left, &right};
    const std::vector<std::string> files = content::SkyFaceFiles(prefix.c_str());
    if (sameFaces) {
        const Texture* const loaded[6] = {&sameFaces->back, &sameFaces->front, &sameFaces->down,
                                            &sameFaces->up,   &sameFaces->left,  &sameFaces->right};
        for (int face = 0; face < 6; ++face) faces[face]->ShareSkyboxTex(files[face].c_str(), *loaded[face]);
    } else {
        for (int face = 0; face < 6; ++face) faces[face]->LoadSkyboxTex(files[face].c_str());
    }

    float x0 = x - width / 2, y0 = y - height / 2, z0 = z - depth / 2;
    float x1 = x0 + width, y1 = y0 + height, z1 = z0 + depth;

    displayList = glGenLists(1);
    glNewList(displayList, GL_COMPILE);
    back.Bind();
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
    glEndList();
}

void Skybox::Draw() { glCallList(displayList); }

void Skybox::DrawBehind() {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                 GL_VIEWPORT_BIT | GL_TEXTURE_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glColor4f(1, 1, 1, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Every sky fragment lands on the far end, which only a cleared depth equals.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);
    glDepthRange(1, 1);
    glCallList(displayList);
    glPopAttrib();
}

void Skybox::Release() {
    if (displayList == kNoList) return;
    glDeleteLists(displayList, 1);
    displayList = kNoList;
}

}  // namespace driftmark
