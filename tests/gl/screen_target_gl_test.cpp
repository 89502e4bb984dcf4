// The screen target: the picture fitted to a screen of another size, frames drawn
// through the offscreen framebuffer the same as straight into the back buffer, the
// anti-aliased framebuffer and the driver's limits.
#include "gl/scene_fixture.h"
#include "graphics/screen_target.h"
#include "timeline/show.h"

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

using namespace driftmark;

namespace {

TEST(FitPicture, LargestRectangleOfThePicturesShapeCentred) {
    struct Case {
        int pictureWidth, pictureHeight, screenWidth, screenHeight;
        int x, y, width, height;
    };
    const Case cases[] = {
        {800, 600, 1600, 900, 200, 0, 1200, 900},     // wide screen: bars left and right
        {800, 600, 1280, 1024, 0, 32, 1280, 960},     // 5:4 screen: bars above and below
        {800, 600, 800, 600, 0, 0, 800, 600},         // same size
        {1024, 768, 800, 600, 0, 0, 800, 600},        // smaller screen: scaled down
        {640, 480, 1920, 1080, 240, 0, 1440, 1080},
        {800, 600, 1366, 768, 171, 0, 1024, 768},     // odd bar widths round down on the left
        {800, 600, 1600, 1200, 0, 0, 1600, 1200},     // a scaled desktop, drawable 2x
        {800, 600, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        ScreenRect r = FitPicture(c.pictureWidth, c.pictureHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
    }
}

// Whole frames read back as RGBA, bottom row first.
std::vector<uint8_t> ReadFrame(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The picture as the screen target holds it.
std::vector<uint8_t> ReadPicture(int width, int height) {
    BindPictureForRead(width, height);
    return ReadFrame(width, height);
}

int CountDifferentPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int different = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++different;
    return different;
}

class ScreenTargetScene : public SceneGL {
protected:
    void TearDown() override {
        ReleaseScreenTarget();
        SceneGL::TearDown();
    }
};

// Scene 3 grabs a corner into its glow texture and draws it back over the model: the
// offscreen framebuffer must give the same picture, grab included, as the back buffer.
TEST_F(ScreenTargetScene, OffscreenFramesEqualFramesDrawnStraightToTheWindow) {
    std::vector<uint8_t> direct, offscreen, antiAliased;
    At(3000, [&] {
        direct = ReadFrame(kWidth, kHeight);
        ConfigureScreenTarget(kWidth, kHeight, 0);
        BeginScreenFrame(2 * kWidth, 2 * kHeight);   // as on a desktop scaled 2x
        ASSERT_TRUE(ScreenTargetIsOffscreen());
        RenderFrame(SceneKindOf(3)->render);
        offscreen = ReadPicture(kWidth, kHeight);
        ConfigureScreenTarget(kWidth, kHeight, 4);
        if (ScreenTargetSamples() > 0) {
            BeginScreenFrame(kWidth, kHeight);
            EXPECT_TRUE(ScreenTargetIsOffscreen()) << "anti-aliasing draws offscreen at any size";
            RenderFrame(SceneKindOf(3)->render);
            antiAliased = ReadPicture(kWidth, kHeight);
        }
        ReleaseScreenTarget();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
    Play(*SceneKindOf(3), 500);
    ASSERT_EQ(direct.size(), offscreen.size());
    EXPECT_EQ(CountDifferentPixels(direct, offscreen), 0);
    if (antiAliased.empty()) GTEST_SKIP() << "the driver has no 4x anti-aliasing";
    const int changed = CountDifferentPixels(direct, antiAliased);
    EXPECT_GT(changed, 0) << "anti-aliasing changed no edge";
    EXPECT_LT(changed, kWidth * kHeight / 20) << "anti-aliasing changed more than the edges";
}

class ScreenTargetGL : public GLTest {
protected:
    void TearDown() override { ReleaseScreenTarget(); }

    // A picture of `width` x `height`: red, with its left column green and its right
    // column blue, drawn through the target for a screen of the given size and
    // presented; the back buffer is read back.
    std::vector<uint8_t> PresentPicture(int width, int height, int screenWidth, int screenHeight) {
        ConfigureScreenTarget(width, height, 0);
        BeginScreenFrame(screenWidth, screenHeight);
        glViewport(0, 0, width, height);
        glEnable(GL_SCISSOR_TEST);
        const struct {
            int x, width;
            float r, g, b;
        } bands[] = {{0, width, 1, 0, 0}, {0, 1, 0, 1, 0}, {width - 1, 1, 0, 0, 1}};
        for (const auto& band : bands) {
            glScissor(band.x, 0, band.width, height);
            glClearColor(band.r, band.g, band.b, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glClearColor(0.25f, 0.5f, 0.75f, 1);   // the caller's state, kept by the present
        PresentScreenFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_FLOAT_EQ(clear[0], 0.25f);
        glDisable(GL_SCISSOR_TEST);
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0) << "the window's framebuffer is bound after the present";
        glViewport(0, 0, kWidth, kHeight);
        return ReadFrame(kWidth, kHeight);
    }

    static const uint8_t* At(const std::vector<uint8_t>& frame, int x, int y) {
        return &frame[(static_cast<size_t>(y) * kWidth + x) * 4];
    }
    static bool Black(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
    static bool Red(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
};

TEST_F(ScreenTargetGL, WideScreenGetsThePictureAtFullHeightWithBarsLeftAndRight) {
    // 320 x 240 onto 800 x 480: 640 x 480 at x = 80.
    std::vector<uint8_t> frame = PresentPicture(320, 240, 800, 480);
    for (int y : {0, 240, 479}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(Black(At(frame, 0, y)));
        EXPECT_TRUE(Black(At(frame, 79, y)));
        EXPECT_GT(At(frame, 80, y)[1], 100) << "the picture's left column starts the picture";
        EXPECT_TRUE(Red(At(frame, 400, y)));
        EXPECT_GT(At(frame, 719, y)[2], 100) << "the picture's right column ends it";
        EXPECT_TRUE(Black(At(frame, 720, y)));
        EXPECT_TRUE(Black(At(frame, 799, y)));
    }
    // Linear filtering: the green column blends into the red beside it.
    const uint8_t* edge = At(frame, 81, 240);
    EXPECT_TRUE(edge[0] > 20 && edge[1] > 20) << int(edge[0]) << "," << int(edge[1]);
}

TEST_F(ScreenTargetGL, TallScreenGetsThePictureAtFullWidthWithBarsAboveAndBelow) {
    // 320 x 240 onto 640 x 600: 640 x 480 at y = 60.
    std::vector<uint8_t> frame = PresentPicture(320, 240, 640, 600);
    EXPECT_TRUE(Black(At(frame, 320, 0)));
    EXPECT_TRUE(Black(At(frame, 320, 59)));
    EXPECT_TRUE(Red(At(frame, 320, 60)));
    EXPECT_TRUE(Red(At(frame, 320, 539)));
    EXPECT_TRUE(Black(At(frame, 320, 540)));
    EXPECT_TRUE(Black(At(frame, 320, 599)));
    EXPECT_GT(At(frame, 0, 300)[1], 100);
    EXPECT_GT(At(frame, 639, 300)[2], 100);
}

TEST_F(ScreenTargetGL, PictureOfTheScreensSizeIsDrawnStraightToTheBackBuffer) {
    ConfigureScreenTarget(kWidth, kHeight, 0);
    BeginScreenFrame(kWidth, kHeight);
    EXPECT_FALSE(ScreenTargetIsOffscreen());
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    ScreenRect r = ScreenTargetPlacement();
    EXPECT_EQ(r.width, kWidth);
    EXPECT_EQ(r.height, kHeight);
}

TEST_F(ScreenTargetGL, AntiAliasingTheDriverCannotGiveIsLeftOutAndSaidOnce) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    testing::internal::CaptureStderr();
    ConfigureScreenTarget(kWidth, kHeight, 2 * most + 2);
    BeginScreenFrame(kWidth, kHeight);
    BeginScreenFrame(kWidth, kHeight);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ScreenTargetSamples(), 0);
    EXPECT_FALSE(ScreenTargetIsOffscreen()) << "without anti-aliasing nothing needs the offscreen framebuffer";
    EXPECT_NE(said.find("anti-aliasing is not available"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;
}

}  // namespace
