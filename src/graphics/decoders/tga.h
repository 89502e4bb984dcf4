// Targa reader for what image editors write: uncompressed and run-length encoded
// true-colour (15, 16, 24 and 32 bits), greyscale (8 bits, and 16 bits of grey and
// alpha) and colour-mapped pictures (8 or 16-bit indices into a map of 15, 16, 24 or
// 32-bit entries, from the map's first-entry index on), with or without an ID field,
// stored from any corner. Pixels come out bottom row first, left to right, whatever
// corner the file starts from: the order OpenGL uploads with t = 0 at the bottom, and
// the order of the usual bottom-up 24-bit file.
//
// Files are untrusted: every size, count and index is checked, a side above 8192 is
// refused, and a refusal says why.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace driftmark {

struct TgaImage {
    bool sizeRead = false;  // the width/height fields were read (even if then refused)
    int width = 0;
    int height = 0;
    // 4 (R, G, B, A) where the file has alpha: 32-bit pixels or map entries, grey with
    // alpha, 16-bit pixels whose attribute bit is declared and used; 3 (R, G, B) else.
    int bytesPerPixel = 0;
    std::vector<uint8_t> pixels;  // bottom row first, left to right
};

constexpr int kTgaMaxSide = 8192;

// Reads from the current position of an open file. True when the pixels were read;
// false, with a short reason in *error (when given), when the file is not a Targa
// file this reader accepts.
bool ReadTGA(FILE* file, TgaImage* image, std::string* error = nullptr);

}  // namespace driftmark
