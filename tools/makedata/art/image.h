// In-memory RGB pictures and colours for the content builder. Rows run top row first
// (the order a JPEG holds them); writers that store bottom-up turn them over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Color {
    float r = 0, g = 0, b = 0;
};

inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Color Mix(Color a, Color b, float t) { return a + (b - a) * t; }
// Colour from 0..255 components, for palettes written the usual way.
inline Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, top row first

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 0) {}

    void Set(int x, int y, Color c);
    Color Get(int x, int y) const;  // x, y wrap around
};

// Fills every pixel from f(u, v), with u, v in [0, 1) at pixel centres; v = 0 is the
// top row.
template <typename F>
Image Render(int width, int height, F f) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, f((x + 0.5f) / width, (y + 0.5f) / height));
    return image;
}

// Multiplies every pixel by `factor` (the look keeps pictures mid-dark).
Image Scaled(const Image& image, float factor);

// Writes an 8-bit RGB PNG (previews and contact sheets only). False on failure.
bool WritePng(const std::string& path, const Image& image);

// Writes an 8-bit RGBA PNG from width * height * 4 bytes, top row first. False on failure.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// Lays pictures out left to right in rows of `columns`, each scaled to `cell` pixels
// square (nearest neighbour), on a dark grey ground.
Image ContactSheet(const std::vector<Image>& pictures, int columns, int cell);

}  // namespace art
