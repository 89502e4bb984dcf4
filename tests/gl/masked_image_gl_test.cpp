// Masked images in a real context: the quad's placement and orientation, the two
// blending passes, and the key track's fades read back from the frame buffer.
#include "formats/jpeg_writer.h"
#include "graphics/masked_image.h"
#include "support/test_support.h"

#include <GL/gl.h>

#include <vector>

using namespace driftmark;

namespace {

std::vector<uint8_t> Solid(int w, int h, uint8_t v) { return std::vector<uint8_t>(w * h * 3, v); }

class MaskedImageTest : public GLTest {
protected:
    // Clears to grey, then plays the track at scene time t (milliseconds).
    void PlayAt(MaskedImage* image, const Keyframe* keys, int count, float t) {
        glClearColor(0.8f, 0.8f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        image->PlayTrack(keys, count, 0, SceneTime{2.0f + t / 1000.0f, 2.0f});
    }
    ScopedWorkDir dir;
};

// The fade of the title picture: key 0 at 10875 ms in black, key 1 at 12001 in white.
void FadeKeys(Keyframe* keys) {
    keys[0].Set(10875, 0, 0, 0, 0, 0, 0);
    keys[1].Set(12001, 0, 0, 0, 1, 1, 1);
}

TEST_F(MaskedImageTest, QuadFillsTheScreenUpright) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) rgb.insert(rgb.end(), {uint8_t(y < 8 ? 255 : 0), 0, uint8_t(y < 8 ? 0 : 255)});
    ASSERT_TRUE(formats::WriteJPEG("rb.jpg", 16, 16, rgb.data(), 95));
    MaskedImage image;
    image.Load(0, 0, -2, 5.34f, 4, "rb.jpg", nullptr);
    glRotatef(30, 0, 1, 0);  // a camera transform does not move the picture
    image.Draw();
    EXPECT_TRUE(PixelNear(Pixel(400, 570), 255, 0, 0, 12));  // top of the picture on top
    EXPECT_TRUE(PixelNear(Pixel(400, 30), 0, 0, 255, 12));
    EXPECT_TRUE(PixelNear(Pixel(2, 570), 255, 0, 0, 12));  // reaches both sides
    EXPECT_TRUE(PixelNear(Pixel(797, 30), 0, 0, 255, 12));
    // Draw leaves blending on with the face's factors, lighting and depth test off.
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_SRC_COLOR);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(MaskedImageTest, NoMaskMeansFacePassOnlyAndNoLogLines) {
    WriteFile("face.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 102).data(), 95));
    for (const char* maskPath : {static_cast<const char*>(nullptr), ""}) {
        MaskedImage image;
        image.Load(0, 0, -2, 5.34f, 4, "face.jpg", maskPath);
        EXPECT_FALSE(image.hasMask);
        glClearColor(0.8f, 0.8f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        image.Draw();  // never played: white, opacity 1; adds face * face
        EXPECT_TRUE(PixelNear(Pixel(400, 300), 204 + 41, 204 + 41, 204 + 41, 4));
    }
    EXPECT_EQ(ReadFile("demo.log"),
              "VKTexture->LoadJPG: face.jpg\nVKTexture->LoadJPG: face.jpg\n");
}

// A face at colour 0 adds nothing, so it is not drawn, but what follows in the frame
// sees the state a drawn one leaves.
TEST_F(MaskedImageTest, BlackFaceLeavesThePixelsAndSetsTheSameState) {
    WriteFile("face.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 200).data(), 95));
    MaskedImage image;
    image.Load(0, 0, -2, 5.34f, 4, "face.jpg", nullptr);
    image.red = image.green = image.blue = image.alpha = 0;
    glClearColor(0.8f, 0.8f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    image.Draw();
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 204, 204, 204, 1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), image.face.id);
}

TEST_F(MaskedImageTest, FadeThroughBothPasses) {
    // Background 0.8, mask 0.5, face 0.4 (texels 204, 128, 102):
    // pixel = 0.8 * 0.5 * alpha + (0.4 * colour)^2.
    WriteFile("face.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 102).data(), 95));
    WriteFile("mask.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 128).data(), 95));
    MaskedImage image;
    image.Load(0, 0, -2, 5.34f, 4, "face.jpg", "mask.jpg");
    EXPECT_TRUE(image.hasMask);
    EXPECT_EQ(ReadFile("demo.log"),
              "VKTexture->LoadJPG: face.jpg\nface: face.jpg\nmask: mask.jpg\n"
              "VKTexture->LoadJPG: mask.jpg\n");

    Keyframe keys[2];
    FadeKeys(keys);
    struct Step {
        float t;
        float colour;
        int expected;  // grey level of the centre pixel
        int key;
    };
    const Step steps[] = {
        {9000, 0.0f, 0, 0},       // before the first key: clamped at 0, mask blacks out
        {11438, 0.5f, 51 + 10, 0},
        {12002, 1.0f, 102 + 41, 1},
        {20000, 1.0f, 102 + 41, 1},
    };
    for (const Step& s : steps) {
        PlayAt(&image, keys, 1, s.t);
        EXPECT_NEAR(image.red, s.colour, 0.01f) << s.t;
        EXPECT_NEAR(image.alpha, s.colour, 0.01f) << s.t;
        EXPECT_EQ(image.currentKey, s.key) << s.t;
        EXPECT_TRUE(PixelNear(Pixel(400, 300), s.expected, s.expected, s.expected, 4)) << s.t;
    }
    EXPECT_EQ(image.red, 1.0f);  // the end key's values exactly
}

TEST_F(MaskedImageTest, TrackStepsOneKeyPerCallAndRestsOnTheLast) {
    WriteFile("face.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 255).data(), 95));
    MaskedImage image;
    image.Load(0, 0, -2, 5.34f, 4, "face.jpg", "");
    Keyframe keys[4];
    keys[0].Set(0, 0, 0, 0, 0.2f, 0.2f, 0.2f);
    keys[0].mode = 0;  // a jump: left on the first call that reaches it
    keys[1].Set(100, 0.5f, 0, 0, 0.4f, 0.4f, 0.4f);
    keys[2].Set(200, 0, 0, 0, 0.6f, 0.6f, 0.6f);
    keys[3].Set(300, 0, 0.25f, 0, 0.3f, 0.6f, 0.9f);

    PlayAt(&image, keys, 3, 0);
    EXPECT_EQ(image.currentKey, 1);
    EXPECT_FLOAT_EQ(image.red, 0.4f);
    EXPECT_FLOAT_EQ(image.position.x, 0.5f);

    PlayAt(&image, keys, 3, 10000);  // late: one step per call
    EXPECT_EQ(image.currentKey, 2);
    PlayAt(&image, keys, 3, 10000);
    EXPECT_EQ(image.currentKey, 3);
    EXPECT_FLOAT_EQ(image.alpha, 0.6f);  // mean of 0.3, 0.6, 0.9
    EXPECT_FLOAT_EQ(image.position.y, 0.25f);
    PlayAt(&image, keys, 3, 20000);
    EXPECT_EQ(image.currentKey, 3);
    EXPECT_FLOAT_EQ(image.blue, 0.9f);
    EXPECT_EQ(image.timeOffset, 0.0f);
}

TEST_F(MaskedImageTest, RestartIndexLoopsTheTrack) {
    WriteFile("face.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 255).data(), 95));
    MaskedImage image;
    image.Load(0, 0, -2, 5.34f, 4, "face.jpg", "");
    Keyframe keys[3];
    keys[0].Set(0, 0, 0, 0, 0, 0, 0);
    keys[1].Set(100, 0, 0, 0, 1, 1, 1);
    keys[2].Set(200, 0, 0, 0, 0, 0, 0);
    image.currentKey = 2;
    image.PlayTrack(keys, 2, 1, SceneTime{1.0f, 0.0f});
    EXPECT_EQ(image.currentKey, 1);
    EXPECT_FLOAT_EQ(image.timeOffset, 100.0f);  // keys[count - 1].time
}

// A grey mask rides in the alpha of one combined texture (one fill); a coloured one
// multiplies each channel apart, so it keeps the two passes.
TEST_F(MaskedImageTest, ColouredMaskKeepsItsChannels) {
    WriteFile("face.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 102).data(), 95));
    std::vector<uint8_t> tinted;
    for (int i = 0; i < 64; ++i) tinted.insert(tinted.end(), {255, 0, 128});
    WriteFile("mask.jpg", formats::EncodeJPEG(8, 8, tinted.data(), 95));
    WriteFile("grey.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 128).data(), 95));
    MaskedImage coloured, grey;
    coloured.Load(0, 0, -2, 5.34f, 4, "face.jpg", "mask.jpg");
    grey.Load(0, 0, -2, 5.34f, 4, "face.jpg", "grey.jpg");
    EXPECT_EQ(coloured.combined, 0u);
    EXPECT_NE(grey.combined, 0u);
    EXPECT_EQ(grey.face.id, grey.combined);  // the face's own copy is gone
    glClearColor(0.8f, 0.8f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    coloured.Draw();  // 0.8 * mask + 0.4^2, channel by channel
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 204 + 41, 0 + 41, 102 + 41, 8));
    // The one-pass draw leaves the state the two passes leave: unit 1 off again.
    grey.Draw();
    glActiveTexture(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    GLint source = 0, bound = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(source, GL_SRC_COLOR);
    EXPECT_EQ(static_cast<GLuint>(bound), grey.face.id);
}

// At opacity 0 under a black face the mask blacks out the quad; when the quad covers
// the viewport that is all the screen shows, and a clear of the viewport gives it.
TEST_F(MaskedImageTest, HidesScreenOnlyWhenBlackOverTheWholeViewport) {
    WriteFile("face.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 102).data(), 95));
    WriteFile("mask.jpg", formats::EncodeJPEG(8, 8, Solid(8, 8, 255).data(), 95));
    MaskedImage image;
    image.Load(0, 0, -2, 5.34f, 4, "face.jpg", "mask.jpg");
    struct Case {
        const char* what;
        float colour;
        Vector3 position;
        bool masked;
        bool hides;
    };
    const Case cases[] = {
        {"black, covering", 0, {0, 0, 0}, true, true},
        {"nearer, a little aside (the title's track)", 0, {-0.05f, 0, 0.5f}, true, true},
        {"faintly lit", 0.01f, {0, 0, 0}, true, false},
        {"moved off an edge", 0, {0.1f, 0, 0}, true, false},
        {"farther, smaller than the view", 0, {0, 0, -1}, true, false},
        {"behind the eye", 0, {0, 0, 3}, true, false},
        {"no mask", 0, {0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        image.red = image.green = image.blue = image.alpha = c.colour;
        image.position = c.position;
        image.hasMask = c.masked;
        EXPECT_EQ(image.HidesScreen(), c.hides) << c.what;
    }
    // The clear stays inside the viewport, like the quad it stands for.
    image.hasMask = true;
    image.position = Vector3();
    image.red = image.green = image.blue = image.alpha = 0;
    glClearColor(0.8f, 0.8f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, 400, 600);
    ASSERT_TRUE(image.HidesScreen());
    image.Draw();
    glViewport(0, 0, 800, 600);
    EXPECT_TRUE(PixelNear(Pixel(200, 300), 0, 0, 0, 1));
    EXPECT_TRUE(PixelNear(Pixel(600, 300), 204, 204, 204, 1));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

}  // namespace
