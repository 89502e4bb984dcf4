// Targa reader for uncompressed 24- and 32-bit true-colour files, the only kind the
// show uses. Anything else (run-length encoded, colour-mapped, 16-bit, an image ID
// field, a short file, a side above 8192) is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace driftmark {

struct TgaImage {
    bool sizeRead = false;  // the width/height fields were read (even if then refused)
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;       // 3 or 4
    std::vector<uint8_t> pixels; // rows in file order, each pixel R, G, B (, A)
};

constexpr int kTgaMaxSide = 8192;

// Reads from the current position of an open file. True when the pixels were read;
// their first and third bytes are swapped from the file's B, G, R order. The image
// descriptor's origin bit is not honoured: rows stay in file order.
bool ReadTGA(FILE* file, TgaImage* image);

}  // namespace driftmark
