// Texture font and FPS counter, drawn in a headless context and read back.
#include <GL/gl.h>

#include <cstring>
#include <string>

#include "core/log.h"
#include "formats/glf_writer.h"
#include "support/test_support.h"
#include "timeline/fps_counter.h"
#include "timeline/glf_font.h"

using namespace driftmark;

namespace {

// Characters first..last, each a one-unit square cut from a fully lit 4 x 4 sheet.
GlfFontData SolidFont(int first = 32, int last = 126) {
    GlfFontData font;
    font.textureWidth = 4;
    font.textureHeight = 4;
    font.firstChar = first;
    font.lastChar = last;
    font.glyphs.assign(static_cast<size_t>(last - first + 1), GlfGlyph{1, 1, 0, 1, 1, 0});
    font.sheet.assign(4 * 4 * 2, 255);
    return font;
}

// Pixels brighter than `level` in the rectangle [x0, x1) x [y0, y1).
int LitPixels(int x0, int y0, int x1, int y1, int level = 40) {
    std::string rgba(static_cast<size_t>((x1 - x0) * (y1 - y0) * 4), '\0');
    glFinish();
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (static_cast<unsigned char>(rgba[i]) > level ||
            static_cast<unsigned char>(rgba[i + 1]) > level)
            ++lit;
    }
    return lit;
}

// Draws text the way the counter does: identity, textures on, white, from (x, y) at z.
void Draw(GlfFont& font, const char* text, float x, float y, float z) {
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    font.Begin();
    GlfFont::DrawString(text, x, y, z);
    GlfFont::End();
}

class GlfFontTest : public GLTest {
protected:
    ScopedWorkDir dir;
};

// At depth 4 one unit is 75 pixels; a glyph at (x, y) covers pixels
// 400 + 75x .. 400 + 75(x + 1) and, flipped, 300 - 75y - 75 .. 300 - 75y.
TEST_F(GlfFontTest, DrawsOneQuadPerCharacterAndSkipsCharactersItLacks) {
    WriteFile("ab.glf", EncodeGlf(SolidFont('A', 'B')));
    GlfFont font;
    ASSERT_TRUE(font.Load("ab.glf", 7));
    EXPECT_EQ(font.textureName, 7u);
    ASSERT_EQ(font.glyphs.size(), 2u);

    Draw(font, "A\x01 \x7f\xe9" "B", -2, -1, -4);
    EXPECT_TRUE(PixelNear(Pixel(287, 337), 255, 255, 255));  // A at x -2..-1
    EXPECT_TRUE(PixelNear(Pixel(362, 337), 255, 255, 255));  // B right after it
    EXPECT_EQ(LitPixels(402, 250, 600, 450), 0) << "skipped characters drew or advanced";

    // An empty string draws nothing but still flips the current matrix.
    glLoadIdentity();
    font.Begin();
    GlfFont::DrawString("", 0, 0, -4);
    GlfFont::End();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[5], -1.0f);
}

TEST_F(GlfFontTest, RefusedFilesLeaveAFontThatDrawsNothing) {
    std::string good = EncodeGlf(SolidFont());
    auto withInt = [&](size_t offset, int32_t value) {
        std::string bytes = good;
        std::memcpy(&bytes[offset], &value, 4);  // little-endian host
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"sheet one byte short", good.substr(0, good.size() - 1)},
        {"header cut", good.substr(0, 20)},
        {"empty file", ""},
        {"zero width", withInt(4, 0)},
        {"negative height", withInt(8, -4)},
        {"huge sheet", withInt(4, 100000)},
        {"sheet larger than the file", withInt(8, 4096)},
        {"first after last", withInt(12, 127)},
        {"first below -128", withInt(12, -100000)},
        {"last beyond 255", withInt(16, 0x7fffffff)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteLog();
        WriteFile("bad.glf", c.bytes);
        GlfFont font;
        EXPECT_FALSE(font.Load("bad.glf", 0));
        EXPECT_FALSE(font.HasGlyphs());
        EXPECT_EQ(ReadFile("demo.log"), "GlfFont->Load: bad font file bad.glf\n");
        Draw(font, "FPS:99.9", -2, -1, -4);
        EXPECT_EQ(LitPixels(0, 0, kWidth, kHeight), 0);
    }

    GlfFont missing;
    DeleteLog();
    EXPECT_FALSE(missing.Load("no-such.glf", 0));
    EXPECT_EQ(ReadFile("demo.log"), "") << "a missing font stays silent";

    // A font that loaded once and then fails to reload loses its glyphs.
    WriteFile("good.glf", good);
    GlfFont reloaded;
    ASSERT_TRUE(reloaded.Load("good.glf", 0));
    EXPECT_FALSE(reloaded.Load("no-such.glf", 0));
    EXPECT_FALSE(reloaded.HasGlyphs());
}

