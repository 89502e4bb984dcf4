// Scene 4, the temple at dusk: a flight through the enclosure walls and the temple
// under the dusk sky, a noise swell in the middle and four framed lines.
#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/screen_effects.h"
#include "timeline/show.h"

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    Model3DS temple;
    Model3DS walls;
    MaskedImage still;
    Skybox sky;
    CameraPath path;
    FramedScene frame;
    Camera camera;
    Light light;
    Keyframe noiseTrack[4];
    Keyframe scratch;
} own;

const ModelFile kOwnModels[] = {
    {&own.temple, content::kTempleModel},
    {&own.walls, content::kTempleWallsModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<4>().still, nullptr, PictureUse::Still},
};
const SkyboxFile kOwnSkyboxes[] = {
    {&own.sky, content::kDuskSky.base,
     content::kDuskSky.width, content::kDuskSky.height, content::kDuskSky.depth},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<4>().cameraPath},
};

const Placement kTemple{{0, 0.051f, 0}, {0, 0, 0}, 0.6f};

void Init(const SceneRow& row) {
    SetPoemNoiseTrack(own.noiseTrack, own.scratch, row);
    StartFramedScene(own.frame, 4, row, 400, 600);
}

void Render(const SceneTime& time) {
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);
    SetWhiteLight(own.light, MakeVector4(0, 5, 0, 20));
    own.light.Enable();

    render::PushMatrix();
    render::Enable(render::Feature::DepthTest);
    render::Enable(render::Feature::Normalize);
    RenderClosedModel(own.walls);
    RenderClosedModel(own.temple, kTemple);
    render::PopMatrix();
    own.sky.DrawBehind();  // only where the walls and the temple left it showing

    DrawNoiseOverlay(own.noiseTrack, 4, time);
    DrawSceneFrame(own.frame, own.still, FindImage(content::SceneFiles<5>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.frame.poem.Rewind();
}

}  // namespace

extern const SceneKind templeScene = {
    "temple", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, kOwnSkyboxes, kOwnCameraPaths},
};

}  // namespace driftmark
