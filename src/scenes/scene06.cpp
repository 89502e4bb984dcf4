// Scene 6, the glass town: a flight through the towers with the soft glow of a small
// grab stretched over the picture, and four framed lines.
#include "scenes/scenes.h"

#include "animation/camera.h"
#include "core/app_state.h"
#include "resources/resources.h"
#include "scenes/scene_common.h"

#include <GL/gl.h>

namespace {

FramedScene frame;
Camera camera;

void DrawTown(GlowPass pass) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    scene05Model.scale = 0.2f;
    RenderGlowSceneModel(scene05Model, pass);
}

}  // namespace

void InitScene6() {
    StartFramedScene(frame, 6, 600, 23415.965f, 24015.965f);
}

void RenderScene6() {
    glLoadIdentity();
    glTranslatef(0, 0, -2);
    camera.PlayPath(cameraPath05.keys, cameraPath05.count, 0, frame.sceneStart);

    glPushMatrix();
    glViewport(0, 0, kGlowWidth, kGlowHeight);
    DrawTown(GlowPass::Grab);
    glowTexture.GrabScreen(kGlowWidth, kGlowHeight);
    RestoreFullViewport();
    glPopMatrix();

    // Only depth is cleared: the corner keeps the small picture where the town leaves
    // the frame empty.
    glPushMatrix();
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawTown(GlowPass::FullSize);
    glPopMatrix();

    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glowTexture.Bind();
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    DrawGlowQuad();

    DrawSceneFrame(frame, screenshot05Image, screenshot06Image);
}

void RewindScene6() {
    camera.Rewind();
    frame.poem.Rewind();
}
