// Text drawn for real: the bitmap-font quads, the plain and framed lines at their fade
// keys, the band and ornaments, the state left behind, and a picture of a framed line.
#include "animation/text_block.h"

#include "formats/bf_writer.h"
#include "graphics/bitmap_font.h"
#include "support/block_font.h"
#include "support/data_files.h"
#include "support/test_support.h"

#include <GL/gl.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace driftmark;

namespace {

// Window pixel of an eye-space point under the fixture's 90-degree, 4:3 projection.
struct Px {
    int x, y;
};
// The eye looks down negative z, so -z is the depth. At 90 degrees the half height of the view
// equals the depth, so one unit at depth 1 is 300 pixels. (-24.2, -11.5, -20) gives x 400 - 363 =
// 37 and y 300 - 172.5, cut to 127. y counts up from the bottom edge, as glReadPixels does.
Px Project(float x, float y, float z) {
    return {int(400 + 300 * x / -z), int(300 + 300 * y / -z)};
}

BFLFont* LoadBlockFont() { return BFL_LoadFont(BytesFile(BlockFontBytes()).get()); }

class TextGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        WriteFile("./data/font/expoo.bf", BlockFontBytes());
    }
    void ClearGrey() {
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    }
    // One line "A" at 5000 ms lasting 1000 ms, placed at (x, y, z) as a scene gives it.
    static void SetupOneLine(TextBlock& block, float x, float y, float z, const char* text) {
        // The other three lines are empty and start at 60000 ms or later, so at the times sampled
        // here, all below 6000 ms, only the first line can show.
        block.Setup(5000, x, y, z, text, 60000, 0, 0, 0, "", 61000, 0, 0, 0, "", 62000, 0,
                    0, 0, "", 63000, 0, 0, 0, "", 1000);
    }
    static SceneTime At(float ms) { return SceneTime{ms / 1000.0f, 0.0f}; }
    // Brightest red value in a small column around (x, y): lines may fall on either row.
    static int ColumnMax(int x, int y) {
        int best = 0;
        for (int dy = -3; dy <= 3; ++dy) best = std::max(best, int(Pixel(x, y + dy)[0]));
        return best;
    }

    ScopedWorkDir dir;
};

}  // namespace

TEST_F(TextGL, BitmapFontDrawsAtTheOriginInTheCurrentColourAndRestoresState) {
    BFLFont* font = LoadBlockFont();
    ASSERT_NE(font, nullptr);
    // A texture of the test's own is bound, with a replace environment and odd coordinates, so
    // that a draw that resets these to the GL defaults instead of restoring them is caught.
    GLuint other;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexCoord2f(0.3f, 0.4f);
    glColor4f(1, 0.5f, 0.25f, 1);
    glTranslatef(-5, 0, -23);
    // Font units shrink tenfold: the block of A has its middle 8 units from the origin, which is
    // 0.8 here, and B's middle at 2.8 means A advances the pen by 20 units.
    glScalef(0.1f, 0.1f, 0.1f);
    float before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);

    BFL_DrawString(font, "AB", 3);

    Px a = Project(-5 + 0.8f, 1, -23);   // middle of the A block
    Px gap = Project(-5 + 1.8f, 1, -23); // between A and B
    Px b = Project(-5 + 2.8f, 1, -23);   // middle of B
    Px below = Project(-5 + 0.8f, -0.5f, -23);  // under the baseline
    EXPECT_TRUE(PixelNear(Pixel(a.x, a.y), 255, 128, 64));
    EXPECT_TRUE(PixelNear(Pixel(gap.x, gap.y), 0, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(b.x, b.y), 255, 128, 64));
    EXPECT_TRUE(PixelNear(Pixel(below.x, below.y), 0, 0, 0));

    GLint binding = 0, env = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    float texcoord[4], after[16];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texcoord);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(GLuint(binding), other);
    EXPECT_EQ(env, GL_REPLACE);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FLOAT_EQ(texcoord[0], 0.3f);
    EXPECT_FLOAT_EQ(texcoord[1], 0.4f);
    EXPECT_TRUE(std::equal(before, before + 16, after));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDeleteTextures(1, &other);
    BFL_FreeFont(font);
}

