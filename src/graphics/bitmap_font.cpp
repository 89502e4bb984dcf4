// Bitmap-font library: the ".bf" reader (every field checked against the file's length
// and the format's caps before use) and the quad renderer.
#include "graphics/bitmap_font.h"

#include "graphics/render/immediate.h"
#include "graphics/render/state.h"
#include "graphics/render/textures.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace driftmark {

// Turns the bytes of a font file into glyph metrics and a coverage atlas, then measures and draws
// strings with them. BFL_LoadFont checks the header, then the total length, then each glyph
// record, and hands out a font only when everything passed; a refusal leaves its reason in
// lastError. Drawing finds bitmaps through Glyph and moves the pen through Advance, which
// BFL_StringWidth shares, so measured and drawn widths agree. Metrics stay in atlas pixels until
// unitsPerPixel scales them to glyph units. The texture is made by the first BFL_DrawString that
// has something to draw.
struct BFLGlyph {
    float advance;     // pixels
    int left, top;     // bearings, pixels
    int width, height;
    int atlasX, atlasY;
};

// glyphs[i] describes character firstChar + i. BFL_LoadFont fills in everything except texture; a
// texture of 0 means the atlas has not been uploaded yet.
struct BFLFont {
    int firstChar = bf::kFirstPrintable;
    std::vector<BFLGlyph> glyphs;
    int atlasWidth = 0;
    int atlasHeight = 0;
    // Glyph units covered by one atlas pixel: an em of 1000 units rasterised at 50 pixels gives
    // 20.
    float unitsPerPixel = 1.0f;
    std::vector<uint8_t> atlas;
    render::TextureId texture = 0;  // created on the first draw, which has a context
};

namespace {

// One text shared by all fonts. Each load rewrites or clears it, so a pointer from BFL_GetError
// must be used before the next BFL_LoadFont.
std::string lastError;

// The longest valid file: 24 + 95 * 16 + 4096 * 4096 = 16778760 bytes.
constexpr long kMaxFileSize = bf::kHeaderSize +
                              long(bf::kEndPrintable - bf::kFirstPrintable) * bf::kGlyphRecordSize +
                              long(bf::kMaxAtlasSide) * bf::kMaxAtlasSide;

// Reads at most limit + 1 bytes, so an oversized file shows as longer than any valid one.
std::vector<uint8_t> ReadRest(FILE* file, long limit) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    while (long(bytes.size()) <= limit) {
        // The last request shrinks to what is left up to limit + 1; with exactly limit bytes held,
        // it asks for one more, which tells a full-size file from a longer one.
        size_t want = std::min<size_t>(sizeof(chunk), size_t(limit + 1 - long(bytes.size())));
        size_t got = std::fread(chunk, 1, want, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read ends the loop for end of file and read error alike; the exact length test
        // in BFL_LoadFont then decides whether the data is complete.
        if (got < want) break;
    }
    return bytes;
}

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Bearings may be negative: the bytes FB FF read as 65531 and become -5.
int16_t I16(const uint8_t* p) { return int16_t(U16(p)); }
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }

// A power of two shares no bit with its predecessor: 256 & 255 is 0, while 96 & 95 is 64 and is
// refused.
bool PowerOfTwoUpTo(int value, int cap) {
    return value > 0 && value <= cap && (value & (value - 1)) == 0;
}

BFLFont* Refuse(const char* reason) {
    lastError = reason;
    return nullptr;
}

// Checks one glyph record against the atlas and a sane metric range (four ems).
bool ReadGlyph(const uint8_t* p, const BFLFont& font, int pixelsPerEm, BFLGlyph* glyph) {
    int32_t advance = I32(p);
    glyph->left = I16(p + 4);
    glyph->top = I16(p + 6);
    glyph->width = U16(p + 8);
    glyph->height = U16(p + 10);
    glyph->atlasX = U16(p + 12);
    glyph->atlasY = U16(p + 14);
    // At 50 pixels per em the limit is 200 pixels. The advance is stored in 1/64 pixel, hence the
    // factor 64 in its own test.
    int limit = 4 * pixelsPerEm;
    if (advance < 0 || advance > limit * 64) return false;
    if (glyph->left < -limit || glyph->left > limit) return false;
    if (glyph->top < -limit || glyph->top > limit) return false;
    if (glyph->width > limit || glyph->height > limit) return false;
    // Both terms come from 16-bit fields, so the int sum cannot overflow. Passing both atlas tests
    // keeps the texture coordinates in BFL_DrawString within 0..1.
    if (glyph->atlasX + glyph->width > font.atlasWidth) return false;
    if (glyph->atlasY + glyph->height > font.atlasHeight) return false;
    glyph->advance = float(advance) / 64.0f;
    return true;
}

// Null for a character the font does not hold; callers must test for it.
const BFLGlyph* Glyph(const BFLFont* font, unsigned char c) {
    int index = int(c) - font->firstChar;
    if (index < 0 || index >= int(font->glyphs.size())) return nullptr;
    return &font->glyphs[index];
}

// A missing character moves the pen like a space, and by 0 when the font starts after the space
// and has none either.
float Advance(const BFLFont* font, unsigned char c) {
    const BFLGlyph* glyph = Glyph(font, c);
    if (!glyph) glyph = Glyph(font, ' ');
    return glyph ? glyph->advance : 0.0f;
}

void Upload(BFLFont* font) {
    font->texture = render::CreateTexture();
    render::SetSampler({render::Filter::Linear, render::Filter::Linear, render::Wrap::ClampToEdge,
                        render::Wrap::ClampToEdge});
    // Intensity: coverage lands in colour and alpha alike, so the glyphs keep their
    // shape under additive blending as well as under alpha blending.
    render::UploadLevel(0, render::TexelFormat::Intensity, font->atlasWidth, font->atlasHeight,
                        font->atlas.data());
}

}  // namespace

