// Mipmap chains built on the CPU, level for level the ones gluBuild2DMipmaps makes
// (a 2 x 2 box rounded to nearest; once a side is 1, pairs averaged and rounded down),
// but in a fraction of GLU's time. The driver's own generator rounds differently and
// brightens the small levels by up to 3, which shows in minified textures.
#pragma once

#include <cstdint>
#include <vector>

// The next level of a width x height image of `components` bytes per pixel: each side
// halved (a side of 1 stays 1). Both sides must be powers of two.
std::vector<uint8_t> HalveImage(const uint8_t* pixels, int width, int height, int components);
