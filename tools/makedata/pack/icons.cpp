// Icons: the sphere map rendered at the icon's size, clear outside the ball, with the
// logo's "d" in the logo's font laid over its middle.
#include "pack/icons.h"

#include "art/pictures.h"
#include "art/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace pack {

namespace {

const int kIconSizes[] = {48, 128, 256, 512};

std::vector<uint8_t> Icon(int size) {
    art::Image ball = art::EnvMapPicture(size);
    art::TextMask letter = art::RenderText(art::kLogoFont, "d", size * 5 / 8);
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    const float radius = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Coverage of the ball's disc over the pixel, one pixel of soft edge.
            float distance = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
            float alpha = std::clamp(radius - distance, 0.0f, 1.0f);
            art::Color c = ball.Get(x, y);
            int lx = x - (size - letter.width) / 2, ly = y - (size - letter.height) / 2;
            if (lx >= 0 && ly >= 0 && lx < letter.width && ly < letter.height)
                c = art::Mix(c, art::Rgb(240, 240, 236), letter.coverage[size_t(ly) * letter.width + lx]);
            uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            p[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = uint8_t(std::lround(alpha * 255));
        }
    }
    return rgba;
}

}  // namespace

bool WriteIcons(const std::string& dir) {
    for (int size : kIconSizes) {
        std::string sizeDir = dir + "/" + std::to_string(size) + "x" + std::to_string(size);
        std::error_code error;
        std::filesystem::create_directories(sizeDir, error);
        std::string path = sizeDir + "/driftmark.png";
        if (error || !art::WritePngRgba(path, size, size, Icon(size))) {
            std::fprintf(stderr, "makedata: cannot write the icon %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace pack