BFLFont* BFL_LoadFont(FILE* file) {
    if (!file) return Refuse("no file");
    std::vector<uint8_t> data = ReadRest(file, kMaxFileSize);
    long size = long(data.size());
    if (size < bf::kHeaderSize) return Refuse("file shorter than the header");
    const uint8_t* h = data.data();
    if (std::memcmp(h, bf::kMagic, 4) != 0) return Refuse("not a .bf font");
    if (U16(h + 4) != bf::kVersion) return Refuse("unsupported version");
    if (U16(h + 6) != bf::kHeaderSize) return Refuse("bad header size");

    // Owned by the unique_ptr until the final release, so every refusal below frees the half-built
    // font.
    auto font = std::make_unique<BFLFont>();
    font->firstChar = U16(h + 8);
    int glyphCount = U16(h + 10);
    font->atlasWidth = U16(h + 12);
    font->atlasHeight = U16(h + 14);
    int pixelsPerEm = U16(h + 16);
    int unitsPerEm = U16(h + 18);
    if (font->firstChar < bf::kFirstPrintable || glyphCount < 1 ||
        font->firstChar + glyphCount > bf::kEndPrintable)
        return Refuse("glyph range outside printable ASCII");
    if (!PowerOfTwoUpTo(font->atlasWidth, bf::kMaxAtlasSide) ||
        !PowerOfTwoUpTo(font->atlasHeight, bf::kMaxAtlasSide))
        return Refuse("atlas size not a power of two up to 4096");
    if (pixelsPerEm < 1 || pixelsPerEm > bf::kMaxPixelsPerEm || unitsPerEm < 1 ||
        unitsPerEm > bf::kMaxUnitsPerEm)
        return Refuse("em size out of range");

    // Both sides are at most 4096 by now, so the product is at most 16777216 and fits even a
    // 32-bit long.
    long atlasBytes = long(font->atlasWidth) * font->atlasHeight;
    long expected = bf::kHeaderSize + long(glyphCount) * bf::kGlyphRecordSize + atlasBytes;
    // This exact match is what makes the record reads and the atlas copy below stay inside data.
    if (size != expected) return Refuse("file length does not match its header");

    font->glyphs.resize(glyphCount);
    for (int i = 0; i < glyphCount; ++i) {
        const uint8_t* record = h + bf::kHeaderSize + i * bf::kGlyphRecordSize;
        if (!ReadGlyph(record, *font, pixelsPerEm, &font->glyphs[i]))
            return Refuse("glyph metrics out of range");
    }
    font->unitsPerPixel = float(unitsPerEm) / float(pixelsPerEm);
    font->atlas.assign(data.end() - atlasBytes, data.end());
    lastError.clear();
    return font.release();
}

void BFL_FreeFont(BFLFont* font) {
    if (!font) return;
    // Texture names belong to a context, so the delete call is made only while one is current.
    if (font->texture && PlatformContextCurrent()) render::DeleteTexture(&font->texture);
    delete font;
}

const char* BFL_GetError() { return lastError.c_str(); }

float BFL_StringWidth(const BFLFont* font, const char* text, int length) {
    if (!font || !text) return 0.0f;
    float pen = 0.0f;
    for (int i = 0; i < length && text[i] != '\0'; ++i)
        pen += Advance(font, static_cast<unsigned char>(text[i]));
    // The sum is in pixels and is scaled once here. It counts advances, not ink, so a trailing
    // space adds to the width.
    return pen * font->unitsPerPixel;
}

void BFL_DrawString(BFLFont* font, const char* text, int length) {
    if (!font || !text || length <= 0) return;
    // The push comes before Upload, so that the sampler and texture changes made there fall inside
    // the push and pop pair too.
    render::PushState();
    if (!font->texture) Upload(font);
    render::Enable(render::Feature::Texture2D);
    render::BindTexture(font->texture);
    render::SetTextureEnv(render::TextureEnv::Modulate);

    const float s = font->unitsPerPixel;
    const float du = 1.0f / float(font->atlasWidth);
    const float dv = 1.0f / float(font->atlasHeight);
    float pen = 0.0f;  // pixels
    render::Begin(render::Primitive::Quads);
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        const BFLGlyph* g = Glyph(font, c);
        if (g && g->width > 0 && g->height > 0) {
            // With 20 units per pixel, the pen at 0, left 2, width 10, top 30 and height 40, the
            // quad spans x 40..240 and y -200..600: the part below 0 hangs under the baseline.
            float x0 = (pen + float(g->left)) * s, x1 = x0 + float(g->width) * s;
            float y1 = float(g->top) * s, y0 = y1 - float(g->height) * s;
            float u0 = float(g->atlasX) * du, u1 = float(g->atlasX + g->width) * du;
            float v0 = float(g->atlasY) * dv, v1 = float(g->atlasY + g->height) * dv;
            // The atlas stores its top row first, so the larger v1 goes with the lower edge y0;
            // swapping them would draw the glyphs upside down.
            render::TexCoord(u0, v1); render::Vertex(x0, y0);
            render::TexCoord(u1, v1); render::Vertex(x1, y0);
            render::TexCoord(u1, v0); render::Vertex(x1, y1);
            render::TexCoord(u0, v0); render::Vertex(x0, y1);
        }
        // Outside the test above, so blank and missing characters still move the pen.
        pen += Advance(font, c);
    }
    render::End();
    render::PopState();
}

}  // namespace driftmark
