// Windows-bitmap writer for test fixtures and the content builder.
//
// Pixels are given as tightly packed 8-bit R, G, B rows, top row first (the way an
// image is drawn). The file is uncompressed:
// - 24 bits: the usual bottom-up bitmap (what the sky-box faces use);
// - 1, 4, 8 bits: palettised, the palette made from the image's distinct colours
//   (fails when there are more than 2^bits of them);
// - 16 bits: 5-5-5, low bits of each channel dropped; 32 bits: B, G, R, 0.
// topDown writes a negative height and the rows top row first.
#pragma once

#include <cstdint>
#include <string>

namespace formats {

// The file's bytes; empty when the depth is unsupported or the palette overflows.
std::string EncodeBMP(int width, int height, const uint8_t* rgbTopRowFirst, int bitsPerPixel = 24,
                      bool topDown = false);

// Writes a 24-bit bottom-up bitmap; false on failure.
bool WriteBMP(const std::string& path, int width, int height, const uint8_t* rgbTopRowFirst);

}  // namespace formats
