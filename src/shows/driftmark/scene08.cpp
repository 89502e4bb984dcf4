// Scene 8, the ruins at dusk: a lit flight through the arches and the broken colonnade
// under the dusk sky, with four framed lines.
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

}  // namespace

void InitScene8() {
    StartFramedScene(frame, 8, 500, kCutAt24s - 500, kCutAt24s);
}

void RenderScene8(const SceneTime& time) {
    glLoadIdentity();
    camera.PlayPath(cameraPath07.keys, cameraPath07.count, 0, time);
    glPushMatrix();
    SetWhiteLight(light, MakeVector4(0, 10, 0, 20));
    light.Enable();
    glEnable(GL_DEPTH_TEST);
    RenderClosedModel(scene07Model);
    glPopMatrix();
    skyboxDusk2.DrawBehind();

    DrawSceneFrame(frame, screenshot07Image, screenshot08Image, time);
}

void RewindScene8() {
    camera.Rewind();
    frame.poem.Rewind();
}

}  // namespace driftmark
