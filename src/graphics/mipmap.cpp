// One mipmap step, as GLU's halving of unsigned bytes does it.
#include "graphics/mipmap.h"

#include <cstddef>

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
