// Bitmap-font library: loads a ".bf" font from an open file and draws strings with it
// as textured quads through the render layer. The timed text blocks use it.
//
// ".bf" format, version 1, every number little-endian:
//   header (24 bytes)
//     0  char[4] magic "BFNT"
//     4  u16     version (1)
//     6  u16     header size in bytes (24)
//     8  u16     first character code (>= 32)
//    10  u16     glyph count (first + count <= 127: printable ASCII at most)
//    12  u16     atlas width in pixels (power of two, <= 4096)
//    14  u16     atlas height in pixels (power of two, <= 4096)
//    16  u16     pixels per em of the rasterised glyphs (1..512)
//    18  u16     glyph units per em (1..1000): the size of the em when drawn
//    20  u32     reserved, 0
//   glyph records (16 bytes each, one per character from first on)
//     0  i32     advance in 1/64 pixel
//     4  i16     left bearing in pixels (pen position to the bitmap's left edge)
//     6  i16     top bearing in pixels (baseline up to the bitmap's top edge)
//     8  u16     bitmap width in pixels
//    10  u16     bitmap height in pixels
//    12  u16     atlas x of the bitmap's left edge
//    14  u16     atlas y of the bitmap's top edge
//   atlas: width x height bytes of 8-bit coverage, top row first.
// The file must be exactly this long. Any field out of range refuses the font.
#pragma once

#include <cstdint>
#include <cstdio>

namespace driftmark {

namespace bf {
constexpr char kMagic[4] = {'B', 'F', 'N', 'T'};
constexpr uint16_t kVersion = 1;
constexpr int kHeaderSize = 24;
constexpr int kGlyphRecordSize = 16;
constexpr int kFirstPrintable = 32;
constexpr int kEndPrintable = 127;   // one past '~'
constexpr int kMaxAtlasSide = 4096;
constexpr int kMaxPixelsPerEm = 512;
constexpr int kMaxUnitsPerEm = 1000;
}  // namespace bf

struct BFLFont;  // opaque: metrics, atlas and its texture

// Reads a whole font from the current position of file to its end. Returns null and
// records the reason (BFL_GetError) when the file is not a valid ".bf" font. Needs no
// GL context: the atlas is uploaded on the first draw.
BFLFont* BFL_LoadFont(FILE* file);

// Frees a font from BFL_LoadFont and, when a context is current, its texture (a
// context that is gone took its textures with it). A null font is ignored.
void BFL_FreeFont(BFLFont* font);

// Why the last BFL_LoadFont refused its file ("" after a successful load).
const char* BFL_GetError();

// Draws text (at most length bytes, stopping at a zero byte) with its baseline starting
// at the origin of the current model-view matrix, one glyph unit per model unit, in the
// current colour modulated by the glyph coverage (alpha and colour both). Characters
// outside the font advance by a space. A null font draws nothing. GL state is restored
// on return.
void BFL_DrawString(BFLFont* font, const char* text, int length);

// Width of text in glyph units, as BFL_DrawString would advance; 0 for a null font.
float BFL_StringWidth(const BFLFont* font, const char* text, int length);

}  // namespace driftmark