TEST_F(TextGL, PlainLineAppearsAndFadesAtItsKeys) {
    TextBlock block;
    SetupOneLine(block, 10, 0, -3, "A");  // drawn from (-5, 0, -23)
    const Px glyph = Project(-5 + 0.8f, 1, -23);
    // Each ramp takes a quarter of the 1000 ms duration: up from 5000 to 5250, full until 5500,
    // down to nothing at 5750, and dark for the last quarter. At 5125 the line is 125 / 250 = half
    // lit, about 128, and likewise at 5625 on the way down.
    const struct {
        float ms;
        int level;
    } frames[] = {{4000, 0}, {5000, 0}, {5125, 128}, {5250, 255}, {5400, 255},
                  {5500, 255}, {5625, 128}, {5750, 0}, {5900, 0}};
    for (const auto& f : frames) {
        // Lines are added to the picture (blend ONE, ONE), so without a clear the light of earlier
        // frames would pile up.
        glClear(GL_COLOR_BUFFER_BIT);
        block.DrawPlain(At(f.ms));
        EXPECT_TRUE(PixelNear(Pixel(glyph.x, glyph.y), f.level, f.level, f.level)) << f.ms;
    }
}

TEST_F(TextGL, FramedLineDarkensItsBandAndDrawsItsOrnaments) {
    ClearGrey();
    TextBlock block;
    SetupOneLine(block, -10, 0, 0, "A");  // drawn from (-25, -12, -20)
    block.Draw(At(5400));

    const Px glyph = Project(-25 + 0.8f, -12 + 0.5f, -20);
    EXPECT_TRUE(PixelNear(Pixel(glyph.x, glyph.y), 255, 255, 255));
    EXPECT_TRUE(PixelNear(Pixel(600, 125), 64, 64, 64)) << "band at half brightness";
    EXPECT_TRUE(PixelNear(Pixel(600, 200), 128, 128, 128)) << "above the band";
    EXPECT_TRUE(PixelNear(Pixel(600, 40), 128, 128, 128)) << "below the band";
    EXPECT_GE(ColumnMax(50, 165), 250) << "upper ornament, left";
    EXPECT_GE(ColumnMax(750, 84), 250) << "lower ornament, right";
    EXPECT_LE(ColumnMax(750, 165), 130) << "the upper ornament stops left of centre";

    // An empty line still sets its band while it is visible.
    ClearGrey();
    TextBlock empty;
    SetupOneLine(empty, -10, 0, 0, "");
    empty.Draw(At(5400));
    EXPECT_TRUE(PixelNear(Pixel(600, 125), 64, 64, 64));
    EXPECT_TRUE(PixelNear(Pixel(glyph.x, glyph.y), 64, 64, 64)) << "no glyph";
}

TEST_F(TextGL, PlainLineDrawsOnlyItsGlyphs) {
    ClearGrey();
    TextBlock block;
    SetupOneLine(block, -10, -12, 0, "A");  // the framed line's place, without a band
    block.DrawPlain(At(5400));
    const Px glyph = Project(-25 + 0.8f, -12 + 0.5f, -20);
    EXPECT_TRUE(PixelNear(Pixel(glyph.x, glyph.y), 255, 255, 255));
    // The first three points are those the framed test finds changed, by the band and by the two
    // ornaments; here they must keep the grey.
    for (Px p : {Px{600, 125}, Px{50, 165}, Px{750, 84}, Px{400, 300}})
        EXPECT_TRUE(PixelNear(Pixel(p.x, p.y), 128, 128, 128)) << p.x << ", " << p.y;
}

