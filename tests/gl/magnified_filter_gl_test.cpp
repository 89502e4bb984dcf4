// Level-0 filtering in a real context: up to sqrt(2) texels per pixel the mipmapped
// picture filter and plain bilinear filtering give the same pixels; beyond, the
// mipmaps stay in use.
#include "graphics/magnified_filter.h"
#include "support/test_support.h"

#include <GL/gl.h>

#include <vector>

using namespace driftmark;

namespace {

class MagnifiedFilterTest : public GLTest {
protected:
    // A one-texel checker of side `side` whose level 1 is plain grey, so a draw that
    // reads level 1 looks nothing like one that reads level 0.
    GLuint MakeChecker(int side) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int level = 0, s = side; s >= 1; ++level, s /= 2) {
            std::vector<uint8_t> rgb(static_cast<size_t>(s) * s * 3, 128);
            if (level == 0)
                for (int i = 0; i < s * s; ++i) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = ((i % s + i / s) % 2) * 255;
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, s, s, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return id;
    }

    // The texture over the whole viewport, read back.
    std::vector<uint8_t> Draw() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex2f(-1, -1);
        glTexCoord2f(1, 0); glVertex2f(1, -1);
        glTexCoord2f(1, 1); glVertex2f(1, 1);
        glTexCoord2f(0, 1); glVertex2f(-1, 1);
        glEnd();
        std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
};

TEST_F(MagnifiedFilterTest, SamePixelsUpToTheLevelZeroScaleMipmapsBeyond) {
    struct Case {
        int side;        // texels across a square texture; the viewport is 800 x 600
        bool levelZero;  // what FilterForFullViewport chooses
    };
    // 1024 over 800 x 600 is 1.28 / 1.71 texels per pixel: too many down the screen.
    const Case cases[] = {{256, true}, {512, true}, {840, true}, {1024, false}};
    for (const Case& c : cases) {
        GLuint id = MakeChecker(c.side);
        const std::vector<uint8_t> mipmapped = Draw();
        FilterForFullViewport();
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, c.levelZero ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST) << c.side;
        if (c.levelZero) {
            EXPECT_TRUE(Draw() == mipmapped) << c.side;
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            EXPECT_FALSE(Draw() == mipmapped) << c.side << ": the test texture shows the level";
        }
        glDeleteTextures(1, &id);
    }
    // A texture at level 0 again goes back to its mipmaps when it would be minified.
    GLuint id = MakeChecker(64);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    FilterForScale(1.5f, 1.0f);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_NEAREST);
    glDeleteTextures(1, &id);
}

}  // namespace
