// ".bf" bitmap-font writer: FreeType rasterisation, shelf packing into an atlas, and the
// little-endian encoding.
#include "formats/bf_writer.h"

#include "graphics/bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

using namespace driftmark;

namespace {

// Builds a font in three stages that must run in order: render each character to its own small
// bitmap, give every bitmap a place in one shared atlas, then flatten the result to bytes. Glyph
// order is the link between the stages, because a character is found by its offset from the first
// one and no code is stored with a glyph. The first failing stage leaves a message in the caller's
// error string and the later stages do not run.
void PutU16(std::string& out, uint32_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}

void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Holds a glyph's pixels until the atlas height is known; atlasX and atlasY stay zero until Pack
// assigns them.
struct Bitmap {
    BfGlyph glyph;
    std::vector<uint8_t> pixels;  // width x height, top row first
};

bool RenderGlyphs(const BfRasterOptions& options, std::vector<Bitmap>* bitmaps,
                  std::string* error) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        *error = "FreeType did not start";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, options.ttfPath.c_str(), 0, &face)) {
        FT_Done_FreeType(library);
        *error = "cannot load font " + options.ttfPath;
        return false;
    }
    // Width 0 tells FreeType to use the height for both directions.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(options.pixelsPerEm));
    bool ok = true;
    for (int c = bf::kFirstPrintable; c < bf::kEndPrintable && ok; ++c) {
        // FreeType reuses one glyph slot per face, so the metrics and pixels must be copied out
        // before the next character is loaded.
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) {
            *error = "cannot render character " + std::to_string(c);
            ok = false;
            break;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Bitmap out;
        // FreeType advances are already in 1/64 pixel, so 640 means 10 pixels and needs no
        // conversion.
        out.glyph.advance64 = int32_t(slot->advance.x);
        out.glyph.left = int16_t(slot->bitmap_left);
        out.glyph.top = int16_t(slot->bitmap_top);
        out.glyph.width = uint16_t(bm.width);
        out.glyph.height = uint16_t(bm.rows);
        out.pixels.resize(size_t(bm.width) * bm.rows);
        for (unsigned row = 0; row < bm.rows; ++row) {
            // Source rows are pitch bytes apart, which can exceed the width, while the copy is
            // packed tightly. The cast keeps the multiplication signed, as pitch is.
            const unsigned char* src = bm.buffer + int(row) * bm.pitch;
            std::copy(src, src + bm.width, out.pixels.begin() + size_t(row) * bm.width);
        }
        bitmaps->push_back(std::move(out));
    }
    // Reached after a failed character too, since the loop only breaks; the face must go before
    // the library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// Rows of glyphs left to right; a glyph that does not fit starts a new row.
bool Pack(const BfRasterOptions& options, std::vector<Bitmap>& bitmaps, BfFont* font,
          std::string* error) {
    const int pad = options.padding;
    int x = pad, y = pad, rowHeight = 0;
    for (Bitmap& b : bitmaps) {
        // Such a glyph would not fit even an empty row. With a 512-pixel atlas and padding 2, the
        // widest accepted glyph is 508.
        if (b.glyph.width + 2 * pad > options.atlasWidth) {
            *error = "a glyph is wider than the atlas";
            return false;
        }
        // At width 512 and padding 2, a 30-pixel glyph still fits at x = 480 (480 + 30 + 2 = 512)
        // but wraps at 481. The new row starts below the tallest glyph of the finished one.
        if (x + b.glyph.width + pad > options.atlasWidth) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        b.glyph.atlasX = uint16_t(x);
        b.glyph.atlasY = uint16_t(y);
        x += b.glyph.width + pad;
        rowHeight = std::max(rowHeight, int(b.glyph.height));
    }
    // For example, y = 240, a 40-pixel row and padding 2 need 282 rows, so the atlas becomes 512
    // high.
    int height = NextPowerOfTwo(y + rowHeight + pad);
    if (height > bf::kMaxAtlasSide) {
        *error = "glyphs do not fit the atlas";
        return false;
    }
    font->atlasWidth = uint16_t(options.atlasWidth);
    font->atlasHeight = uint16_t(height);
    // The zero fill is what makes the padding and unused space empty coverage.
    font->atlas.assign(size_t(options.atlasWidth) * height, 0);
    for (const Bitmap& b : bitmaps) {
        for (int row = 0; row < b.glyph.height; ++row)
            std::copy_n(b.pixels.begin() + size_t(row) * b.glyph.width, b.glyph.width,
                        font->atlas.begin() +
                            size_t(b.glyph.atlasY + row) * options.atlasWidth +
                            b.glyph.atlasX);
        font->glyphs.push_back(b.glyph);
    }
    return true;
}

}  // namespace

// The header takes 4 + 8 x 2 + 4 = 24 bytes and each glyph record 4 + 6 x 2 = 16; a field added
// here changes those offsets for the reader.
std::string EncodeBf(const BfFont& font) {
    std::string out(bf::kMagic, 4);
    PutU16(out, font.version);
    PutU16(out, bf::kHeaderSize);
    PutU16(out, font.firstChar);
    PutU16(out, uint32_t(font.glyphs.size()));
    PutU16(out, font.atlasWidth);
    PutU16(out, font.atlasHeight);
    PutU16(out, font.pixelsPerEm);
    PutU16(out, font.unitsPerEm);
    PutU32(out, 0);
    for (const BfGlyph& g : font.glyphs) {
        PutU32(out, uint32_t(g.advance64));
        // Negative offsets are stored as two's complement, so -1 becomes the bytes FF FF.
        PutU16(out, uint16_t(g.left));
        PutU16(out, uint16_t(g.top));
        PutU16(out, g.width);
        PutU16(out, g.height);
        PutU16(out, g.atlasX);
        PutU16(out, g.atlasY);
    }
    out.append(font.atlas.begin(), font.atlas.end());
    return out;
}

bool RasteriseBf(const BfRasterOptions& options, BfFont* font, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    // The power-of-two comparison also rejects zero and negative widths, since NextPowerOfTwo
    // never returns less than 1; a width of 500 fails because it yields 512.
    if (options.pixelsPerEm < 1 || options.pixelsPerEm > bf::kMaxPixelsPerEm ||
        options.unitsPerEm < 1 || options.unitsPerEm > bf::kMaxUnitsPerEm ||
        NextPowerOfTwo(options.atlasWidth) != options.atlasWidth ||
        options.atlasWidth > bf::kMaxAtlasSide) {
        *error = "raster options out of range";
        return false;
    }
    *font = BfFont();
    font->firstChar = bf::kFirstPrintable;
    font->pixelsPerEm = uint16_t(options.pixelsPerEm);
    font->unitsPerEm = uint16_t(options.unitsPerEm);
    std::vector<Bitmap> bitmaps;
    // Pack fills the font only after its checks pass, so on failure the font has its header fields
    // but no glyphs or atlas.
    return RenderGlyphs(options, &bitmaps, error) && Pack(options, bitmaps, font, error);
}

bool WriteBfFile(const BfRasterOptions& options, const std::string& outPath,
                 std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    BfFont font;
    // Rasterising before opening the file means a bad font leaves an existing output file
    // untouched.
    if (!RasteriseBf(options, &font, error)) return false;
    std::string bytes = EncodeBf(font);
    FILE* file = std::fopen(outPath.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + outPath;
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the expression so that it runs even after a short write; buffered
    // data may fail to reach the disk only at this point.
    written = std::fclose(file) == 0 && written;
    if (!written) *error = "cannot write " + outPath;
    return written;
}
