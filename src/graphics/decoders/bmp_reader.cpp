// Windows-bitmap reader. The file header, then one of the info headers (OS/2 core of
// 12 bytes, or Windows info of 40 bytes and its longer versions), an optional palette
// or bit-field masks, and the pixel rows padded to four bytes.
#include "graphics/decoders/bmp_reader.h"

#include "platform/file_system.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace driftmark {

namespace {

// Decoding runs in a fixed order: ReadHeader brings the header variants into one Header,
// CheckHeader bounds its size and depth, ReadPalette loads the colours of depths up to 8 bits, and
// DecodeBMP converts the pixels row by row. Later steps shift, divide and allocate with values the
// earlier ones have limited, so the order matters. Failures go through Fail, which stores a reason
// if the caller gave a string and returns false. ReadBMPFile adds the file access and passes the
// bytes to DecodeBMP.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One colour channel given by a contiguous bit mask, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    // For the mask 0x03E0 shift becomes 5 and max 31. The early return matters: with a zero mask
    // the search for the lowest set bit would never end.
    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1u)) ++shift;
        max = m >> shift;
    }
    uint8_t Extract(uint32_t value) const {
        if (!max) return 0;
        uint64_t v = (value & mask) >> shift;
        // Adding max / 2 rounds to nearest: with max 31, the value 16 gives (4080 + 15) / 31 = 132
        // and 31 gives 255. The 64-bit v keeps v * 255 from overflowing for wide masks.
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

struct Header {
    // 64 bits wide, so that the most negative 32-bit height can still be negated.
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored top row first
    int bits = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    size_t paletteOffset = 0;
    size_t paletteEntrySize = 4;
    uint32_t masks[3] = {0, 0, 0};
    bool hasMasks = false;
};

bool Fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

bool ReadHeader(const uint8_t* data, size_t size, Header* h, std::string* error) {
    // The size test comes first, so no byte is read from shorter or empty input, and the
    // subtraction two lines on cannot wrap.
    if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
        return Fail(error, "not a bitmap");
    uint32_t infoSize = U32(data + kFileHeaderSize);
    const uint8_t* info = data + kFileHeaderSize;
    if (infoSize > size - kFileHeaderSize) return Fail(error, "truncated header");
    if (infoSize == kCoreHeaderSize) {
        // The core header's sizes are unsigned 16-bit numbers, so its rows always count as
        // bottom-up.
        h->width = U16(info + 4);
        h->height = U16(info + 6);
        h->bits = U16(info + 10);
        h->paletteEntrySize = 3;
    } else if (infoSize >= kInfoHeaderSize) {
        h->width = static_cast<int32_t>(U32(info + 4));
        // The cast brings back the sign: the bytes FE FF FF FF mean -2, two rows stored top row
        // first.
        h->height = static_cast<int32_t>(U32(info + 8));
        h->bits = U16(info + 14);
        h->compression = U32(info + 16);
        h->colorsUsed = U32(info + 32);
    } else {
        return Fail(error, "unknown info header");
    }
    // For a 40-byte header the palette starts at 54, or at 66 when separate masks come in between.
    h->paletteOffset = kFileHeaderSize + infoSize;
    if (h->compression == kBitFields) {
        // The masks follow a 40-byte header, and are part of the longer ones.
        size_t at = kFileHeaderSize + kInfoHeaderSize;
        if (at + 12 > size) return Fail(error, "truncated bit-field masks");
        for (int i = 0; i < 3; ++i) h->masks[i] = U32(data + at + 4 * i);
        h->hasMasks = true;
        if (infoSize == kInfoHeaderSize) h->paletteOffset += 12;
    } else if (h->compression != kRgb) {
        return Fail(error, "compressed bitmaps are not supported");
    }
    return true;
}

bool CheckHeader(const Header& h, std::string* error) {
    int64_t rows = h.height < 0 ? -h.height : h.height;
    if (h.width <= 0 || rows == 0) return Fail(error, "empty image");
    if (h.width > kBmpMaxSide || rows > kBmpMaxSide) return Fail(error, "image too large");
    switch (h.bits) {
    case 1: case 4: case 8: case 24:
        // Only the 16 and 32-bit path of ConvertRow uses masks.
        if (h.hasMasks) return Fail(error, "bit-field masks need 16 or 32 bits");
        return true;
    case 16: case 32:
        return true;
    default:
        return Fail(error, "unsupported bit depth");
    }
}

bool ReadPalette(const uint8_t* data, size_t size, const Header& h, uint64_t pixelOffset,
                 std::vector<uint8_t>* palette, std::string* error) {
    size_t capacity = size_t{1} << h.bits;
    // A count of 0 stands for the full palette, and a larger one is cut to what the depth can
    // index: 300 entries at 8 bits become 256.
    size_t count = h.colorsUsed ? h.colorsUsed : capacity;
    if (count > capacity) count = capacity;
    // Writers that leave the count at 0 may still store a shorter palette than the depth
    // allows: it ends where the pixels begin.
    if (!h.colorsUsed && pixelOffset > h.paletteOffset &&
        (pixelOffset - h.paletteOffset) / h.paletteEntrySize < count)
        count = static_cast<size_t>((pixelOffset - h.paletteOffset) / h.paletteEntrySize);
    // The offset is tested first because size - h.paletteOffset would wrap if it lay past the end.
    if (h.paletteOffset > size || count * h.paletteEntrySize > size - h.paletteOffset)
        return Fail(error, "truncated palette");
    palette->resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + h.paletteOffset + i * h.paletteEntrySize;
        (*palette)[i * 3 + 0] = entry[2];
        (*palette)[i * 3 + 1] = entry[1];
        (*palette)[i * 3 + 2] = entry[0];
    }
    return true;
}

