// The headless context draws with the show's projection and reads pixels back.
#include "support/test_support.h"

#include <GL/gl.h>

class ContextTest : public GLTest {};

TEST_F(ContextTest, QuadAtDepthOneCoversTheCentreOnly) {
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);  // at z = -1 the 90 degree view spans y -1..1
    glVertex3f(-0.5f, -0.5f, -1);
    glVertex3f(0.5f, -0.5f, -1);
    glVertex3f(0.5f, 0.5f, -1);
    glVertex3f(-0.5f, 0.5f, -1);
    glEnd();
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 255, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(400, 10), 0, 0, 0));
    // half the height: 150 px above centre is just inside, 160 outside
    EXPECT_TRUE(PixelNear(Pixel(400, 445), 255, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(400, 460), 0, 0, 0));
}
