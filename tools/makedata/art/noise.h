// Deterministic noise for generated art: gradient noise, fractal sums (fBm), ridged
// fractals and cellular (Worley) noise. The 2D forms tile: lattice coordinates wrap at
// an integer period, so a texture sampled over [0, period) repeats without a seam.
// Every function is a pure function of its arguments and seed.
#pragma once

#include <cstdint>

namespace art {

uint32_t Hash(int x, int y, int z, uint32_t seed);
float HashUnit(int x, int y, int z, uint32_t seed);  // in [0, 1)

// Gradient noise in about [-1, 1], tiling with period p (in lattice cells) on x and y.
float Noise2(float x, float y, int period, uint32_t seed);

// Sum of `octaves` layers of Noise2, each twice the frequency and half the amplitude of
// the one before; normalised to about [-1, 1]. Tiles with `period`.
float Fbm2(float x, float y, int period, int octaves, uint32_t seed);

// Ridged fractal in [0, 1]: sharp crests where the noise crosses zero.
float Ridged2(float x, float y, int period, int octaves, uint32_t seed);

struct Cell {
    float f1 = 0;    // distance to the nearest feature point
    float f2 = 0;    // distance to the second nearest
    uint32_t id = 0; // hash of the nearest point's cell
};

// Worley noise with one jittered point per lattice cell, tiling with `period`.
Cell Cellular2(float x, float y, int period, uint32_t seed);

// Gradient noise in 3D (no tiling), for sky domes evaluated over directions.
float Noise3(float x, float y, float z, uint32_t seed);
float Fbm3(float x, float y, float z, int octaves, uint32_t seed);

float Smoothstep(float edge0, float edge1, float x);
float Clamp01(float x);

}  // namespace art
