// Scene 9, inside the sculpture: a flight under a directional light with the soft glow
// of scene 6 (here on a fully cleared frame), and four framed lines.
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

// Light step of both passes: given under the camera, so the direction is fixed in the
// world.
void SetDirectionalLight() {
    SetWhiteLight(light, MakeVector4(0, -1, 1, 0));
    light.Enable();
}

void DrawSculpture() {
    SetDirectionalLight();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    scene08Model.Render();
}

}  // namespace

void InitScene9() {
    SetupPoem(poem, 9);
    SetTransitions(openingTrack, closingTrack, scratch, 500, 23515.965f, 24015.965f);
    sceneStart = appState.frameTime;
}

void RenderScene9() {
    camera.PlayPath(cameraPath08.keys, cameraPath08.count, 0, sceneStart);

    glPushMatrix();
    glViewport(0, 0, kGlowWidth, kGlowHeight);
    DrawSculpture();
    glowTexture.GrabScreen(kGlowWidth, kGlowHeight);
    RestoreFullViewport();
    glPopMatrix();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glPushMatrix();
    DrawSculpture();
    glPopMatrix();

    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glowTexture.Bind();
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    DrawGlowQuad();
    glDisable(GL_BLEND);

    poem.Draw(sceneStart);
    DrawImageTrack(screenshot08Image, openingTrack, sceneStart);
    DrawImageTrack(screenshot09Image, closingTrack, sceneStart);
}
