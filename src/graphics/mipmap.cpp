// Mipmap chains on the CPU: the rescale to powers of two and the halving, as GLU does them.
#include "graphics/mipmap.h"

#include <cstddef>

namespace driftmark {

std::vector<uint8_t> HalveImage(const uint8_t* in, int width, int height, int components) {
    const int newWidth = width > 1 ? width / 2 : 1;
    const int newHeight = height > 1 ? height / 2 : 1;
    std::vector<uint8_t> out(static_cast<size_t>(newWidth) * newHeight * components);
    uint8_t* target = out.data();
    if (width > 1 && height > 1) {
        const size_t row = static_cast<size_t>(width) * components;
        for (int y = 0; y < newHeight; ++y) {
            const uint8_t* top = in + static_cast<size_t>(2 * y) * row;
            const uint8_t* bottom = top + row;
            for (int x = 0; x < newWidth; ++x, top += components, bottom += components)
                for (int c = 0; c < components; ++c, ++top, ++bottom)
                    *target++ = static_cast<uint8_t>((top[0] + top[components] + bottom[0] +
                                                      bottom[components] + 2) / 4);
        }
        return out;
    }
    // One side is 1: the image is a line, and neighbours along it are averaged.
    const int length = width > 1 ? newWidth : newHeight;
    for (int i = 0; i < length; ++i, in += components)
        for (int c = 0; c < components; ++c, ++in)
            *target++ = static_cast<uint8_t>((in[0] + in[components]) / 2);
    return out;
}

namespace {

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// GLU's rescale of a side that is not a power of two: the nearest power of two, ties
// upwards.
int NearestPowerOfTwo(int value) {
    int power = 1;
    while (power * 2 <= value) power *= 2;
    return value - power >= power * 2 - value ? power * 2 : power;
}

// Bilinear resample to newWidth x newHeight. Done here rather than as GLU does: GLU's
// rescale loses the last row when only the width changes (3 x 2 to 4 x 2, say).
std::vector<uint8_t> Resample(const uint8_t* in, int width, int height, int components,
                              int newWidth, int newHeight) {
    std::vector<uint8_t> out(static_cast<size_t>(newWidth) * newHeight * components);
    auto source = [](int outIndex, int outSize, int inSize, int* i0, int* i1, float* f) {
        float at = (outIndex + 0.5f) * inSize / outSize - 0.5f;
        if (at < 0) at = 0;
        *i0 = static_cast<int>(at);
        if (*i0 > inSize - 1) *i0 = inSize - 1;
        *i1 = *i0 + 1 < inSize ? *i0 + 1 : *i0;
        *f = at - *i0;
    };
    // The columns' sources are the same on every row: worked out once.
    std::vector<int> x0(newWidth), x1(newWidth);
    std::vector<float> fx(newWidth);
    for (int x = 0; x < newWidth; ++x) source(x, newWidth, width, &x0[x], &x1[x], &fx[x]);
    for (int y = 0; y < newHeight; ++y) {
        int y0, y1;
        float fy;
        source(y, newHeight, height, &y0, &y1, &fy);
        const uint8_t* top = in + static_cast<size_t>(y0) * width * components;
        const uint8_t* bottom = in + static_cast<size_t>(y1) * width * components;
        uint8_t* target = out.data() + static_cast<size_t>(y) * newWidth * components;
        for (int x = 0; x < newWidth; ++x) {
            const uint8_t* t0 = top + static_cast<size_t>(x0[x]) * components;
            const uint8_t* t1 = top + static_cast<size_t>(x1[x]) * components;
            const uint8_t* b0 = bottom + static_cast<size_t>(x0[x]) * components;
            const uint8_t* b1 = bottom + static_cast<size_t>(x1[x]) * components;
            for (int c = 0; c < components; ++c) {
                float upper = static_cast<float>(t0[c]) + (static_cast<float>(t1[c]) - static_cast<float>(t0[c])) * fx[x];
                float lower = static_cast<float>(b0[c]) + (static_cast<float>(b1[c]) - static_cast<float>(b0[c])) * fx[x];
                *target++ = static_cast<uint8_t>(upper + (lower - upper) * fy + 0.5f);
            }
        }
    }
    return out;
}

}  // namespace

MipChain BuildMipChain(std::vector<uint8_t> pixels, int width, int height, int components,
                       int maxSide) {
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) {
        int newWidth = NearestPowerOfTwo(width);
        int newHeight = NearestPowerOfTwo(height);
        while (maxSide > 0 && (newWidth > maxSide || newHeight > maxSide)) {
            if (newWidth > maxSide) newWidth /= 2;
            if (newHeight > maxSide) newHeight /= 2;
        }
        pixels = Resample(pixels.data(), width, height, components, newWidth, newHeight);
        width = newWidth;
        height = newHeight;
    }
    MipChain chain;
    chain.components = components;
    chain.levels.push_back(MipLevel{width, height, std::move(pixels)});
    while (width > 1 || height > 1) {
        std::vector<uint8_t> next = HalveImage(chain.levels.back().pixels.data(), width, height, components);
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        chain.levels.push_back(MipLevel{width, height, std::move(next)});
    }
    return chain;
}

}  // namespace driftmark
