// Windows-bitmap writer: file header, 40-byte info header, palette, padded rows.
#include "formats/bmp_writer.h"

#include <fstream>
#include <map>
#include <vector>

namespace formats {
namespace {

// Turns an RGB image into a complete bitmap file in memory, writing the low byte of each number
// first. Palettised depths need a first pass over the pixels to collect the colours, because the
// palette size decides where the pixel data starts. The rows are then packed one at a time through
// a single reused buffer.
void Put16(std::string* out, uint32_t v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Packs a colour as 0xRRGGBB, so 255, 128, 0 gives 0xFF8000 and the map sorts by red, then green,
// then blue.
uint32_t Key(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

}  // namespace

std::string EncodeBMP(int width, int height, const uint8_t* rgb, int bits, bool topDown) {
    if (width <= 0 || height <= 0 || !rgb) return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};

    std::map<uint32_t, uint32_t> palette;  // colour -> index
    if (bits <= 8) {
        // Duplicate colours are ignored by emplace; real indices are given only once the set is
        // complete, in sorted order.
        for (size_t i = 0; i < size_t(width) * height; ++i)
            palette.emplace(Key(rgb + i * 3), 0);
        if (palette.size() > (size_t{1} << bits)) return {};
        uint32_t next = 0;
        for (auto& entry : palette) entry.second = next++;
    }

    // Rows are padded to 4 bytes: 3 pixels at 24 bits need 9 bytes, and (72 + 31) / 32 * 4 gives
    // 12.
    size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    size_t paletteBytes = palette.size() * 4;
    size_t offset = 14 + 40 + paletteBytes;
    std::string out;
    out += "BM";
    Put32(&out, static_cast<uint32_t>(offset + stride * height));
    Put32(&out, 0);
    Put32(&out, static_cast<uint32_t>(offset));
    Put32(&out, 40);
    Put32(&out, static_cast<uint32_t>(width));
    Put32(&out, static_cast<uint32_t>(topDown ? -height : height));
    Put16(&out, 1);
    Put16(&out, static_cast<uint32_t>(bits));
    Put32(&out, 0);  // uncompressed
    Put32(&out, static_cast<uint32_t>(stride * height));
    Put32(&out, 2835);  // 72 dpi
    Put32(&out, 2835);
    Put32(&out, static_cast<uint32_t>(palette.size()));
    Put32(&out, 0);
    // Walks the map in the same order that numbered the indices, so each entry lands at its own
    // index.
    for (const auto& entry : palette) {
        out.push_back(static_cast<char>(entry.first & 0xFF));
        out.push_back(static_cast<char>((entry.first >> 8) & 0xFF));
        out.push_back(static_cast<char>((entry.first >> 16) & 0xFF));
        out.push_back(0);
    }

    std::vector<uint8_t> row(stride);
    for (int r = 0; r < height; ++r) {
        int source = topDown ? r : height - 1 - r;
        // Needed because the palettised case ORs bits into the row, and because padding and the
        // fourth byte at 32 bits are never written.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgb + (size_t(source) * width + x) * 3;
            if (bits <= 8) {
                uint32_t index = palette[Key(p)];
                int perByte = 8 / bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0.
                row[x / perByte] |= static_cast<uint8_t>(index << (8 - bits * (1 + x % perByte)));
            } else if (bits == 16) {
                // For example, 255, 128, 0 becomes 31, 16, 0, packed as 0x7E00 and stored as 00
                // 7E.
                uint32_t v = uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | (p[2] >> 3);
                row[x * 2] = v & 0xFF;
                row[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
            } else {
                size_t at = size_t(x) * (bits / 8);
                row[at] = p[2];
                row[at + 1] = p[1];
                row[at + 2] = p[0];
            }
        }
        out.append(reinterpret_cast<const char*>(row.data()), row.size());
    }
    return out;
}

bool WriteBMP(const std::string& path, int width, int height, const uint8_t* rgb) {
    std::string bytes = EncodeBMP(width, height, rgb, 24, false);
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open ignores the write and stays failed, so this one test covers
    // both cases.
    return static_cast<bool>(file);
}

}  // namespace formats
