// Targa writer: 18-byte header, then the rows bottom row first in B, G, R (, A).
#include "formats/tga_writer.h"

#include <fstream>

namespace formats {

std::string EncodeTGA(int width, int height, const uint8_t* pixels, int bits) {
    // Both sides must fit the header's 16-bit fields.
    if ((bits != 24 && bits != 32) || width <= 0 || height <= 0 || width > 0xFFFF ||
        height > 0xFFFF || !pixels)
        return {};
    std::string out(18, '\0');
    out[2] = 2;  // uncompressed true colour
    // Sides are stored low byte first: a width of 300 becomes 44, then 1.
    out[12] = static_cast<char>(width & 0xFF);
    out[13] = static_cast<char>(width >> 8);
    out[14] = static_cast<char>(height & 0xFF);
    out[15] = static_cast<char>(height >> 8);
    out[16] = static_cast<char>(bits);
    out[17] = bits == 32 ? 8 : 0;  // alpha bits; origin bottom-left
    int bytes = bits / 8;
    for (int r = height - 1; r >= 0; --r) {
        for (int x = 0; x < width; ++x) {
            // size_t keeps the product from overflowing int on large pictures. At width 4 and 24
            // bits, r = 1 and x = 2 give pixel 6, byte 18.
            const uint8_t* p = pixels + (size_t(r) * width + x) * bytes;
            out.push_back(static_cast<char>(p[2]));
            out.push_back(static_cast<char>(p[1]));
            out.push_back(static_cast<char>(p[0]));
            if (bytes == 4) out.push_back(static_cast<char>(p[3]));
        }
    }
    return out;
}

bool WriteTGA(const std::string& path, int width, int height, const uint8_t* pixels, int bits) {
    std::string bytes = EncodeTGA(width, height, pixels, bits);
    // A successful encoding has at least its 18 header bytes, so empty can only mean refused
    // arguments, and no file is opened then.
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace formats
