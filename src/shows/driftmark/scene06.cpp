// Scene 6, the glass town: a flight through the towers with the soft glow of a small
// grab stretched over the picture, and four framed lines.
#include "shows/driftmark/scenes.h"

#include "animation/camera.h"
#include "shows/driftmark/resources.h"
#include "shows/driftmark/scene_common.h"

#include <GL/gl.h>

namespace driftmark {

namespace {

FramedScene frame;
Camera camera;
const Placement kTown{{0, 0, 0}, {0, 0, 0}, 0.2f};

void DrawTown(GlowPass pass) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    RenderGlowSceneModel(scene05Model, kTown, pass);
}

}  // namespace

void InitScene6() {
    StartFramedScene(frame, 6, 600, kCutAt24s - 600, kCutAt24s);
}

void RenderScene6(const SceneTime& time) {
    glLoadIdentity();
    glTranslatef(0, 0, -2);
    camera.PlayPath(cameraPath05.keys, cameraPath05.count, 0, time);

    glPushMatrix();
    SetGlowViewport();
    DrawTown(GlowPass::Grab);
    GrabGlow();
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
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    DrawGlowQuad();

    DrawSceneFrame(frame, screenshot05Image, screenshot06Image, time);
}

void RewindScene6() {
    camera.Rewind();
    frame.poem.Rewind();
}

}  // namespace driftmark
