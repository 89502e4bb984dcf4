// JPEG writer for test fixtures and the content builder, through libjpeg.
//
// Pixels are tightly packed rows, top row first (the first row written is the top of
// the picture, which the reader puts at t = 0). components:
// - 3: R, G, B (the normal case, stored as YCbCr);
// - 1: grey;
// - 4: C, M, Y, K in the Adobe convention (each byte 255 - ink), as Photoshop writes.
// quality is libjpeg's 1..100 scale.
#pragma once

#include <cstdint>
#include <string>

namespace formats {

// Coding variants beyond libjpeg's defaults (baseline Huffman, 2 x 2 chroma), for test
// files and fuzz seeds: every kind of file a reader may be handed.
struct JpegCoding {
    bool progressive = false;  // libjpeg's standard progressive scan script
    bool arithmetic = false;   // arithmetic instead of Huffman coding
    int restartRows = 0;       // a restart marker every this many MCU rows (0: none)
    bool fullChroma = false;   // no chroma subsampling
};

// The file's bytes; empty on bad arguments or an encoder error.
std::string EncodeJPEG(int width, int height, const uint8_t* pixelsTopRowFirst, int quality,
                       int components = 3, const JpegCoding& coding = {});

bool WriteJPEG(const std::string& path, int width, int height, const uint8_t* rgbTopRowFirst,
               int quality);

}  // namespace formats
