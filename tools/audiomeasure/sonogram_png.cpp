// Spectrogram picture. Each column takes the loudest frame under it (so short hits
// stay visible when many frames share a pixel); rows sample the bins on a log scale.
#include "sonogram_png.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The picture's bottom row stands for 30 Hz and its top row for 20000 Hz.
constexpr double kLowHz = 30.0;
constexpr double kHighHz = 20000.0;
// Levels are spread evenly between these two and clamped outside them, so -50 dB lands exactly on
// the middle colour stop.
constexpr float kFloorDb = -90.0f;
constexpr float kTopDb = -10.0f;

// Dark blue through purple and orange to pale yellow, like common spectrogram maps.
void Colour(float x, png_byte* rgb) {
    static const float kStops[5][3] = {
        {0, 0, 4}, {60, 15, 110}, {180, 55, 100}, {250, 140, 40}, {252, 250, 190}};
    x = std::clamp(x, 0.0f, 1.0f) * 4.0f;
    // Capped at 3 so that full level, x = 4, blends stops 3 and 4 with u = 1 instead of reading
    // past the table.
    const int i = std::min(3, int(x));
    const float u = x - float(i);
    for (int c = 0; c < 3; ++c) rgb[c] = png_byte(kStops[i][c] + (kStops[i + 1][c] - kStops[i][c]) * u);
}

}  // namespace

// The picture is finished in memory before the file is opened, so an empty spectrogram or a size
// below 1 returns false and leaves an existing file untouched.
bool WriteSpectrogramPng(const music::Spectrogram& s, const std::vector<double>& marks,
                         const std::string& path, int width, int height) {
    const size_t frames = s.Frames();
    if (frames == 0 || width <= 0 || height <= 0) return false;
    std::vector<png_byte> image(size_t(width) * height * 3);
    for (int x = 0; x < width; ++x) {
        const size_t f0 = frames * size_t(x) / size_t(width);
        // At least one frame per column: with 100 frames across 1600 pixels, 16 neighbouring
        // columns show the same frame.
        const size_t f1 = std::max(f0 + 1, frames * size_t(x + 1) / size_t(width));
        for (int y = 0; y < height; ++y) {
            const double hz = kLowHz * std::pow(kHighHz / kLowHz, double(height - 1 - y) / (height - 1));
            // Rows above the spectrum's highest frequency repeat the last bin.
            const int bin = std::clamp(int(std::lround(hz / s.binHz)), 0, s.bins - 1);
            float level = 0.0f;
            for (size_t f = f0; f < f1 && f < frames; ++f) level = std::max(level, s.magnitude[f * s.bins + bin]);
            Colour((music::ToDb(level) - kFloorDb) / (kTopDb - kFloorDb), &image[(size_t(y) * width + x) * 3]);
        }
    }
    const double seconds = double(frames) * s.frameSeconds;
    for (double m : marks) {
        // A mark at the very end gives x == width, for example 264 s of 264 s at 1600 pixels, and
        // is skipped.
        const int x = int(m / seconds * width);
        if (x < 0 || x >= width) continue;
        // Every second row only, so the spectrum stays visible through the line.
        for (int y = 0; y < height; y += 2) {
            png_byte* p = &image[(size_t(y) * width + x) * 3];
            p[0] = 80, p[1] = 220, p[2] = 255;
        }
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> closer(file, std::fclose);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in the calls below jumps back here with a nonzero value; closer then closes
    // the file on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, &image[size_t(y) * width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
