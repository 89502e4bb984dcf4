// Title logo, frames and masks. The logo is the drawn wordmark in chrome with a glow and
// a flare; the frames are distance-to-edge shapes softened with noise. FreeType renders
// the type other pictures use.
#include "art/pictures.h"

#include "art/logo.h"
#include "art/noise.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace art {

const char* const kLogoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace {

constexpr int kWide = 1024, kHigh = 512;  // stored size; the canvas is 4:3

// Where the wordmark lies on the canvas: as wide as 62 % of the screen, its baseline a
// little below the middle. The canvas is 4:3: u spans 4 units of width, v spans 3.
struct LogoLayout {
    float scale;         // canvas width units per letter unit
    float left, baseline;  // in canvas width units
};

const LogoLayout& Logo() {
    static const LogoLayout layout = [] {
        LogoLayout l;
        l.scale = 0.62f * 4 / WordmarkWidth();
        l.left = 2 - 0.62f * 2;
        l.baseline = 0.53f * 3;
        return l;
    }();
    return layout;
}

// The canvas point (u, v) in letter units.
void ToLetters(float u, float v, float* x, float* y) {
    const LogoLayout& l = Logo();
    *x = (u * 4 - l.left) / l.scale;
    *y = (l.baseline - v * 3) / l.scale;
}

// About one stored pixel in letter units: the width of the letters' anti-aliased edge.
float PixelInLetters() { return 4.0f / kWide / Logo().scale; }

float LetterDistance(float u, float v) {
    float x, y;
    ToLetters(u, v, &x, &y);
    return WordmarkDistance(x, y);
}

float LogoCoverage(float u, float v) {
    const float aa = PixelInLetters();
    return Smoothstep(aa, -aa, LetterDistance(u, v));
}

// Soft glow round the letters, falling off with the distance from their edge.
float LogoGlow(float u, float v) { return std::exp(-std::max(LetterDistance(u, v), 0.0f) / 0.22f); }

// A horizontal flare through the chrome's horizon and a four-point sparkle on the dot
// of the "i".
float FlareCoverage(float u, float v) {
    float sx, sy;
    WordmarkSparkle(&sx, &sy);
    const LogoLayout& l = Logo();
    const float px = u * 4, py = v * 3;
    const float cx = l.left + sx * l.scale, cy = l.baseline - sy * l.scale;
    const float horizonY = l.baseline - 0.5f * l.scale;
    const float streak = std::exp(-std::fabs(py - horizonY) / 0.004f) * std::exp(-std::fabs(px - 2.0f) / 0.7f);
    const float dx = std::fabs(px - cx), dy = std::fabs(py - cy);
    const float star = std::exp(-dx / 0.004f) * std::exp(-dy / 0.09f) + std::exp(-dy / 0.004f) * std::exp(-dx / 0.09f) +
                       std::exp(-(dx * dx + dy * dy) / 0.0004f);
    return std::min(1.0f, 0.45f * streak + star);
}

float RuleCoverage(float u, float v) {
    const LogoLayout& l = Logo();
    const float y = (l.baseline + 0.45f * l.scale) / 3 + 0.04f;
    const float left = l.left / 4, right = 1 - left;
    const float line = Smoothstep(0.004f, 0.001f, std::fabs(v - y)) *
                       Smoothstep(0.0f, 0.05f, u - left) * Smoothstep(0.0f, 0.05f, right - u);
    const float diamond = Smoothstep(0.016f, 0.012f, std::fabs(u - 0.5f) * 0.75f + std::fabs(v - y));
    return std::max(line * 0.7f, diamond);
}

// The letters' face: chrome, a pale sky above a dark horizon at half the x-height and
// warm ground below it, bevelled along the edges as lit from the upper left, with a
// dark outline just inside the edge.
Color LetterFace(float u, float v) {
    float x, y;
    ToLetters(u, v, &x, &y);
    const float d = WordmarkDistance(x, y);
    constexpr float e = 0.01f, bevel = 0.07f;
    const float gx = (WordmarkDistance(x + e, y) - WordmarkDistance(x - e, y)) / (2 * e);
    const float gy = (WordmarkDistance(x, y + e) - WordmarkDistance(x, y - e)) / (2 * e);
    const float slope = 1 - std::clamp(-d / bevel, 0.0f, 1.0f);  // 1 at the edge, 0 on the face
    // The bevel leans outwards (along the gradient); light comes from up and left.
    float nx = gx * slope, ny = gy * slope, nz = 1 - 0.6f * slope;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= length, ny /= length, nz /= length;
    const float light = std::clamp(0.9f + 0.7f * (-0.45f * nx + 0.55f * ny + 0.7f * nz - 0.7f), 0.25f, 1.3f);
    const Color sky = Mix(Rgb(130, 172, 225), Rgb(245, 250, 255), Smoothstep(0.5f, 1.4f, y));
    const Color ground = Mix(Rgb(250, 196, 120), Rgb(120, 66, 30), Smoothstep(0.0f, 0.5f, y));
    Color chrome = y > 0.5f ? sky : ground;
    chrome = Mix(chrome, Rgb(28, 40, 70), Smoothstep(0.06f, 0.0f, std::fabs(y - 0.5f)) * 0.8f);
    const float outline = Smoothstep(-0.035f, -0.015f, d);
    return Mix(chrome * light, Rgb(14, 20, 36), 0.85f * outline);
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
        const float flare = FlareCoverage(u, v);
        Color c = Rgb(40, 80, 140) * (0.8f * glow);
        if (letters > 0) c = Mix(c, LetterFace(u, v), letters);
        c = c + Rgb(200, 210, 230) * (0.8f * rule) + Rgb(225, 235, 255) * flare;
        return Color{std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f)};
    });
}

Image TitleLogoMask() {
    return Render(kWide, kHigh, [](float u, float v) {
        const float cover = std::max({Smoothstep(0.05f, 0.5f, LogoGlow(u, v)), LogoCoverage(u, v),
                                      RuleCoverage(u, v), FlareCoverage(u, v)});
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
