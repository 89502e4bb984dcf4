// ".glf" writer: FreeType renders each character into a cell of the sheet (one line
// high, one advance wide, two texels apart so linear filtering never bleeds), then the
// sheet is flipped to bottom-row-first and written after the glyph table.
#include "formats/glf_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace driftmark;

namespace {

// Makes a texture font in two passes over the same characters: the first measures advances and
// lays out cells, the second renders into them once the sheet height is known. Both passes and the
// glyph table share one index, the character minus firstChar, so a character may not be skipped in
// any of them. Work happens in a top-down coverage sheet with one byte per texel; the flip and the
// doubling to two channels come last. Encoding is separate from rasterising and works on the
// finished font data alone.
constexpr int kCellGap = 2;

// Goes through an unsigned copy so that shifting a negative value is well defined; the low byte is
// written first.
void PutInt32(std::string& out, int32_t value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

// Writes the float's bit pattern, not a rounded integer: 1.0 becomes the bytes 00 00 80 3F.
void PutFloat(std::string& out, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutInt32(out, bits);
}

// Returns false so that a caller can report and leave in one statement; a null error just drops
// the reason.
bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

int NextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) result *= 2;
    return result;
}

// FreeType library and face, released in reverse order.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The null checks let an early return release only what was opened. The face goes first
    // because closing the library would destroy it as well.
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// The advance doubles as the cell's width; the height is the same for all cells and is passed
// separately.
struct Cell {
    int x = 0, y = 0;  // top-left corner in the top-down sheet
    int advance = 0;
};

// Copies the rendered glyph into its cell (top-down rows), clipped to the cell.
void BlitGlyph(const FT_GlyphSlot slot, const Cell& cell, int cellHeight, int ascender,
               int sheetWidth, std::vector<uint8_t>& coverage) {
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // Places the glyph on the shared baseline: with ascender 30 and a bitmap top of 23, its
        // first row is row 7 of the cell.
        int y = ascender - slot->bitmap_top + static_cast<int>(row);
        if (y < 0 || y >= cellHeight) continue;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            int x = slot->bitmap_left + static_cast<int>(column);
            // Strokes may reach left of the pen or past the advance; cutting them off keeps them
            // out of the neighbouring cells.
            if (x < 0 || x >= cell.advance) continue;
            uint8_t value = bitmap.buffer[static_cast<int>(row) * bitmap.pitch +
                                         static_cast<int>(column)];
            size_t at = static_cast<size_t>(cell.y + y) * sheetWidth + (cell.x + x);
            coverage[at] = std::max(coverage[at], value);
        }
    }
}

}  // namespace

// The six header fields take 24 bytes and each glyph another 24, so 95 glyphs put the sheet at
// byte 2304.
std::string EncodeGlf(const GlfFontData& font) {
    std::string out;
    PutInt32(out, 0);  // texture name: the reader supplies its own
    PutInt32(out, font.textureWidth);
    PutInt32(out, font.textureHeight);
    PutInt32(out, font.firstChar);
    PutInt32(out, font.lastChar);
    PutInt32(out, 0);  // glyph table reference: unused
    for (const GlfGlyph& g : font.glyphs) {
        for (float value : {g.width, g.height, g.s1, g.t1, g.s2, g.t2}) PutFloat(out, value);
    }
    out.append(reinterpret_cast<const char*>(font.sheet.data()), font.sheet.size());
    return out;
}

