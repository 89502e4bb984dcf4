// Picture files written by the program itself: PNG frames of a capture and JPEG stills.
//
// Pixels are tight RGB rows, top row first (as they appear on screen; a GL read-back
// must be flipped before it comes here).
#pragma once

#include <cstdint>
#include <string>

namespace driftmark {

// Writes a PNG file. Fast zlib settings: a capture writes thousands of them. False
// with a reason on a write or encoder error.
bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgb,
                  std::string* error);

// Writes a baseline JPEG file at libjpeg quality 1..100. False with a reason.
bool WriteJpegFile(const std::string& path, int width, int height, const uint8_t* rgb,
                   int quality, std::string* error);

}  // namespace driftmark
