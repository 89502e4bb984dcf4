// Scene 3, the glow flight through the lattice: the model is drawn into a small corner,
// grabbed into the glow texture and cleared away, drawn again at full size, and the
// small copy is stretched over the screen and added. No text is shown.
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

Camera camera;
Light light;
TextBlock textBlock;  // set up (it loads the font) but never drawn
StillTransitions stills;

void DrawLitModel(GlowPass pass) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    RenderGlowSceneModel(scene02Model, Placement(), pass);
}

}  // namespace

void InitScene3() {
    StartStillTransitions(stills, 600, kCutAt24s - 600, kCutAt24s);
    SetupPoem(textBlock, 3);
}

void RenderScene3(const SceneTime& time) {
    camera.PlayPath(cameraPath02.keys, cameraPath02.count, 0, time);

    SetGlowViewport();
    glPushMatrix();
    SetWhiteLight(light, MakeVector4(0, 4, 0, 20));
    light.Enable();
    DrawLitModel(GlowPass::Grab);
    GrabGlow();
    glPopMatrix();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    RestoreFullViewport();
    glPushMatrix();
    DrawLitModel(GlowPass::FullSize);
    glPopMatrix();

    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    DrawGlowQuad();
    glPopMatrix();

    DrawStillTransitions(stills, screenshot02Image, screenshot03Image, time);
}

void RewindScene3() {
    camera.Rewind();
    textBlock.Rewind();
}

}  // namespace driftmark
