// Scene 5, the column ring: a flight past the columns (drawn five times larger) lit by
// a light that bobs up and down fast, with a bundle of 41 upright particle quads through
// the vertical axis, and four framed lines.
#include "animation/camera.h"
#include "animation/light.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "timeline/show.h"

#include <cmath>

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    Model3DS columns;
    MaskedImage still;
    CameraPath path;
    FramedScene frame;
    Camera camera;
    Light light;
} own;

const ModelFile kOwnModels[] = {
    {&own.columns, content::kColumnRingModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<5>().still, nullptr, PictureUse::Still},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<5>().cameraPath},
};

constexpr int kQuadCount = 41;        // the 41st lies on top of the first
constexpr float kQuadStep = 9.0f;     // degrees between neighbours
constexpr float kHalfWidth = 0.25f;
constexpr float kHalfHeight = 0.8f;
constexpr float kScrollSpeed = 0.3f;  // texture heights per second
const Placement kColumnRing{{0, 0, 0}, {0, 0, 0}, 5};

void DrawParticleBundle(float now) {
    const float v = kScrollSpeed * now;
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    render::SetDepthWrite(false);
    render::PushMatrix();
    FindTexture(content::kParticlesTexture).Bind();
    for (int i = 0; i < kQuadCount; ++i) {
        render::Begin(render::Primitive::Quads);
        render::TexCoord(0, v + 1);
        render::Vertex(-kHalfWidth, -kHalfHeight, 0);
        render::TexCoord(0, v);
        render::Vertex(-kHalfWidth, kHalfHeight, 0);
        render::TexCoord(1, v);
        render::Vertex(kHalfWidth, kHalfHeight, 0);
        render::TexCoord(1, v + 1);
        render::Vertex(kHalfWidth, -kHalfHeight, 0);
        render::End();
        render::Rotate(kQuadStep, 0, 1, 0);
    }
    render::PopMatrix();
    render::SetDepthWrite(true);
}

void Init(const SceneRow& row) {
    StartFramedScene(own.frame, 5, row, 600, 400);
}

void Render(const SceneTime& time) {
    own.camera.PlayPath(own.path.keys, own.path.count, 1, time);
    render::Disable(render::Feature::Blend);
    render::PushMatrix();
    own.light.Enable();  // nothing yet on the very first frame: the light is set below
    const float bob = static_cast<float>(std::sin(60.0 * time.now));
    SetWhiteLight(own.light, MakeVector4(0, bob, 0, 1));
    render::Enable(render::Feature::DepthTest);
    render::Enable(render::Feature::Normalize);
    RenderClosedModel(own.columns, kColumnRing);
    render::PopMatrix();

    DrawParticleBundle(time.now);
    DrawSceneFrame(own.frame, own.still, FindImage(content::SceneFiles<6>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.frame.poem.Rewind();
}

}  // namespace

extern const SceneKind columnRingScene = {
    "column ring", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, {}, kOwnCameraPaths},
};

}  // namespace driftmark
