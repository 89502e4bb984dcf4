// Scene 8, the ruins at dusk: a lit flight through the arches and the broken colonnade
// under the dusk sky, with four framed lines.
#include "animation/camera.h"
#include "animation/light.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "timeline/show.h"

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    Model3DS ruins;
    MaskedImage still;
    Skybox sky;
    CameraPath path;
    FramedScene frame;
    Camera camera;
    Light light;
} own;

const ModelFile kOwnModels[] = {
    {&own.ruins, content::kRuinsModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<8>().still, nullptr, PictureUse::Still},
};
const SkyboxFile kOwnSkyboxes[] = {
    {&own.sky, content::kDuskSky.base,
     content::kDuskSky.width, content::kDuskSky.height, content::kDuskSky.depth},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<8>().cameraPath},
};

void Init(const SceneRow& row) {
    StartFramedScene(own.frame, 8, row, 500, 500);
}

void Render(const SceneTime& time) {
    render::LoadIdentity();
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);
    render::PushMatrix();
    SetWhiteLight(own.light, MakeVector4(0, 10, 0, 20));
    own.light.Enable();
    render::Enable(render::Feature::DepthTest);
    RenderClosedModel(own.ruins);
    render::PopMatrix();
    own.sky.DrawBehind();

    DrawSceneFrame(own.frame, own.still, FindImage(content::SceneFiles<9>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.frame.poem.Rewind();
}

}  // namespace

extern const SceneKind ruinsScene = {
    "ruins", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, kOwnSkyboxes, kOwnCameraPaths},
};

}  // namespace driftmark
