// Targa writer for test fixtures and the content builder: uncompressed true colour
// (type 2), 24 or 32 bits, bottom-up (origin bit clear), the way the reader expects.
//
// Pixels are tightly packed R, G, B (, A) rows, top row first; the file stores B, G, R
// (, A) with the bottom row first.
#pragma once

#include <cstdint>
#include <string>

namespace formats {

// The file's bytes; empty for a depth other than 24 or 32 or a side outside 1..65535.
std::string EncodeTGA(int width, int height, const uint8_t* pixelsTopRowFirst, int bitsPerPixel);

bool WriteTGA(const std::string& path, int width, int height, const uint8_t* pixelsTopRowFirst,
              int bitsPerPixel);

}  // namespace formats
