// Texture font: ".glf" reading with every size checked against the file before use,
// sheet upload, and string drawing as one textured quad per character.
#include "timeline/glf_font.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/log.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "graphics/render/textures.h"
#include "platform/file_system.h"

namespace driftmark {

namespace {

// Load uses the four integers at bytes 4 to 19 of the header; bytes 0 to 3 and 20 to 23 are read
// but ignored.
constexpr long kHeaderSize = 24;
// Six 4-byte floats a glyph.
constexpr long kGlyphRecordSize = 24;

// The font DrawString uses; set by Begin, cleared by End.
const GlfFont* currentFont = nullptr;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Builds the value low byte first, whatever the machine's own byte order: 20 01 00 00 in hex gives
// 0x120, or 288. The memcpy keeps the bit pattern, so negative numbers survive.
int32_t ReadInt32(const unsigned char* bytes) {
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

float ReadFloat(const unsigned char* bytes) {
    int32_t bits = ReadInt32(bytes);
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// Returns -1 on a failed seek, which the caller's header size test then rejects. It leaves the
// file at its start, where the header read must begin.
long FileLength(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    long length = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return length;
}

// True when the header describes a font this program can hold and the file is long
// enough for its glyph table and sheet.
bool HeaderFits(const GlfFont& font, long fileLength) {
    if (font.textureWidth < 1 || font.textureWidth > kGlfMaxSheetSize) return false;
    if (font.textureHeight < 1 || font.textureHeight > kGlfMaxSheetSize) return false;
    // Both ends of the range are bounded before the subtraction below, and the order test after
    // this makes the glyph count at least 1.
    if (font.firstChar < kGlfMinChar || font.lastChar > kGlfMaxChar) return false;
    if (font.firstChar > font.lastChar) return false;
    long glyphCount = font.lastChar - font.firstChar + 1;
    // Two bytes a texel, luminance and alpha. For a 256 x 256 sheet with characters 32 to 126, the
    // file needs 24 + 95 * 24 + 131072 = 133376 bytes; a longer file also passes.
    long sheetBytes = static_cast<long>(font.textureWidth) * font.textureHeight * 2;
    return kHeaderSize + glyphCount * kGlyphRecordSize + sheetBytes <= fileLength;
}

void UploadSheet(uint32_t name, int width, int height, const unsigned char* texels) {
    render::BindTexture(name);
    render::SetSampler({render::Filter::Linear, render::Filter::Linear, render::Wrap::Clamp, render::Wrap::Clamp});
    // The unit's environment, not the texture's: left set for what draws next.
    render::SetTextureEnv(render::TextureEnv::Modulate);
    render::UploadLevel(0, render::TexelFormat::LuminanceAlpha, width, height, texels);
}

}  // namespace

// The old glyphs go first, so after any failure the font is empty and Begin ignores it. The sheet
// is uploaded only once the whole file has been read.
bool GlfFont::Load(const char* path, uint32_t name) {
    glyphs.clear();
    textureName = name;
    File file(std::fopen(PlatformFindFileAnyCase(path).c_str(), "rb"));
    if (!file) return false;
    std::vector<unsigned char> sheet;
    if (!Read(file.get(), path, &sheet)) return false;
    UploadSheet(textureName, textureWidth, textureHeight, sheet.data());
    return true;
}

bool GlfFont::Read(FILE* file, const char* path, std::vector<unsigned char>* sheet) {
    glyphs.clear();
    unsigned char header[kHeaderSize];
    long length = FileLength(file);
    bool headerRead = length >= kHeaderSize && std::fread(header, kHeaderSize, 1, file) == 1;
    if (headerRead) {
        // These fields are overwritten before they are checked, so after a bad header they may
        // hold nonsense; the empty glyph table is what marks the font as unusable.
        textureWidth = ReadInt32(header + 4);
        textureHeight = ReadInt32(header + 8);
        firstChar = ReadInt32(header + 12);
        lastChar = ReadInt32(header + 16);
    }
    if (!headerRead || !HeaderFits(*this, length)) {
        LogText("GlfFont->Load: bad font file %s\n", path);
        return false;
    }

    size_t count = static_cast<size_t>(lastChar - firstChar + 1);
    std::vector<unsigned char> records(count * kGlyphRecordSize);
    sheet->resize(static_cast<size_t>(textureWidth) * textureHeight * 2);
    // Each block is read as one item, so a short read returns 0 and counts as failure.
    if (std::fread(records.data(), records.size(), 1, file) != 1 ||
        std::fread(sheet->data(), sheet->size(), 1, file) != 1) {
        LogText("GlfFont->Load: bad font file %s\n", path);
        return false;
    }

    // The table is filled aside and moved in last: glyphs is non-empty only after a complete read.
    std::vector<GlfGlyph> table(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* record = records.data() + i * kGlyphRecordSize;
        table[i] = {ReadFloat(record), ReadFloat(record + 4), ReadFloat(record + 8),
                    ReadFloat(record + 12), ReadFloat(record + 16), ReadFloat(record + 20)};
    }
    glyphs = std::move(table);
    return true;
}

void GlfFont::Free() {
    // Keeps DrawString from using a font whose glyphs are gone.
    if (currentFont == this) currentFont = nullptr;
    glyphs.clear();
    glyphs.shrink_to_fit();
}

// An empty font changes neither the current font nor the bound texture, so after an End,
// DrawString then draws nothing.
void GlfFont::Begin() {
    if (glyphs.empty()) return;
    currentFont = this;
    render::BindTexture(textureName);
}

void GlfFont::End() { currentFont = nullptr; }

void GlfFont::DrawString(const char* text, float x, float y, float z) {
    if (!currentFont || !text) return;
    const GlfFont& font = *currentFont;
    // The flip makes y grow downwards for the quads and stays on the matrix after the return; a
    // second string without a fresh matrix would be flipped back.
    render::Scale(1.0f, -1.0f, 1.0f);
    render::Begin(render::Primitive::Quads);
    for (const char* p = text; *p; ++p) {
        // Bytes from 128 up count as negative: 0xE9 is -23. With firstChar 32, 'A' (65) gives
        // index 33.
        int index = static_cast<signed char>(*p) - font.firstChar;
        // A character outside the font is skipped and takes no width, so the next one closes the
        // gap.
        if (index < 0 || index >= static_cast<int>(font.glyphs.size())) continue;
        const GlfGlyph& g = font.glyphs[static_cast<size_t>(index)];
        render::TexCoord(g.s1, g.t1);
        render::Vertex(x, y, z);
        render::TexCoord(g.s1, g.t2);
        render::Vertex(x, y + g.height, z);
        render::TexCoord(g.s2, g.t2);
        render::Vertex(x + g.width, y + g.height, z);
        render::TexCoord(g.s2, g.t1);
        render::Vertex(x + g.width, y, z);
        x += g.width;
    }
    render::End();
}

}  // namespace driftmark
