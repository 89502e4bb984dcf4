// Mipmap chains built on the CPU, level for level the ones gluBuild2DMipmaps makes
// (a 2 x 2 box rounded to nearest; once a side is 1, pairs averaged and rounded down),
// but in a fraction of GLU's time. The driver's own generator rounds differently and
// brightens the small levels by up to 3, which shows in minified textures.
//
// Nothing here touches GL: chains can be built on any thread and uploaded later.
#pragma once

#include <cstdint>
#include <vector>

namespace driftmark {

// The next level of a width x height image of `components` bytes per pixel: each side
// halved (a side of 1 stays 1). Both sides must be powers of two.
std::vector<uint8_t> HalveImage(const uint8_t* pixels, int width, int height, int components);

struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // tightly packed rows
};

// Every level of one texture, the full-size level first and a 1 x 1 level last.
struct MipChain {
    int components = 3;  // bytes per pixel: 3 (RGB) or 4 (RGBA)
    std::vector<MipLevel> levels;
};

// The chain gluBuild2DMipmaps would upload for a width x height image: a side that is
// not a power of two is first resampled (bilinear) to the nearest power of two, ties
// upwards, then halved while it exceeds maxSide (no limit when maxSide <= 0); then each
// level is the half of the one before.
MipChain BuildMipChain(std::vector<uint8_t> pixels, int width, int height, int components,
                       int maxSide);

}  // namespace driftmark
