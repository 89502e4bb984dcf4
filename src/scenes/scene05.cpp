// Scene 5, the column ring: a flight past the columns (drawn five times larger) lit by
// a light that bobs up and down fast, with a bundle of 41 upright particle quads through
// the vertical axis, and four framed lines.
#include "scenes/scenes.h"

#include "animation/camera.h"
#include "animation/light.h"
#include "core/app_state.h"
#include "resources/resources.h"
#include "scenes/scene_common.h"

#include <GL/gl.h>

#include <cmath>

namespace {

FramedScene frame;
Camera camera;
Light light;

constexpr int kQuadCount = 41;        // the 41st lies on top of the first
constexpr float kQuadStep = 9.0f;     // degrees between neighbours
constexpr float kHalfWidth = 0.25f;
constexpr float kHalfHeight = 0.8f;
constexpr float kScrollSpeed = 0.3f;  // texture heights per second

void DrawParticleBundle() {
    const float v = kScrollSpeed * appState.frameTime;
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    particlesTexture.Bind();
    for (int i = 0; i < kQuadCount; ++i) {
        glBegin(GL_QUADS);
        glTexCoord2f(0, v + 1);
        glVertex3f(-kHalfWidth, -kHalfHeight, 0);
        glTexCoord2f(0, v);
        glVertex3f(-kHalfWidth, kHalfHeight, 0);
        glTexCoord2f(1, v);
        glVertex3f(kHalfWidth, kHalfHeight, 0);
        glTexCoord2f(1, v + 1);
        glVertex3f(kHalfWidth, -kHalfHeight, 0);
        glEnd();
        glRotatef(kQuadStep, 0, 1, 0);
    }
    glPopMatrix();
    glDepthMask(GL_TRUE);
}

}  // namespace

void InitScene5() {
    StartFramedScene(frame, 5, 600, 23615.965f, 24015.965f);
}

void RenderScene5() {
    camera.PlayPath(cameraPath04.keys, cameraPath04.count, 1, frame.sceneStart);
    glDisable(GL_BLEND);
    glPushMatrix();
    light.Enable();  // nothing yet on the very first frame: the light is set below
    const float bob = static_cast<float>(std::sin(60.0 * appState.frameTime));
    SetWhiteLight(light, MakeVector4(0, bob, 0, 1));
    glEnable(GL_DEPTH_TEST);
    columnModel.scale = 5;  // stays in the shared model; scene 11 draws it so
    glEnable(GL_NORMALIZE);
    RenderClosedModel(columnModel);
    glPopMatrix();

    DrawParticleBundle();
    DrawSceneFrame(frame, screenshot04Image, screenshot05Image);
}

void RewindScene5() {
    camera.Rewind();
    frame.poem.Rewind();
}
