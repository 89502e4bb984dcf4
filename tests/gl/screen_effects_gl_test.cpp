// Full-screen overlays drawn for real: the noise overlay's added colour and the matrix
// it leaves; the image track's picture at a chosen time, the same on every frame.
#include "shows/driftmark/screen_effects.h"

#include "formats/jpeg_writer.h"
#include "shows/driftmark/data_manifest.h"
#include "timeline/show.h"
#include "support/test_support.h"

#include <GL/gl.h>

#include <vector>

using namespace driftmark;

namespace {

class OverlayGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ResetEffectCounter();
        // A white noise texture makes the added colour the overlay's own colour.
        static Texture white;
        if (!white.id) white.CreateSolidColor(255, 255, 255);
        savedNoise = FindTexture(content::kNoiseTexture).id;
        FindTexture(content::kNoiseTexture).id = white.id;
    }
    void TearDown() override {
        FindTexture(content::kNoiseTexture).id = savedNoise;
        ResetEffectCounter();
    }
    GLuint savedNoise = 0;
};

}  // namespace

TEST_F(OverlayGL, NoiseAddsAThirdOfItsKeyedColour) {
    Keyframe keys[4];
    keys[0].Set(10875, 0, 0, 0, 0, 0, 0);
    keys[1].Set(12001, 0, 0, 0, 1, 1, 1);
    keys[2].Set(18004, 0, 0, 0, 1, 1, 1);
    keys[3].Set(27006, 0, 0, 0, 0, 0, 0);
    DrawNoiseOverlay(keys, 3, SceneTime{11.438f, 0.0f});
    for (auto [x, y] : {std::pair{400, 300}, {2, 2}, {797, 597}})
        EXPECT_TRUE(PixelNear(Pixel(x, y), 43, 43, 43, 2)) << x << ", " << y;  // 0.167

    // A coloured key, held (count 4), added over what is there.
    glClearColor(0.2f, 0.2f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    for (Keyframe& key : keys) key.rotation.Set(0.9f, 0.6f, 0.3f);
    ResetEffectCounter();
    for (int frame = 0; frame < 4; ++frame) {
        DrawNoiseOverlay(keys, 4, SceneTime{40.0f + frame / 60.0f, 0.0f});
    }
    EXPECT_EQ(screenEffects.effectKey, 3);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawNoiseOverlay(keys, 4, SceneTime{40.0f + 3 / 60.0f, 0.0f});
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 77, 51, 26, 2));
}

TEST_F(OverlayGL, NoiseLeavesTheModelviewIdentityAndItsStateSet) {
    Keyframe keys[4];
    glTranslatef(3, -2, 7);
    glRotatef(40, 0, 1, 0);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    DrawNoiseOverlay(keys, 4, SceneTime{1.0f, 0.0f});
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

TEST_F(OverlayGL, ImageTrackIsTheSameOnEveryFrameForTheSameTime) {
    ScopedWorkDir dir;
    std::vector<uint8_t> white(16 * 16 * 3, 255);
    ASSERT_TRUE(formats::WriteJPEG("white.jpg", 16, 16, white.data(), 95));
    MaskedImage picture;
    picture.Load(0, 0, -2, 5.34f, 4, "white.jpg", nullptr);
    Keyframe keys[2];
    keys[0].Set(1000, 0, 0, 0, 0, 0, 0);
    keys[1].Set(3000, 0, 0, 0, 1, 1, 1);

    // Halfway the face is modulated by 0.5 and weighted by itself: 0.25 added.
    const struct {
        float seconds;
        int level;
    } frames[] = {{2.0f, 64}, {2.0f, 64}, {3.5f, 255}, {2.0f, 64}, {0.5f, 0}};
    for (const auto& f : frames) {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawImageTrack(picture, keys, SceneTime{f.seconds, 0.0f});
        EXPECT_TRUE(PixelNear(Pixel(400, 300), f.level, f.level, f.level, 3)) << f.seconds;
    }
    // The caller's picture is never changed.
    EXPECT_EQ(picture.currentKey, 0);
    EXPECT_FLOAT_EQ(picture.red, 1.0f);
    EXPECT_FLOAT_EQ(picture.alpha, 1.0f);
}
