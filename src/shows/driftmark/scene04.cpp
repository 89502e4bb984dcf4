// Scene 4, the temple at dusk: a flight through the enclosure walls and the temple
// under the dusk sky, a noise swell in the middle and four framed lines.
#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/screen_effects.h"
#include "timeline/show.h"

#include <GL/gl.h>

namespace driftmark {

namespace {

// What this kind owns; the loader fills it through the tables below.
struct Own {
    Model3DS temple;
    Model3DS walls;
    MaskedImage still;
    Skybox sky;
    CameraPath path;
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

FramedScene frame;
Camera camera;
Light light;
Keyframe noiseTrack[4];
Keyframe scratch;

const Placement kTemple{{0, 0.051f, 0}, {0, 0, 0}, 0.6f};

void Init(const SceneRow& row) {
    SetPoemNoiseTrack(noiseTrack, scratch, row);
    StartFramedScene(frame, 4, row, 400, 600);
}

void Render(const SceneTime& time) {
    camera.PlayPath(own.path.keys, own.path.count, 0, time);
    SetWhiteLight(light, MakeVector4(0, 5, 0, 20));
    light.Enable();

    glPushMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    RenderClosedModel(own.walls);
    RenderClosedModel(own.temple, kTemple);
    glPopMatrix();
    own.sky.DrawBehind();  // only where the walls and the temple left it showing

    DrawNoiseOverlay(noiseTrack, 4, time);
    DrawSceneFrame(frame, own.still, FindImage(content::SceneFiles<5>().still), time);
}

void Rewind() {
    camera.Rewind();
    frame.poem.Rewind();
}

}  // namespace

extern const SceneKind templeScene = {
    "temple", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, kOwnSkyboxes, kOwnCameraPaths},
};

}  // namespace driftmark
