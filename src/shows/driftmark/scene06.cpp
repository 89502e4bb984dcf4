// Scene 6, the glass town: a flight through the towers with the soft glow of a small
// grab stretched over the picture, and four framed lines.
#include "animation/camera.h"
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
    Model3DS town;
    MaskedImage still;
    CameraPath path;
    FramedScene frame;
    Camera camera;
} own;

const ModelFile kOwnModels[] = {
    {&own.town, content::kTownModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<6>().still, nullptr, PictureUse::Still},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<6>().cameraPath},
};

const Placement kTown{{0, 0, 0}, {0, 0, 0}, 0.2f};

void DrawTown(GlowPass pass) {
    render::Enable(render::Feature::DepthTest);
    render::Enable(render::Feature::Normalize);
    RenderGlowSceneModel(own.town, kTown, pass);
}

void Init(const SceneRow& row) {
    StartFramedScene(own.frame, 6, row, 600, 600);
}

void Render(const SceneTime& time) {
    render::LoadIdentity();
    render::Translate(0, 0, -2);
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);

    render::PushMatrix();
    SetGlowViewport();
    DrawTown(GlowPass::Grab);
    GrabGlow();
    RestoreFullViewport();
    render::PopMatrix();

    // Only depth is cleared: the corner keeps the small picture where the town leaves
    // the frame empty.
    render::PushMatrix();
    render::Clear(false, true);
    DrawTown(GlowPass::FullSize);
    render::PopMatrix();

    render::LoadIdentity();
    render::Disable(render::Feature::DepthTest);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    DrawGlowQuad();

    DrawSceneFrame(own.frame, own.still, FindImage(content::SceneFiles<7>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.frame.poem.Rewind();
}

}  // namespace

extern const SceneKind glassTownScene = {
    "glass town", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, {}, kOwnCameraPaths},
};

}  // namespace driftmark
