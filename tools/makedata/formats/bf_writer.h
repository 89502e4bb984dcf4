// ".bf" bitmap-font writer: rasterises the printable ASCII range of a TrueType font with
// FreeType into an 8-bit coverage atlas and encodes it in the format that
// graphics/bitmap_font.h reads (the layout is documented there).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BfGlyph {
    int32_t advance64 = 0;  // 1/64 pixel
    int16_t left = 0;       // pen to bitmap left edge, pixels
    int16_t top = 0;        // baseline to bitmap top edge, pixels
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t atlasX = 0;
    uint16_t atlasY = 0;
};

struct BfFont {
    uint16_t version = 1;
    uint16_t firstChar = 32;
    uint16_t atlasWidth = 0;
    uint16_t atlasHeight = 0;
    uint16_t pixelsPerEm = 0;
    uint16_t unitsPerEm = 0;
    std::vector<BfGlyph> glyphs;  // firstChar, firstChar + 1, ...
    std::vector<uint8_t> atlas;   // atlasWidth x atlasHeight, top row first
};

// The show's text font: DejaVu Sans at 20 glyph units per em, so that a 41-character
// line drawn at scale 0.1 from x = -25 at depth 20 stays inside a 4:3 screen, and its
// glyphs sit inside the framed band of the text blocks.
struct BfRasterOptions {
    std::string ttfPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int pixelsPerEm = 48;
    int unitsPerEm = 20;
    int atlasWidth = 512;
    int padding = 2;  // empty pixels around each glyph, so linear filtering stays clean
};

// Bytes of the file, exactly as given (no checks: tests use it to build bad fonts too).
std::string EncodeBf(const BfFont& font);

// Rasterises characters 32..126. False with a message when FreeType cannot load the
// font or the glyphs do not fit a 4096-pixel-high atlas.
bool RasteriseBf(const BfRasterOptions& options, BfFont* font, std::string* error);

// Rasterises and writes the file (parent directories must exist).
bool WriteBfFile(const BfRasterOptions& options, const std::string& outPath,
                 std::string* error);