TEST_F(GlfFontTest, RasterisedTrueTypeFontDrawsLegibleText) {
    const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    std::string error;
    ASSERT_TRUE(MakeGlfFont(mono, "data/font/terminal.glf", {}, &error)) << error;
    GlfFont font;
    ASSERT_TRUE(font.Load("data/font/terminal.glf", 3));
    ASSERT_EQ(font.glyphs.size(), 95u);
    const GlfGlyph& h = font.glyphs['H' - 32];
    for (const GlfGlyph& g : font.glyphs) EXPECT_FLOAT_EQ(g.width, h.width) << "monospaced";
    EXPECT_FLOAT_EQ(h.height, 1.5f);

    // Three wide H at depth 4 (75 pixels per unit): ink inside the text box only, and
    // the gap in the middle of an H stays dark.
    Draw(font, "HHH", -1, -1, -4);
    int x0 = 400 - 75, x1 = 400 + static_cast<int>(75 * (3 * h.width - 1));
    int y0 = 375 - static_cast<int>(75 * h.height), y1 = 375;
    EXPECT_GT(LitPixels(x0, y0, x1, y1), 500);
    EXPECT_EQ(LitPixels(0, 0, kWidth, kHeight), LitPixels(x0 - 2, y0 - 2, x1 + 2, y1 + 2));
    // Between cap top and crossbar, a band across the first H: stems lit, gap dark.
    int cellWidth = static_cast<int>(75 * h.width);
    int middle = x0 + cellWidth / 2;
    EXPECT_GT(LitPixels(x0, y1 - 40, x0 + cellWidth, y1 - 32), 0);
    EXPECT_EQ(LitPixels(middle - 2, y1 - 40, middle + 2, y1 - 32), 0);

    glClear(GL_COLOR_BUFFER_BIT);
    Draw(font, "   ", -1, -1, -4);
    EXPECT_EQ(LitPixels(0, 0, kWidth, kHeight), 0);
}

class FpsCounterTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        WriteFile("data/font/terminal.glf", EncodeGlf(SolidFont()));
        InitFonts();
        fpsCounter = FpsCounterState();
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_BLEND);
    }
    ScopedWorkDir dir;
};

// The text starts 26 units right of the centre, one unit below the top, at depth 26:
// its first glyph spans pixels x 700..711 and y 577..588.
TEST_F(FpsCounterTest, RefreshesAfterMoreThanOneSecondRedAtTwentyFiveGreenAbove) {
    struct Case {
        int framesBeforeTwoSeconds;  // frames at t = 0 and t = 1.0, including the first
        const char* text;
        int r, g;
    };
    for (const Case& c : {Case{49, "FPS:25.0", 255, 0}, Case{50, "FPS:25.5", 0, 255}}) {
        SCOPED_TRACE(c.text);
        fpsCounter = FpsCounterState();
        EXPECT_EQ(DrawFpsCounter(0.0f), 0.0f);
        for (int i = 1; i < c.framesBeforeTwoSeconds; ++i) DrawFpsCounter(1.0f);
        EXPECT_STREQ(fpsCounter.fpsText, "") << "exactly one second does not refresh";
        EXPECT_EQ(LitPixels(0, 0, kWidth, kHeight), 0) << "nothing to draw before a refresh";

        float rate = DrawFpsCounter(2.0f);  // the whole first interval, first call included
        EXPECT_FLOAT_EQ(rate, (c.framesBeforeTwoSeconds + 1) / 2.0f);
        EXPECT_STREQ(fpsCounter.fpsText, c.text);
        EXPECT_TRUE(PixelNear(Pixel(705, 582), c.r, c.g, 0));
        EXPECT_TRUE(PixelNear(Pixel(705, 592), 0, 0, 0)) << "the text starts below the top";
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

}  // namespace
