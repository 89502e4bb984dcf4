// Scene 9, inside the sculpture: a flight under a directional light with the soft glow
// of scene 6 (here on a fully cleared frame), and four framed lines.
#include "animation/camera.h"
#include "animation/light.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "timeline/show.h"

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    Model3DS sculpture;
    MaskedImage still;
    CameraPath path;
    FramedScene frame;
    Camera camera;
    Light light;
} own;

const ModelFile kOwnModels[] = {
    {&own.sculpture, content::kSculptureModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<9>().still, nullptr, PictureUse::Still},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<9>().cameraPath},
};

// Light step of both passes: given under the camera, so the direction is fixed in the
// world.
void SetDirectionalLight() {
    SetWhiteLight(own.light, MakeVector4(0, -1, 1, 0));
    own.light.Enable();
}

void DrawSculpture(GlowPass pass) {
    SetDirectionalLight();
    render::Enable(render::Feature::DepthTest);
    render::Enable(render::Feature::Normalize);
    RenderGlowSceneModel(own.sculpture, Placement(), pass);
}

void Init(const SceneRow& row) {
    StartFramedScene(own.frame, 9, row, 500, 500);
}

void Render(const SceneTime& time) {
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);

    render::PushMatrix();
    SetGlowViewport();
    DrawSculpture(GlowPass::Grab);
    GrabGlow();
    RestoreFullViewport();
    render::PopMatrix();
    render::Clear(true, true);

    render::PushMatrix();
    DrawSculpture(GlowPass::FullSize);
    render::PopMatrix();

    render::LoadIdentity();
    render::Disable(render::Feature::DepthTest);
    render::Disable(render::Feature::Lighting);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    DrawGlowQuad();
    render::Disable(render::Feature::Blend);

    DrawSceneFrame(own.frame, own.still, FindImage(content::SceneFiles<10>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.frame.poem.Rewind();
}

}  // namespace

extern const SceneKind sculptureScene = {
    "sculpture", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, {}, kOwnCameraPaths},
};

}  // namespace driftmark
