// Windows-bitmap reader: every common depth (1, 4 and 8-bit palettised, 16, 24 and
// 32-bit with or without bit-field masks, and run-length encoded RLE8 and RLE4),
// bottom-up or top-down, into tightly packed 8-bit RGB rows, bottom row first (the
// layout OpenGL uploads with t = 0 at the bottom).
//
// Files are untrusted: sizes, offsets, the palette, every index and every run are
// checked, and images above 8192 x 8192 are refused. Other compressions (JPEG or PNG
// inside a bitmap, CMYK) are refused, saying which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace driftmark {

struct BmpImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * 3 bytes per row, bottom row first
};

constexpr int kBmpMaxSide = 8192;

// Decodes a bitmap held in memory. False, with a short reason in *error, when the
// bytes are not a bitmap this reader accepts.
bool DecodeBMP(const uint8_t* data, size_t size, BmpImage* image, std::string* error);

// Reads and decodes a bitmap file. False when it cannot be opened or decoded.
bool ReadBMPFile(const char* path, BmpImage* image, std::string* error);

}  // namespace driftmark
