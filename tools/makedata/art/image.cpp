// RGB pictures: pixel access, scaling, PNG previews and contact sheets.
#include "art/image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace art {

namespace {

// Clamping comes first because colour sums may pass 1, and a value over 255 would wrap when
// narrowed to a byte. Rounding to nearest makes 0.5 become 128 and keeps 1.0 at 255.
uint8_t ToByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return uint8_t(std::lround(v * 255.0f));
}

// C++ keeps the sign of the dividend in %, so -1 % 256 is -1; adding n and taking the remainder
// again gives 255. n must not be zero.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

}  // namespace

// Unlike Get, this neither wraps nor checks x and y, so the caller must keep them inside the
// picture.
void Image::Set(int x, int y, Color c) {
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
}

Color Image::Get(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(Wrap(y, height)) * width + Wrap(x, width)) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

Image Scaled(const Image& image, float factor) {
    Image out = image;
    for (auto& byte : out.rgb) byte = uint8_t(std::min(255.0f, std::round(byte * factor)));
    return out;
}

bool WritePng(const std::string& path, const Image& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in a later call also
    // lands in this branch, which frees both structures and closes the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, &image.rgb[size_t(y) * image.width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can first show up here.
    return std::fclose(file) == 0;
}

bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width);
    png.height = png_uint_32(height);
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng the rows are tightly packed, which the size test above has
    // ensured.
    return png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

Image ContactSheet(const std::vector<Image>& pictures, int columns, int cell) {
    const int gap = 4;
    const int count = int(pictures.size());
    // Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows. An empty list still gets one
    // row of bare ground.
    const int rows = std::max(1, (count + columns - 1) / columns);
    Image sheet(columns * (cell + gap) + gap, rows * (cell + gap) + gap);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) sheet.Set(x, y, {0.15f, 0.15f, 0.15f});
    for (int i = 0; i < count; ++i) {
        const Image& p = pictures[i];
        // Get would divide by zero on an empty picture, so its cell stays grey and later pictures
        // keep their places.
        if (p.width == 0 || p.height == 0) continue;
        const int ox = gap + (i % columns) * (cell + gap);
        const int oy = gap + (i / columns) * (cell + gap);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                sheet.Set(ox + x, oy + y, p.Get(x * p.width / cell, y * p.height / cell));
    }
    return sheet;
}

}  // namespace art
