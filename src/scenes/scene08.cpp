// Scene 8, the ruins at dusk: a lit flight through the arches and the broken colonnade
// under the dusk sky, with four framed lines.
#include "scenes/scenes.h"

#include "animation/camera.h"
#include "animation/light.h"
#include "animation/screen_effects.h"
#include "animation/text_block.h"
#include "loading/resources.h"
#include "scenes/scene_common.h"
#include "shell/app_state.h"

#include <GL/gl.h>

namespace {

float sceneStart = 0.0f;
Camera camera;
Light light;
TextBlock poem;
Keyframe openingTrack[4];
Keyframe closingTrack[4];
Keyframe scratch;

}  // namespace

void InitScene8() {
    SetupPoem(poem, 8);
    SetTransitions(openingTrack, closingTrack, scratch, 500, 23515.965f, 24015.965f);
    sceneStart = appState.frameTime;
}

void RenderScene8() {
    glLoadIdentity();
    camera.PlayPath(cameraPath07.keys, cameraPath07.count, 0, sceneStart);
    glPushMatrix();
    skyboxDusk2.Draw();
    glPopMatrix();

    glPushMatrix();
    SetWhiteLight(light, MakeVector4(0, 10, 0, 20));
    light.Enable();
    glEnable(GL_DEPTH_TEST);
    scene07Model.position.Set(0, 0, 0);
    scene07Model.Render();
    glPopMatrix();

    poem.Draw(sceneStart);
    DrawImageTrack(screenshot07Image, openingTrack, sceneStart);
    DrawImageTrack(screenshot08Image, closingTrack, sceneStart);
}
