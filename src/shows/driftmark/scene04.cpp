// Scene 4, the temple at dusk: a flight through the enclosure walls and the temple
// under the dusk sky, a noise swell in the middle and four framed lines.
#include "shows/driftmark/scenes.h"

#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "shows/driftmark/resources.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/screen_effects.h"

#include <GL/gl.h>

namespace driftmark {

namespace {

FramedScene frame;
Camera camera;
Light light;
Keyframe noiseTrack[4];
Keyframe scratch;

const Placement kTemple{{0, 0.051f, 0}, {0, 0, 0}, 0.6f};

}  // namespace

void InitScene4() {
    SetPoemNoiseTrack(noiseTrack, scratch);
    StartFramedScene(frame, 4, 400, kCutAt27s - 600, kCutAt27s);
}

void RenderScene4(const SceneTime& time) {
    camera.PlayPath(cameraPath03.keys, cameraPath03.count, 0, time);
    SetWhiteLight(light, MakeVector4(0, 5, 0, 20));
    light.Enable();

    glPushMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    RenderClosedModel(wallsModel);
    RenderClosedModel(templeModel, kTemple);
    glPopMatrix();
    skyboxDusk.DrawBehind();  // only where the walls and the temple left it showing

    DrawNoiseOverlay(noiseTrack, 4, time);
    DrawSceneFrame(frame, screenshot03Image, screenshot04Image, time);
}

void RewindScene4() {
    camera.Rewind();
    frame.poem.Rewind();
}

}  // namespace driftmark
