// Camera viewing transform and light parameters, read back from the GL state.
#include "animation/camera.h"
#include "animation/light.h"
#include "support/test_support.h"

#include <GL/gl.h>

using namespace driftmark;

namespace {

class CameraLightGL : public GLTest {
protected:
    static void Modelview(float* m) { glGetFloatv(GL_MODELVIEW_MATRIX, m); }
};

}  // namespace

TEST_F(CameraLightGL, ZeroAnglesAreATranslationByMinusThePosition) {
    Camera camera;
    camera.position.Set(0, 0, -5);
    camera.Apply();
    float m[16];
    Modelview(m);
    // GL stores matrices by column, so indices 0, 5 and 10 are the diagonal and 12 to 14 the
    // translation; a camera at z = -5 gives m[14] = 5.
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    EXPECT_FLOAT_EQ(m[12], 0.0f);
    EXPECT_FLOAT_EQ(m[13], 0.0f);
    EXPECT_FLOAT_EQ(m[14], 5.0f);
}

TEST_F(CameraLightGL, AnglesRotateLikeTheInverseEyeTurns) {
    glTranslatef(1, 2, 3);  // Apply multiplies onto what is there
    Camera camera;
    camera.position.Set(4, -2, 7);
    camera.pitch = 30;
    camera.yaw = -50;
    camera.roll = 15;
    camera.Apply();
    float got[16];
    Modelview(got);

    glLoadIdentity();
    glTranslatef(1, 2, 3);
    // Each call multiplies on the right, so a vertex meets these in reverse: moved by minus the
    // position, then turned by yaw, pitch and roll, each with its sign flipped.
    glRotatef(-15, 0, 0, 1);
    glRotatef(-30, 1, 0, 0);
    glRotatef(50, 0, 1, 0);
    glTranslatef(-4, 2, -7);
    float want[16];
    Modelview(want);
    // The tolerance leaves room for rounding in the sines and matrix products.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
}

TEST_F(CameraLightGL, SetLoadsTheFourParametersAndEnables) {
    glTranslatef(0, 0, -5);  // a camera: the position goes through it
    Light light;
    // GL transforms the position by the modelview current when it is set, so the translation must
    // come first. With w = 1 it counts; a w of 0 would make the light directional and ignore it.
    light.Set(GL_LIGHT2, MakeVector4(0.1f, 0.2f, 0.3f, 1), MakeVector4(0.4f, 0.5f, 0.6f, 1),
              MakeVector4(0.7f, 0.8f, 0.9f, 1), MakeVector4(0, 10, 0, 1));
    light.Enable();  // scenes call it again; nothing changes
    EXPECT_EQ(light.id, GL_LIGHT2);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    const struct {
        GLenum name;
        float v[4];
    } expected[] = {
        {GL_AMBIENT, {0.1f, 0.2f, 0.3f, 1}},
        {GL_DIFFUSE, {0.4f, 0.5f, 0.6f, 1}},
        {GL_SPECULAR, {0.7f, 0.8f, 0.9f, 1}},
        {GL_POSITION, {0, 10, -5, 1}},  // world (0, 10, 0) in eye coordinates
    };
    for (const auto& e : expected) {
        float v[4];
        glGetLightfv(GL_LIGHT2, e.name, v);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v[i], e.v[i]) << e.name << " " << i;
    }
    glDisable(GL_LIGHT2);
    glDisable(GL_LIGHTING);
}

TEST_F(CameraLightGL, EnableOnANeverSetLightDoesNothing) {
    Light light;
    light.Enable();
    // Read before the loop, so an error here can only come from earlier calls, not from the
    // queries below.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // GL guarantees at least eight lights with consecutive enum values, so each query is valid.
    for (int n = 0; n < 8; ++n) EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + n)) << n;
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}
