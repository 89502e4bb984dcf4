// The ".bf" reader: a valid font loads with its metrics; every malformed file is
// refused without reading out of bounds; the show's font fits the screen and the band.
#include "graphics/bitmap_font.h"

#include "formats/bf_writer.h"
#include "support/block_font.h"
#include "support/data_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace driftmark;

namespace {

struct FreeFont {
    void operator()(BFLFont* font) const { BFL_FreeFont(font); }
};
using Font = std::unique_ptr<BFLFont, FreeFont>;

// Loads bytes through a real FILE stream.
Font LoadBytes(const std::string& bytes) {
    return Font(BFL_LoadFont(BytesFile(bytes).get()));
}

void PutU16(std::string& bytes, size_t offset, unsigned value) {
    bytes[offset] = char(value & 0xff);
    bytes[offset + 1] = char(value >> 8);
}

constexpr size_t kGlyphA = 24 + size_t('A' - 32) * 16;  // record of 'A'

}  // namespace

TEST(BitmapFont, BlockFontLoadsWithItsAdvances) {
    Font font = LoadBytes(BlockFontBytes());
    ASSERT_NE(font, nullptr) << BFL_GetError();
    EXPECT_STREQ(BFL_GetError(), "");
    EXPECT_FLOAT_EQ(BFL_StringWidth(font.get(), "AB C", 4), 80.0f);
    // length counts the terminating zero like the text block passes it; reading stops
    // at the zero either way
    EXPECT_FLOAT_EQ(BFL_StringWidth(font.get(), "AB\0CD", 6), 40.0f);
    // bytes outside the font advance like a space
    EXPECT_FLOAT_EQ(BFL_StringWidth(font.get(), "\t\xe9", 2), 40.0f);
    EXPECT_FLOAT_EQ(BFL_StringWidth(nullptr, "AB", 2), 0.0f);
}

TEST(BitmapFont, MalformedFilesAreRefused) {
    const std::string good = BlockFontBytes();
    const struct {
        const char* name;
        std::function<void(std::string&)> corrupt;
    } cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }},
        {"bad magic", [](std::string& b) { b[0] = 'X'; }},
        {"version 2", [](std::string& b) { PutU16(b, 4, 2); }},
        {"header size 32", [](std::string& b) { PutU16(b, 6, 32); }},
        {"first char 31", [](std::string& b) { PutU16(b, 8, 31); }},
        {"no glyphs", [](std::string& b) { PutU16(b, 10, 0); }},
        {"past tilde", [](std::string& b) { PutU16(b, 8, 33); }},
        {"atlas width 24", [](std::string& b) { PutU16(b, 12, 24); }},
        {"atlas height 0", [](std::string& b) { PutU16(b, 14, 0); }},
        {"atlas 8192 wide", [](std::string& b) { PutU16(b, 12, 8192); }},
        {"atlas larger than the data", [](std::string& b) { PutU16(b, 14, 4096); }},
        {"zero pixels per em", [](std::string& b) { PutU16(b, 16, 0); }},
        {"too many units per em", [](std::string& b) { PutU16(b, 18, 1001); }},
        {"one atlas byte short", [](std::string& b) { b.pop_back(); }},
        {"one byte too many", [](std::string& b) { b.push_back('\0'); }},
        {"glyph right of the atlas", [](std::string& b) { PutU16(b, kGlyphA + 12, 9); }},
        {"glyph below the atlas", [](std::string& b) { PutU16(b, kGlyphA + 14, 7); }},
        {"glyph wider than the atlas", [](std::string& b) { PutU16(b, kGlyphA + 8, 17); }},
        {"negative advance", [](std::string& b) { b[kGlyphA + 3] = char(0x80); }},
        {"huge bearing", [](std::string& b) { PutU16(b, kGlyphA + 6, 30000); }},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        c.corrupt(bytes);
        EXPECT_FALSE(LoadBytes(bytes)) << c.name;
        EXPECT_STRNE(BFL_GetError(), "") << c.name;
    }
    EXPECT_EQ(BFL_LoadFont(nullptr), nullptr);
}

TEST(BitmapFont, EveryTruncationIsRefused) {
    const std::string good = BlockFontBytes();
    for (size_t length = 0; length < good.size(); ++length)
        ASSERT_FALSE(LoadBytes(good.substr(0, length))) << length;
}

TEST(BitmapFont, ReadsFromTheCurrentPositionOfTheStream) {
    // The caller may hand over a stream that is not at its start.
    Font font(BFL_LoadFont(BytesFile("junk" + BlockFontBytes(), 4).get()));
    EXPECT_NE(font, nullptr) << BFL_GetError();
}

// The show's font: a 41-character line at scale 0.1 from x = -25 at depth 20 ends
// inside a 4:3 screen (half width 20 * 4 / 3 there), and capitals and descenders stay
// inside the framed band (1.6 above and 1.0 below the baseline at that depth).
TEST(BitmapFont, ShowFontFitsTheScreenAndTheBand) {
    BfFont raster;
    std::string error;
    ASSERT_TRUE(RasteriseBf(BfRasterOptions(), &raster, &error)) << error;
    Font font = LoadBytes(EncodeBf(raster));
    ASSERT_NE(font, nullptr) << BFL_GetError();

    const char* line = "3ds loader: thanks to the file format doc";
    ASSERT_EQ(std::strlen(line), 41u);
    float right = -25.0f + 0.1f * BFL_StringWidth(font.get(), line, 42);
    EXPECT_LT(right, 20.0f * 4.0f / 3.0f);
    EXPECT_GT(right, 0.0f);  // and not so small that it is unreadable

    const float unitsPerPixel = 20.0f / 48.0f;
    const BfGlyph& capital = raster.glyphs['H' - 32];
    const BfGlyph& descender = raster.glyphs['g' - 32];
    EXPECT_LT(0.1f * capital.top * unitsPerPixel, 1.6f);
    EXPECT_LT(0.1f * (descender.height - descender.top) * unitsPerPixel, 1.0f);
}

TEST(BitmapFont, RasteriserReportsAMissingFont) {
    BfRasterOptions options;
    options.ttfPath = "/nonexistent/font.ttf";
    BfFont font;
    std::string error;
    EXPECT_FALSE(RasteriseBf(options, &font, &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}
