// Texture font: glyphs cut from one luminance-alpha texture, read from a ".glf" file.
//
// The file (little-endian): a 24-byte header (texture name, ignored; sheet width and
// height in texels; first and last character code; 4 ignored bytes), then one record of
// six floats per character (width, height, s1, t1, s2, t2), then width × height texels
// of one luminance and one alpha byte, bottom row first. The file is untrusted: a file
// whose header does not fit its length or sane limits is refused and the font stays
// empty; an empty font draws nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace driftmark {

struct GlfGlyph {
    float width = 0, height = 0;  // quad size in scene units
    float s1 = 0, t1 = 0;         // texture coordinates of the top-left corner
    float s2 = 0, t2 = 0;         // and of the bottom-right corner
};

class GlfFont {
public:
    // Reads the file and uploads its sheet into the texture object `name` (0 is the
    // default texture object). False when the file is missing or refused.
    bool Load(const char* path, uint32_t name);

    // The GL-free half of Load: reads the whole font from the start of an open file
    // into the header fields and glyphs, and its texels into *sheet. False (logged,
    // naming path) when refused; the glyph table is then empty.
    bool Read(FILE* file, const char* path, std::vector<unsigned char>* sheet);

    // Frees the glyph table.
    void Free();

    // Selects this font for DrawString (only if it has glyphs) and binds its texture.
    void Begin();

    // Clears the selection.
    static void End();

    // Draws text with the selected font from (x, y) at depth z, y growing downwards:
    // scales the current matrix by (1, -1, 1) first. Characters the font does
    // not hold are skipped.
    static void DrawString(const char* text, float x, float y, float z);

    bool HasGlyphs() const { return !glyphs.empty(); }

    uint32_t textureName = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t firstChar = 0;
    int32_t lastChar = 0;
    std::vector<GlfGlyph> glyphs;  // lastChar - firstChar + 1 entries once loaded
};

// Limits a ".glf" file must keep: character codes as signed or unsigned bytes, and a
// sheet no larger than any GL 1.1 driver here accepts.
constexpr int32_t kGlfMinChar = -128;
constexpr int32_t kGlfMaxChar = 255;
constexpr int32_t kGlfMaxSheetSize = 4096;

}  // namespace driftmark
