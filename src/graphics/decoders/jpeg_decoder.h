// JPEG decoding through the libjpeg 6b interface, into RGB rows top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace driftmark {

struct JpegImage {
    int rowBytes = 0;             // width * 3
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // R, G, B; the first decoded scanline first
};

constexpr int kJpegMaxSide = 8192;
constexpr uint64_t kJpegMaxPixels = uint64_t(4096) * 4096;

// Decodes JPEG bytes held in memory. Grey-scale and four-component (CMYK or YCCK)
// files are converted to RGB. False, with the reason in *error, when libjpeg cannot
// decode them or the work they ask for is out of bounds: a side above 8192, more
// pixels than kJpegMaxPixels, more than a million pixels with over 1024 per byte of
// file, or more scans than the picture's size allows (at most 100).
bool DecodeJpegMemory(const uint8_t* data, size_t size, JpegImage* image, std::string* error);

// Reads and decodes a JPEG file. False, with the reason in *error (when given), when the
// file cannot be opened or decoded; never fatal.
bool ReadJPEGFile(const char* path, JpegImage* image, std::string* error);

// Decodes a JPEG file through DecodeJpegMemory. A file that cannot be opened is fatal
// ("cant open %s!"); one that cannot be decoded is fatal ("cant decode %s!") with the
// file's name and the reason.
JpegImage DecodeJPEG(const char* path);

}  // namespace driftmark
