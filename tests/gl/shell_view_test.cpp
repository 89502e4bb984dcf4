// The view InitOpenGL sets up: viewport at the lower left, 90 degree perspective with
// the aspect computed in floating point.
#include "shell/main_window.h"

#include "support/test_support.h"

#include <GL/gl.h>

using namespace driftmark;

namespace {

class ShellViewTest : public GLTest {};

TEST_F(ShellViewTest, QuadFillsTheExpectedPartOfA640x480View) {
    SetUpView(640, 480);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);  // at z = -1 the view spans y -1..1 and x -4/3..4/3
    glVertex3f(-1.2f, -0.5f, -1);
    glVertex3f(1.2f, -0.5f, -1);
    glVertex3f(1.2f, 0.5f, -1);
    glVertex3f(-1.2f, 0.5f, -1);
    glEnd();
    // x = +-1.2 lands at 320 +- 288 px; an integer aspect (1) would fill 0..640.
    EXPECT_TRUE(PixelNear(Pixel(320, 240), 255, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(40, 240), 255, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(600, 240), 255, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(20, 240), 0, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(620, 240), 0, 0, 0));
    // y = +-0.5 lands at 240 +- 120 px.
    EXPECT_TRUE(PixelNear(Pixel(320, 350), 255, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(320, 370), 0, 0, 0));
    // Nothing outside the viewport of the lower-left 640 x 480.
    EXPECT_TRUE(PixelNear(Pixel(700, 240), 0, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(320, 500), 0, 0, 0));
    GLint hint = 0;
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &hint);
    EXPECT_EQ(hint, GL_NICEST);
}

}  // namespace