// Converts one stored row into RGB; false when a palette index is out of range.
bool ConvertRow(const uint8_t* src, const Header& h, const std::vector<uint8_t>& palette,
                const Channel* channels, uint8_t* out) {
    size_t colors = palette.size() / 3;
    for (int64_t x = 0; x < h.width; ++x, out += 3) {
        if (h.bits <= 8) {
            int perByte = 8 / h.bits;
            // The leftmost pixel sits in the highest bits: at 4 bits per pixel x = 0 shifts by 4
            // and x = 1 by 0; at 1 bit x = 0 shifts by 7.
            int shift = 8 - h.bits * (1 + static_cast<int>(x % perByte));
            size_t index = (src[x / perByte] >> shift) & ((1u << h.bits) - 1);
            // A palette may be shorter than the depth allows, so an index can fit its bits and
            // still have no colour.
            if (index >= colors) return false;
            out[0] = palette[index * 3];
            out[1] = palette[index * 3 + 1];
            out[2] = palette[index * 3 + 2];
        } else if (h.bits == 24) {
            out[0] = src[x * 3 + 2];
            out[1] = src[x * 3 + 1];
            out[2] = src[x * 3];
        } else {
            uint32_t v = h.bits == 16 ? U16(src + x * 2) : U32(src + x * 4);
            for (int c = 0; c < 3; ++c) out[c] = channels[c].Extract(v);
        }
    }
    return true;
}

}  // namespace

bool DecodeBMP(const uint8_t* data, size_t size, BmpImage* image, std::string* error) {
    Header h;
    // CheckHeader must pass before anything below: it limits the depth that ReadPalette shifts by
    // and the sides that the stride and the allocation are computed from.
    if (!ReadHeader(data, size, &h, error) || !CheckHeader(h, error)) return false;

    uint64_t pixelOffset = U32(data + 10);
    std::vector<uint8_t> palette;
    if (h.bits <= 8 && !ReadPalette(data, size, h, pixelOffset, &palette, error)) return false;
    if (!h.hasMasks) {
        // Without masks 16 bits are 5-5-5 and 32 bits are B, G, R, unused.
        h.masks[0] = h.bits == 16 ? 0x7C00u : 0x00FF0000u;
        h.masks[1] = h.bits == 16 ? 0x03E0u : 0x0000FF00u;
        h.masks[2] = h.bits == 16 ? 0x001Fu : 0x000000FFu;
    }
    const Channel channels[3] = {Channel(h.masks[0]), Channel(h.masks[1]), Channel(h.masks[2])};

    bool topDown = h.height < 0;
    int64_t rows = topDown ? -h.height : h.height;
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, 16 bytes.
    uint64_t stride = (static_cast<uint64_t>(h.width) * h.bits + 31) / 32 * 4;
    if (pixelOffset > size || stride * rows > size - pixelOffset)
        return Fail(error, "pixel data runs past the end of the file");

    // The image is first written here, so an earlier failure leaves the caller's image as it was.
    image->width = static_cast<int>(h.width);
    image->height = static_cast<int>(rows);
    image->rgb.assign(static_cast<size_t>(h.width) * 3 * rows, 0);
    for (int64_t r = 0; r < rows; ++r) {
        // The output has its bottom row first, so top-down files are flipped: of 3 rows, stored
        // row 0 goes to output row 2.
        int64_t outRow = topDown ? rows - 1 - r : r;
        const uint8_t* src = data + pixelOffset + r * stride;
        uint8_t* out = image->rgb.data() + outRow * h.width * 3;
        if (!ConvertRow(src, h, palette, channels, out)) {
            // Drops the rows converted so far; width and height keep the values already set.
            image->rgb.clear();
            return Fail(error, "palette index out of range");
        }
    }
    return true;
}

bool ReadBMPFile(const char* path, BmpImage* image, std::string* error) {
    std::ifstream in(PlatformFindFileAnyCase(path), std::ios::binary);
    if (!in) return Fail(error, "cannot open file");
    // The largest bitmap accepted is 8192 x 8192 x 32 bits plus headers; a file far
    // beyond that is not read into memory.
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    constexpr std::streamoff kMaxFile = std::streamoff{kBmpMaxSide} * kBmpMaxSide * 4 + (1 << 20);
    // tellg gives -1 on failure, which is refused here before it could become a huge vector size.
    if (length < 0 || length > kMaxFile) return Fail(error, "file too large");
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return Fail(error, "read error");
    return DecodeBMP(bytes.data(), bytes.size(), image, error);
}

}  // namespace driftmark
