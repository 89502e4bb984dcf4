// Picture files written by the program itself: PNG frames of a capture and JPEG stills.
//
// Pixels are tight RGB rows, top row first (as they appear on screen; a GL read-back
// must be flipped before it comes here).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace driftmark {

// Writes a PNG file. Fast zlib settings: a capture writes thousands of them. False
// with a reason on a write or encoder error.
bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgb,
                  std::string* error);

// Compresses a PNG into `bytes` with the same settings, for writing later (the
// capture compresses frames side by side and writes them in order). Thread-safe.
bool EncodePng(int width, int height, const uint8_t* rgb, std::vector<uint8_t>* bytes, std::string* error);

// Writes `bytes` as the whole of a new file, checked up to its close (a full disk is
// an error, not a short file: what was written goes). False with a reason that names
// the file.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Writes a baseline JPEG file at libjpeg quality 1..100. False with a reason.
bool WriteJpegFile(const std::string& path, int width, int height, const uint8_t* rgb,
                   int quality, std::string* error);

}  // namespace driftmark
