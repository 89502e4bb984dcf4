// Scene 4, the temple at dusk: a flight through the enclosure walls and the temple
// under the dusk sky, a noise swell in the middle and four framed lines.
#include "scenes/scenes.h"

#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "core/app_state.h"
#include "resources/resources.h"
#include "scenes/scene_common.h"
#include "scenes/screen_effects.h"

#include <GL/gl.h>

namespace {

float sceneStart = 0.0f;
Camera camera;
Light light;
TextBlock poem;
Keyframe noiseTrack[4];
Keyframe openingTrack[4];
Keyframe closingTrack[4];
Keyframe scratch;

}  // namespace

void InitScene4() {
    SetValueKey(noiseTrack[0], scratch, 8997.007f, 0);
    SetValueKey(noiseTrack[1], scratch, 15000.816f, 1);
    SetValueKey(noiseTrack[2], scratch, 21006.803f, 1);
    SetValueKey(noiseTrack[3], scratch, 23998.186f, 0);
    SetTransitions(openingTrack, closingTrack, scratch, 400, 26402.902f, 27002.902f);
    SetupPoem(poem, 4);
    sceneStart = appState.frameTime;
}

void RenderScene4() {
    camera.PlayPath(cameraPath03.keys, cameraPath03.count, 0, sceneStart);
    SetWhiteLight(light, MakeVector4(0, 5, 0, 20));
    light.Enable();

    glPushMatrix();
    glEnable(GL_DEPTH_TEST);
    wallsModel.position.Set(0, 0, 0);
    glEnable(GL_NORMALIZE);
    RenderClosedModel(wallsModel);
    templeModel.position.y = 0.051f;
    templeModel.scale = 0.6f;
    RenderClosedModel(templeModel);
    glPopMatrix();
    skyboxDusk.DrawBehind();  // only where the walls and the temple left it showing

    DrawNoiseOverlay(noiseTrack, 4, sceneStart);
    poem.Draw(sceneStart);
    DrawImageTrack(screenshot03Image, openingTrack, sceneStart);
    DrawImageTrack(screenshot04Image, closingTrack, sceneStart);
}

void RewindScene4() {
    camera.Rewind();
    poem.Rewind();
}
