// Gradient, fractal and cellular noise on an integer lattice hashed with a fixed seed.
#include "art/noise.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// A period of zero or less turns wrapping off, which EnvMapPicture relies on. Otherwise negative
// indices fold too: -1 with period 8 gives 7.
int WrapIndex(int i, int period) { return period > 0 ? ((i % period) + period) % period : i; }

// This quintic has zero first and second derivatives at 0 and 1, so neighbouring lattice cells
// join without a visible crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// The hash picks an angle, and the result is the dot product of that unit vector with the offset
// from the lattice point. It is therefore zero at the point itself.
float Gradient2(int ix, int iy, float dx, float dy, uint32_t seed) {
    const float angle = HashUnit(ix, iy, 0, seed) * 6.2831853f;
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

float Gradient3(int ix, int iy, int iz, float dx, float dy, float dz, uint32_t seed) {
    // Twelve cube-edge directions, as classic improved noise uses.
    static const float g[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                   {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                   {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
    const float* v = g[Hash(ix, iy, iz, seed) % 12];
    return v[0] * dx + v[1] * dy + v[2] * dz;
}

}  // namespace

// The rotations between coordinates make their order matter, so (1, 2) and (2, 1) hash
// differently. The closing shifts and multiplies spread the high bits down to the low ones, which
// callers use through %. Changing a constant here changes every texture built on it.
uint32_t Hash(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE35u;
    h = (h << 11) | (h >> 21);
    h ^= uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float HashUnit(int x, int y, int z, uint32_t seed) {
    // Only the top 24 bits are kept because a float holds them exactly. All 32 bits could round up
    // to 1.0 and break the half-open range.
    return float(Hash(x, y, z, seed) >> 8) / float(1u << 24);
}

float Noise2(float x, float y, int period, uint32_t seed) {
    // floor is needed because a plain cast rounds towards zero: -0.3 must fall in cell -1 with
    // fraction 0.7.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto g = [&](int dx, int dy) {
        return Gradient2(WrapIndex(x0 + dx, period), WrapIndex(y0 + dy, period), fx - dx, fy - dy,
                         seed);
    };
    const float u = Fade(fx), v = Fade(fy);
    const float a = g(0, 0) + (g(1, 0) - g(0, 0)) * u;
    const float b = g(0, 1) + (g(1, 1) - g(0, 1)) * u;
    // With unit gradients the raw value peaks near 0.707, so the square root of two stretches it
    // to about 1.
    return (a + (b - a) * v) * 1.41421356f;
}

float Fbm2(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise2(x, y, period, seed + uint32_t(i) * 101u);
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2;
        y *= 2;
        // The period doubles with the frequency so that each octave still repeats over the same
        // tile: 8 cells, then 16, then 32. A period of 0 stays 0, meaning no wrapping.
        period *= 2;
    }
    return sum / norm;
}

float Ridged2(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 1, norm = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        float n = 1.0f - std::fabs(Noise2(x, y, period, seed + uint32_t(i) * 131u));
        // This squares n and scales it by the previous octave's weight. A valley of 0.2 becomes
        // 0.04 and passes on a weight of 0.06, so fine detail gathers on the crests.
        n *= n * weight;
        weight = Clamp01(n * 1.5f);
        sum += amplitude * n;
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return Clamp01(sum / norm);
}

Cell Cellular2(float x, float y, int period, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    Cell cell;
    cell.f1 = cell.f2 = 1e9f;
    // Two rings of cells: the second-nearest point can lie two cells away.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int cx = WrapIndex(x0 + dx, period), cy = WrapIndex(y0 + dy, period);
            // The jitter is hashed from the wrapped cell but added to the unwrapped position.
            // Points beyond the border are thus exact copies of those on the far side, at their
            // true distance.
            const float px = x0 + dx + HashUnit(cx, cy, 1, seed);
            const float py = y0 + dy + HashUnit(cx, cy, 2, seed);
            const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < cell.f1) {
                // The old nearest distance has to move to f2 before f1 is overwritten.
                cell.f2 = cell.f1;
                cell.f1 = d;
                cell.id = Hash(cx, cy, 3, seed);
            } else if (d < cell.f2) {
                cell.f2 = d;
            }
        }
    return cell;
}

float Noise3(float x, float y, float z, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y)), z0 = int(std::floor(z));
    const float fx = x - x0, fy = y - y0, fz = z - z0;
    auto g = [&](int dx, int dy, int dz) {
        return Gradient3(x0 + dx, y0 + dy, z0 + dz, fx - dx, fy - dy, fz - dz, seed);
    };
    const float u = Fade(fx), v = Fade(fy), w = Fade(fz);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const float x00 = lerp(g(0, 0, 0), g(1, 0, 0), u), x10 = lerp(g(0, 1, 0), g(1, 1, 0), u);
    const float x01 = lerp(g(0, 0, 1), g(1, 0, 1), u), x11 = lerp(g(0, 1, 1), g(1, 1, 1), u);
    // Blends along x, then y, then z. There is no rescaling as in Noise2.
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

float Fbm3(float x, float y, float z, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise3(x, y, z, seed + uint32_t(i) * 97u);
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2;
        y *= 2;
        z *= 2;
    }
    return sum / norm;
}

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

float Smoothstep(float edge0, float edge1, float x) {
    // The edges must differ, but may be given in falling order to get a falling ramp: edges 0.02
    // and 0 with x = 0.005 give t = 0.75 and a result of about 0.84.
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

}  // namespace art
