// The start-up dialog's title picture: 200 x 100 pixels, 24-bit, the word "driftmark"
// as a logo on a dark ground, drawn in code.
#pragma once

#include <cstdint>
#include <vector>

namespace driftmark {

constexpr int kTitlePictureWidth = 200;
constexpr int kTitlePictureHeight = 100;

// RGB pixels, top row first, kTitlePictureWidth x kTitlePictureHeight.
std::vector<uint8_t> MakeTitlePicture();

}  // namespace driftmark
