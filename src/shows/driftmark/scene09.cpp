// Scene 9, inside the sculpture: a flight under a directional light with the soft glow
// of scene 6 (here on a fully cleared frame), and four framed lines.
#include "shows/driftmark/scenes.h"

#include "animation/camera.h"
#include "animation/light.h"
#include "shows/driftmark/resources.h"
#include "shows/driftmark/scene_common.h"

#include <GL/gl.h>

namespace driftmark {

namespace {

FramedScene frame;
Camera camera;
Light light;

// Light step of both passes: given under the camera, so the direction is fixed in the
// world.
void SetDirectionalLight() {
    SetWhiteLight(light, MakeVector4(0, -1, 1, 0));
    light.Enable();
}

void DrawSculpture(GlowPass pass) {
    SetDirectionalLight();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    RenderGlowSceneModel(scene08Model, Placement(), pass);
}

}  // namespace

void InitScene9() {
    StartFramedScene(frame, 9, 500, kCutAt24s - 500, kCutAt24s);
}

void RenderScene9(const SceneTime& time) {
    camera.PlayPath(cameraPath08.keys, cameraPath08.count, 0, time);

    glPushMatrix();
    SetGlowViewport();
    DrawSculpture(GlowPass::Grab);
    GrabGlow();
    RestoreFullViewport();
    glPopMatrix();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glPushMatrix();
    DrawSculpture(GlowPass::FullSize);
    glPopMatrix();

    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    DrawGlowQuad();
    glDisable(GL_BLEND);

    DrawSceneFrame(frame, screenshot08Image, screenshot09Image, time);
}

void RewindScene9() {
    camera.Rewind();
    frame.poem.Rewind();
}

}  // namespace driftmark
