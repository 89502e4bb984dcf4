// JPEG decoding through the libjpeg 6b interface, into RGB rows top row first.
#pragma once

#include <cstdint>
#include <vector>

struct JpegImage {
    int rowBytes = 0;             // width * 3
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // R, G, B; the first decoded scanline first
};

constexpr int kJpegMaxSide = 8192;

// Decodes a JPEG file. Grey-scale and four-component (CMYK or YCCK) files are converted
// to RGB. A file that cannot be opened is fatal ("cant open %s!"); one that libjpeg
// cannot decode, or larger than 8192 x 8192, is fatal with a message naming the file.
JpegImage DecodeJPEG(const char* path);