// The caller's font is assigned only after the last check, so a failure leaves it as it was.
bool RasteriseGlf(const std::string& ttfPath, const GlfRasterOptions& options,
                  GlfFontData& font, std::string* error) {
    if (options.firstChar > options.lastChar || options.firstChar < kGlfMinChar ||
        options.lastChar > kGlfMaxChar || options.pixelHeight < 4 || options.lineUnits <= 0 ||
        options.sheetWidth < 16 || options.sheetWidth > kGlfMaxSheetSize) {
        return Fail(error, "glf: bad options");
    }
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) != 0) return Fail(error, "glf: cannot start FreeType");
    if (FT_New_Face(ft.library, ttfPath.c_str(), 0, &ft.face) != 0) {
        return Fail(error, "glf: cannot open font " + ttfPath);
    }
    if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(options.pixelHeight)) != 0) {
        return Fail(error, "glf: cannot size font " + ttfPath);
    }
    const FT_Size_Metrics& metrics = ft.face->size->metrics;
    // Metrics are in 1/64 pixel and both are rounded away from the baseline so the line is not
    // cut: 29.25 becomes 30 and -7.5 becomes -8, giving a cell height of 38.
    int ascender = static_cast<int>((metrics.ascender + 63) >> 6);
    int descender = static_cast<int>(metrics.descender >> 6);  // negative
    int cellHeight = ascender - descender;

    // Lay the cells out in rows, then render each into the top-down coverage sheet.
    int count = options.lastChar - options.firstChar + 1;
    std::vector<Cell> cells(static_cast<size_t>(count));
    int x = kCellGap, y = kCellGap;
    for (int i = 0; i < count; ++i) {
        FT_ULong code = static_cast<FT_ULong>(static_cast<unsigned char>(options.firstChar + i));
        // A character that cannot be loaded still gets a cell one pixel wide, which keeps the
        // table free of holes.
        int advance = 1;
        if (FT_Load_Char(ft.face, code, FT_LOAD_DEFAULT) == 0) {
            // Adding 32 rounds to the nearest pixel: 650 / 64 gives 10, 672 / 64 gives 11. The
            // minimum of 1 keeps zero-advance characters from having an empty cell.
            advance = std::max(1, static_cast<int>((ft.face->glyph->advance.x + 32) >> 6));
        }
        if (advance + 2 * kCellGap > options.sheetWidth) return Fail(error, "glf: sheet too narrow");
        // In a 256-texel sheet with gap 2, an advance of 14 still fits at x = 240 but starts a new
        // row at 241.
        if (x + advance + kCellGap > options.sheetWidth) {
            x = kCellGap;
            y += cellHeight + kCellGap;
        }
        cells[static_cast<size_t>(i)] = {x, y, advance};
        x += advance + kCellGap;
    }
    // For example, a last row at y = 202 with 38-pixel cells needs 242 rows, so the sheet is 256
    // high.
    int sheetHeight = NextPowerOfTwo(y + cellHeight + kCellGap);
    if (sheetHeight > kGlfMaxSheetSize) return Fail(error, "glf: sheet too large");

    std::vector<uint8_t> coverage(static_cast<size_t>(options.sheetWidth) * sheetHeight, 0);
    for (int i = 0; i < count; ++i) {
        FT_ULong code = static_cast<FT_ULong>(static_cast<unsigned char>(options.firstChar + i));
        // A failed render leaves the cell blank instead of failing the font.
        if (FT_Load_Char(ft.face, code, FT_LOAD_RENDER) != 0) continue;
        BlitGlyph(ft.face->glyph, cells[static_cast<size_t>(i)], cellHeight, ascender,
                  options.sheetWidth, coverage);
    }

    // With lineUnits 1.5 and 30-pixel cells a pixel is 0.05 units, so an advance of 10 gives a
    // quad 0.5 wide.
    const float unitsPerPixel = options.lineUnits / static_cast<float>(cellHeight);
    const float w = static_cast<float>(options.sheetWidth);
    const float h = static_cast<float>(sheetHeight);
    font = GlfFontData{};
    font.textureWidth = options.sheetWidth;
    font.textureHeight = sheetHeight;
    font.firstChar = options.firstChar;
    font.lastChar = options.lastChar;
    // The first t is the cell's top edge and the second its bottom: y = 2 and height 38 in a
    // 256-row sheet give 1 - 2/256 = 0.992 and 1 - 40/256 = 0.844.
    for (const Cell& cell : cells) {
        // t grows upwards in the uploaded sheet, whose first row is the bottom one.
        font.glyphs.push_back({cell.advance * unitsPerPixel, options.lineUnits, cell.x / w,
                               1.0f - cell.y / h, (cell.x + cell.advance) / w,
                               1.0f - (cell.y + cellHeight) / h});
    }
    font.sheet.reserve(coverage.size() * 2);
    // Walking the rows backwards does the flip that the texture coordinates above rely on.
    for (int row = sheetHeight - 1; row >= 0; --row) {
        for (int column = 0; column < options.sheetWidth; ++column) {
            uint8_t value = coverage[static_cast<size_t>(row) * options.sheetWidth + column];
            font.sheet.push_back(value);  // luminance
            font.sheet.push_back(value);  // alpha
        }
    }
    return true;
}

bool MakeGlfFont(const std::string& ttfPath, const std::string& outPath,
                 const GlfRasterOptions& options, std::string* error) {
    GlfFontData font;
    if (!RasteriseGlf(ttfPath, options, font, error)) return false;
    std::error_code ignored;
    std::filesystem::path parent = std::filesystem::path(outPath).parent_path();
    // A bare file name has no parent to create. The error is dropped because a missing directory
    // makes the open below fail anyway.
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    std::ofstream out(outPath, std::ios::binary);
    std::string bytes = EncodeGlf(font);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test makes errors from the final flush show up in the stream state.
    out.close();
    if (!out) return Fail(error, "glf: cannot write " + outPath);
    return true;
}
