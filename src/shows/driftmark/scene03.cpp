// Scene 3, the glow flight through the lattice: the model is drawn into a small corner,
// grabbed into the glow texture and cleared away, drawn again at full size, and the
// small copy is stretched over the screen and added. No text is shown.
#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/screen_effects.h"
#include "timeline/show.h"

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    Model3DS lattice;
    MaskedImage still;
    CameraPath path;
    Camera camera;
    Light light;
    TextBlock textBlock;  // set up (it loads the font) but never drawn
    StillTransitions stills;
} own;

const ModelFile kOwnModels[] = {
    {&own.lattice, content::kLatticeModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<3>().still, nullptr, PictureUse::Still},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<3>().cameraPath},
};

void DrawLitModel(GlowPass pass) {
    render::Enable(render::Feature::DepthTest);
    render::Enable(render::Feature::Normalize);
    RenderGlowSceneModel(own.lattice, Placement(), pass);
}

void Init(const SceneRow& row) {
    StartStillTransitions(own.stills, row, 600, 600);
    SetupPoem(own.textBlock, 3, row);
}

void Render(const SceneTime& time) {
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);

    SetGlowViewport();
    render::PushMatrix();
    SetWhiteLight(own.light, MakeVector4(0, 4, 0, 20));
    own.light.Enable();
    DrawLitModel(GlowPass::Grab);
    GrabGlow();
    render::PopMatrix();
    render::Clear(true, true);

    RestoreFullViewport();
    render::PushMatrix();
    DrawLitModel(GlowPass::FullSize);
    render::PopMatrix();

    render::PushMatrix();
    render::LoadIdentity();
    render::Disable(render::Feature::DepthTest);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    render::Disable(render::Feature::Lighting);
    DrawGlowQuad();
    render::PopMatrix();

    DrawStillTransitions(own.stills, own.still, FindImage(content::SceneFiles<4>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.textBlock.Rewind();
}

}  // namespace

extern const SceneKind latticeGlowScene = {
    "lattice glow", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, {}, kOwnCameraPaths},
};

}  // namespace driftmark