TEST_F(TextGL, StateIsLeftSetWhetherOrNotALineIsDrawn) {
    // 1000 ms is before the line starts and 5400 ms is in the middle of it, so the state must be
    // set even by a call that has nothing to draw.
    for (float ms : {1000.0f, 5400.0f}) {
        for (bool framed : {false, true}) {
            // Each state starts as something other than what is expected afterwards, so a call
            // that leaves one untouched fails.
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_LIGHTING);
            glDisable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            TextBlock block;
            SetupOneLine(block, 0, 0, 0, "A");
            framed ? block.Draw(At(ms)) : block.DrawPlain(At(ms));
            GLint src = 0, dst = 0;
            glGetIntegerv(GL_BLEND_SRC, &src);
            glGetIntegerv(GL_BLEND_DST, &dst);
            EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << ms << framed;
            EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << ms << framed;
            EXPECT_TRUE(glIsEnabled(GL_BLEND)) << ms << framed;
            EXPECT_EQ(src, GL_ONE);
            EXPECT_EQ(dst, GL_ONE);
        }
    }
}

TEST_F(TextGL, RefusedFontDrawsNothing) {
    // With the good font an empty line still darkens (600, 125) to 64; with a refused one the band
    // must go too, not just the glyphs.
    WriteFile("./data/font/expoo.bf", "BFNT not a font");
    ClearGrey();
    TextBlock block;
    SetupOneLine(block, -10, 0, 0, "A");
    block.Draw(At(5400));
    for (Px p : {Px{600, 125}, Px{50, 165}, Px{37, 135}})
        EXPECT_TRUE(PixelNear(Pixel(p.x, p.y), 128, 128, 128)) << p.x << ", " << p.y;
}

namespace {
std::vector<uint8_t> ReadFrame(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    // Rows are packed without padding to match the vector's size; with the default alignment of 4,
    // rows whose width * 3 is not a multiple of 4 would be padded and run past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return rgb;
}

void SavePng(const std::string& path, const std::vector<uint8_t>& rgb, int width,
             int height) {
    MakeDirs(path.substr(0, path.rfind('/')));
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = height - 1; row >= 0; --row)  // GL rows run bottom up
        png_write_row(png, const_cast<uint8_t*>(rgb.data()) + size_t(row) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}
}  // namespace

// The show's font in the show's longest credit line, framed over a grey frame; the
// picture is kept in build/test-artifacts/text_framed.png for a look.
TEST_F(TextGL, FramedShowFontPicture) {
    BfFont raster;
    std::string error;
    ASSERT_TRUE(RasteriseBf(BfRasterOptions(), &raster, &error)) << error;
    WriteFile("./data/font/expoo.bf", EncodeBf(raster));
    ClearGrey();
    TextBlock block;
    SetupOneLine(block, -10, 0, 0, "3ds loader: thanks to the file format doc");
    block.Draw(At(5400));
    const std::vector<uint8_t> rgb = ReadFrame(kWidth, kHeight);
    SavePng(std::string(DRIFTMARK_BUILD_DIR) + "/test-artifacts/text_framed.png", rgb,
            kWidth, kHeight);

    // The line starts at the left edge and ends inside the screen; between the
    // ornaments' diagonals, nothing bright lies outside the band but its edge lines.
    auto bright = [&](int x, int y) {
        // Rows count from the bottom, like those of Project. The limit of 200 passes over the grey
        // (128) and the darkened band (64).
        const uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    };
    // The start values make a blank band fail: left would stay at kWidth, far from 25, and right
    // at -1, short of the middle.
    int left = kWidth, right = -1, outside = 0;
    // These rows lie inside the band but clear of its edge lines, which would otherwise count as
    // text; the next scan skips the wider range 103 to 146 for the same reason.
    for (int y = 108; y <= 141; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (bright(x, y)) left = std::min(left, x), right = std::max(right, x);
    for (int y = 60; y < 200; ++y)
        for (int x = 150; x < 650; ++x)
            if ((y < 103 || y > 146) && bright(x, y)) ++outside;
    // x -25 at depth 20 projects to 400 - 375 = 25; the slack leaves room for the glyph's side
    // margin.
    EXPECT_NEAR(left, 25, 6);
    EXPECT_LT(right, kWidth - 10);
    EXPECT_GT(right, kWidth / 2);
    EXPECT_EQ(outside, 0);
}
