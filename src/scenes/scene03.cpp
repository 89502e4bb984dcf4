// Scene 3, the glow flight through the lattice: the model is drawn into a small corner,
// grabbed into the glow texture and cleared away, drawn again at full size, and the
// small copy is stretched over the screen and added. No text is shown.
#include "scenes/scenes.h"

#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "core/app_state.h"
#include "resources/resources.h"
#include "scenes/scene_common.h"
#include "scenes/screen_effects.h"

#include <GL/gl.h>

VKTexture glowTexture;

namespace {

float sceneStart = 0.0f;
Camera camera;
Light light;
TextBlock textBlock;  // set up (it loads the font) but never drawn
Keyframe openingTrack[2];
Keyframe closingTrack[2];
Keyframe scratch;

void DrawLitModel(GlowPass pass) {
    glEnable(GL_DEPTH_TEST);
    scene02Model.position.Set(0, 0, 0);
    glEnable(GL_NORMALIZE);
    RenderGlowSceneModel(scene02Model, pass);
}

}  // namespace

void InitScene3() {
    SetTransitions(openingTrack, closingTrack, scratch, 600, 23415.965f, 24015.965f);
    SetupPoem(textBlock, 3);
    sceneStart = appState.frameTime;
}

void RenderScene3() {
    camera.PlayPath(cameraPath02.keys, cameraPath02.count, 0, sceneStart);

    glViewport(0, 0, kGlowWidth, kGlowHeight);
    glPushMatrix();
    SetWhiteLight(light, MakeVector4(0, 4, 0, 20));
    light.Enable();
    DrawLitModel(GlowPass::Grab);
    glowTexture.GrabScreen(kGlowWidth, kGlowHeight);
    glPopMatrix();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    RestoreFullViewport();
    glPushMatrix();
    DrawLitModel(GlowPass::FullSize);
    glPopMatrix();

    glPushMatrix();
    glowTexture.Bind();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    DrawGlowQuad();
    glPopMatrix();

    DrawImageTrack(screenshot02Image, openingTrack, sceneStart);
    DrawImageTrack(screenshot03Image, closingTrack, sceneStart);
}

void RewindScene3() {
    camera.Rewind();
    textBlock.Rewind();
}
