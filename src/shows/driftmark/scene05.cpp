// Scene 5, the column ring: a flight past the columns (drawn five times larger) lit by
// a light that bobs up and down fast, with a bundle of 41 upright particle quads through
// the vertical axis, and four framed lines.
#include "shows/driftmark/scenes.h"

#include "animation/camera.h"
#include "animation/light.h"
#include "shows/driftmark/resources.h"
#include "shows/driftmark/scene_common.h"

#include <GL/gl.h>

#include <cmath>

namespace driftmark {

namespace {

FramedScene frame;
Camera camera;
Light light;

constexpr int kQuadCount = 41;        // the 41st lies on top of the first
constexpr float kQuadStep = 9.0f;     // degrees between neighbours
constexpr float kHalfWidth = 0.25f;
constexpr float kHalfHeight = 0.8f;
constexpr float kScrollSpeed = 0.3f;  // texture heights per second
const Placement kColumnRing{{0, 0, 0}, {0, 0, 0}, 5};

void DrawParticleBundle(float now) {
    const float v = kScrollSpeed * now;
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
    StartFramedScene(frame, 5, 600, kCutAt24s - 400, kCutAt24s);
}

void RenderScene5(const SceneTime& time) {
    camera.PlayPath(cameraPath04.keys, cameraPath04.count, 1, time);
    glDisable(GL_BLEND);
    glPushMatrix();
    light.Enable();  // nothing yet on the very first frame: the light is set below
    const float bob = static_cast<float>(std::sin(60.0 * time.now));
    SetWhiteLight(light, MakeVector4(0, bob, 0, 1));
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    RenderClosedModel(columnModel, kColumnRing);
    glPopMatrix();

    DrawParticleBundle(time.now);
    DrawSceneFrame(frame, screenshot04Image, screenshot05Image, time);
}

void RewindScene5() {
    camera.Rewind();
    frame.poem.Rewind();
}

}  // namespace driftmark
