// Full-screen overlays drawn for real: the noise overlay's added colour and the matrix
// it leaves; the image track's picture at a chosen time, the same on every frame.
#include "animation/screen_effects.h"

#include "shell/app_state.h"
#include "support/test_support.h"

#include <GL/gl.h>

namespace {

class OverlayGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ResetEffectCounter();
        // A white noise texture makes the added colour the overlay's own colour.
        if (!white.id) {
            const uint8_t pixels[4 * 3] = {255, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255};
            glGenTextures(1, &white.id);
            glBindTexture(GL_TEXTURE_2D, white.id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        noiseOverlayTexture = &white;
    }
    void TearDown() override {
        noiseOverlayTexture = nullptr;
        ResetEffectCounter();
    }
    static VKTexture white;
};
VKTexture OverlayGL::white;

}  // namespace

TEST_F(OverlayGL, NoiseAddsAThirdOfItsKeyedColour) {
    Keyframe keys[4];
    keys[0].Set(10875, 0, 0, 0, 0, 0, 0);
    keys[1].Set(12001, 0, 0, 0, 1, 1, 1);
    keys[2].Set(18004, 0, 0, 0, 1, 1, 1);
    keys[3].Set(27006, 0, 0, 0, 0, 0, 0);
    appState.frameTime = 11.438f;
    DrawNoiseOverlay(keys, 3, 0);
    for (auto [x, y] : {std::pair{400, 300}, {2, 2}, {797, 597}})
        EXPECT_TRUE(PixelNear(Pixel(x, y), 43, 43, 43, 2)) << x << ", " << y;  // 0.167

    // A coloured key, held (count 4), added over what is there.
    glClearColor(0.2f, 0.2f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    for (Keyframe& key : keys) key.rotation.Set(0.9f, 0.6f, 0.3f);
    ResetEffectCounter();
    for (int frame = 0; frame < 4; ++frame) {
        appState.frameTime = 40.0f + frame / 60.0f;
        DrawNoiseOverlay(keys, 4, 0);
    }
    EXPECT_EQ(effectKey, 3);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawNoiseOverlay(keys, 4, 0);
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 77, 51, 26, 2));
}

TEST_F(OverlayGL, NoiseLeavesTheModelviewIdentityAndItsStateSet) {
    Keyframe keys[4];
    glTranslatef(3, -2, 7);
    glRotatef(40, 0, 1, 0);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    appState.frameTime = 1.0f;
    DrawNoiseOverlay(keys, 4, 0);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}
