// Title logo, frames and masks. The logo comes from FreeType so its letters are real
// type; the frames are distance-to-edge shapes softened with noise.
#include "art/pictures.h"

#include "art/noise.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace art {

const char* const kLogoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace {

constexpr int kWide = 1024, kHigh = 512;  // stored size; the canvas is 4:3

// Logo coverage on the canvas at (u, v) in [0, 1]: the word centred a little above the
// middle, as wide as 60 % of the screen.
struct LogoLayout {
    TextMask mask;
    float left, top, width, height;  // canvas units
};

const LogoLayout& Logo() {
    static const LogoLayout layout = [] {
        LogoLayout l;
        l.mask = RenderText(kLogoFont, "driftmark", 160);
        l.width = 0.6f;
        // Canvas units: u spans 4, v spans 3, so scale the height by 4/3 of the width's aspect.
        const float aspect = l.mask.width > 0 ? float(l.mask.height) / l.mask.width : 0.2f;
        l.height = l.width * aspect * 4.0f / 3.0f;
        l.left = 0.5f - l.width / 2;
        l.top = 0.46f - l.height / 2;
        return l;
    }();
    return layout;
}

float LogoCoverage(float u, float v) {
    const LogoLayout& l = Logo();
    if (l.mask.width == 0) return 0;
    const float x = (u - l.left) / l.width * l.mask.width, y = (v - l.top) / l.height * l.mask.height;
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    auto at = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= l.mask.width || py >= l.mask.height) return 0.0f;
        return l.mask.coverage[size_t(py) * l.mask.width + px];
    };
    const float fx = x - ix, fy = y - iy;
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Soft glow: the coverage averaged over a ring of samples.
float LogoGlow(float u, float v) {
    float sum = 0;
    const int taps = 16;
    for (int i = 0; i < taps; ++i) {
        const float a = 6.2831853f * i / taps;
        for (float r : {0.006f, 0.014f, 0.024f})
            sum += LogoCoverage(u + r * std::cos(a) * 0.75f, v + r * std::sin(a));
    }
    return sum / (taps * 3);
}

float RuleCoverage(float u, float v) {
    const LogoLayout& l = Logo();
    const float y = l.top + l.height + 0.06f;
    const float line = Smoothstep(0.004f, 0.001f, std::fabs(v - y)) *
                       Smoothstep(0.0f, 0.05f, u - l.left) * Smoothstep(0.0f, 0.05f, l.left + l.width - u);
    const float diamond = Smoothstep(0.016f, 0.012f, std::fabs(u - 0.5f) * 0.75f + std::fabs(v - y));
    return std::max(line * 0.7f, diamond);
}

// Distance from the canvas edge in canvas-height units (0 at the edge, 0.5 centre).
float EdgeDistance(float u, float v) {
    return std::min(std::min(u, 1 - u) * 4.0f / 3.0f, std::min(v, 1 - v));
}

}  // namespace

TextMask RenderText(const std::string& ttfPath, const std::string& text, int pixelHeight) {
    TextMask mask;
    FT_Library library;
    if (FT_Init_FreeType(&library)) return mask;
    FT_Face face;
    if (FT_New_Face(library, ttfPath.c_str(), 0, &face)) {
        FT_Done_FreeType(library);
        return mask;
    }
    FT_Set_Pixel_Sizes(face, 0, pixelHeight);
    const int ascent = int(face->size->metrics.ascender >> 6);
    const int descent = int(-face->size->metrics.descender >> 6);
    int width = 0;
    for (char c : text)
        if (!FT_Load_Char(face, FT_ULong(c), FT_LOAD_DEFAULT)) width += int(face->glyph->advance.x >> 6);
    mask.width = width + 8;
    mask.height = ascent + descent + 8;
    mask.coverage.assign(size_t(mask.width) * mask.height, 0.0f);
    int pen = 4;
    for (char c : text) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER)) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int left = pen + face->glyph->bitmap_left, top = 4 + ascent - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + int(col), y = top + int(row);
                if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
                float& c = mask.coverage[size_t(y) * mask.width + x];
                c = std::max(c, bitmap.buffer[row * bitmap.pitch + col] / 255.0f);
            }
        pen += int(face->glyph->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return mask;
}

Image TitleLogo() {
    return Render(kWide, kHigh, [](float u, float v) {
        const float letters = LogoCoverage(u, v);
        const float glow = LogoGlow(u, v);
        const float rule = RuleCoverage(u, v);
        // Pale steel letters shading to warm at the foot, on a faint blue haze.
        const Color ink = Mix(Rgb(210, 222, 240), Rgb(230, 200, 160), Smoothstep(0.38f, 0.56f, v));
        Color c = Rgb(40, 70, 110) * (0.9f * glow);
        c = Mix(c, ink, letters);
        return c + Rgb(200, 210, 230) * (0.8f * rule);
    });
}

Image TitleLogoMask() {
    return Render(kWide, kHigh, [](float u, float v) {
        const float cover = std::max(Smoothstep(0.02f, 0.25f, LogoGlow(u, v)),
                                     std::max(LogoCoverage(u, v), RuleCoverage(u, v)));
        const float keep = 1.0f - cover;
        return Color{keep, keep, keep};
    });
}

Image FrameFace() {
    return Render(kWide, kHigh, [](float u, float v) {
        const float d = EdgeDistance(u, v);
        const float grain = 0.5f + 0.5f * Fbm2(u * 6, v * 6, 6, 4, 1101);
        // A dim band at the edge and two thin lines just inside it.
        Color c = Mix(Rgb(30, 36, 52), Rgb(50, 56, 76), grain) * Smoothstep(0.12f, 0.02f, d);
        const float line1 = Smoothstep(0.003f, 0.0f, std::fabs(d - 0.055f));
        const float line2 = Smoothstep(0.002f, 0.0f, std::fabs(d - 0.07f));
        return c + Rgb(140, 150, 180) * (0.7f * line1 + 0.4f * line2);
    });
}

Image FrameMask() {
    return Render(kWide, kHigh, [](float u, float v) {
        const float keep = Smoothstep(0.03f, 0.16f, EdgeDistance(u, v));
        const float cornerU = u - 0.5f, cornerV = v - 0.5f;
        const float vignette = 1.0f - 0.35f * Smoothstep(0.2f, 0.55f, std::sqrt(cornerU * cornerU + cornerV * cornerV));
        const float k = keep * vignette;
        return Color{k, k, k};
    });
}

Image SpareFrame() {
    return Render(kWide, kHigh, [](float, float v) {
        const float bar = Smoothstep(0.14f, 0.1f, std::min(v, 1 - v));
        return Rgb(24, 26, 34) * bar;
    });
}

}  // namespace art
