// The wordmark's letters as unions of stroked primitives: segments and rounded-box
// outlines, some cut by a half-plane where a curve ends.
#include "art/logo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

constexpr float kHalfStroke = 0.14f;
constexpr float kGap = 0.5f;    // between one letter's advance and the next letter
constexpr float kLean = 0.2f;   // forward lean: x shifts by this much per unit of height

struct Cut {
    float nx = 0, ny = 0, offset = 0;  // keeps the side where nx * x + ny * y <= offset
};

struct Stroke {
    bool bowl;                    // a rounded box outline, else a segment
    float x0, y0, x1, y1, radius; // segment ends, or the box and its corner radius
    std::vector<Cut> cuts;
};

struct Letter {
    float advance;
    std::vector<Stroke> strokes;
};

Stroke Line(float x0, float y0, float x1, float y1) { return {false, x0, y0, x1, y1, 0, {}}; }
Stroke Bowl(float x0, float y0, float x1, float y1, float radius, std::vector<Cut> cuts = {}) {
    return {true, x0, y0, x1, y1, radius, std::move(cuts)};
}
Cut XAtMost(float x) { return {1, 0, x}; }
Cut YAtLeast(float y) { return {0, -1, -y}; }
Cut YAtMost(float y) { return {0, 1, y}; }

// Distance from p to the centre line of one stroke (before its width).
float CentreDistance(const Stroke& s, float x, float y) {
    float d;
    if (!s.bowl) {
        const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        const float t = std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / (dx * dx + dy * dy + 1e-9f), 0.0f, 1.0f);
        d = std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
    } else {
        const float cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
        const float qx = std::fabs(x - cx) - ((s.x1 - s.x0) / 2 - s.radius);
        const float qy = std::fabs(y - cy) - ((s.y1 - s.y0) / 2 - s.radius);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        d = std::fabs(outside + std::min(std::max(qx, qy), 0.0f) - s.radius);
    }
    return d;
}

float StrokeDistance(const Stroke& s, float x, float y) {
    float d = CentreDistance(s, x, y) - kHalfStroke;
    for (const Cut& c : s.cuts) d = std::max(d, c.nx * x + c.ny * y - c.offset);
    return d;
}

const std::vector<Letter>& Letters() {
    static const std::vector<Letter> letters = [] {
        const Letter d{1.0f, {Bowl(0, 0, 1, 1, 0.42f), Line(1, 0, 1, 1.45f)}};
        const Letter r{0.72f, {Line(0, 0, 0, 1), Bowl(0, -0.2f, 1.3f, 1, 0.42f, {XAtMost(0.72f), YAtLeast(0.45f)})}};
        const Letter i{0.0f, {Line(0, 0, 0, 1), Line(0, 1.33f, 0, 1.36f)}};
        const Letter f{0.78f, {Line(0.22f, 0, 0.22f, 1.02f),
                               Bowl(0.22f, 0.5f, 1.1f, 1.45f, 0.4f, {XAtMost(0.78f), YAtLeast(1.02f)}),
                               Line(-0.05f, 1, 0.62f, 1)}};
        const Letter t{0.7f, {Line(0.22f, 1.4f, 0.22f, 0.4f),
                              Bowl(0.22f, 0, 1.0f, 0.9f, 0.4f, {XAtMost(0.7f), YAtMost(0.4f)}),
                              Line(-0.05f, 1, 0.62f, 1)}};
        const Letter m{1.6f, {Line(0, 0, 0, 1), Bowl(0, -1, 0.8f, 1, 0.4f, {YAtLeast(0)}),
                              Bowl(0.8f, -1, 1.6f, 1, 0.4f, {YAtLeast(0)})}};
        const Letter a{1.0f, {Bowl(0, 0, 1, 1, 0.42f), Line(1, 0, 1, 1)}};
        const Letter k{0.82f, {Line(0, 0, 0, 1.45f), Line(0.02f, 0.42f, 0.8f, 1.0f), Line(0.32f, 0.62f, 0.82f, 0)}};
        return std::vector<Letter>{d, r, i, f, t, m, a, r, k};
    }();
    return letters;
}

// Left edge of each letter's own frame, with room for the stroke at the word's start.
std::vector<float> LetterOrigins() {
    std::vector<float> origins;
    float x = kHalfStroke;
    for (const Letter& letter : Letters()) {
        origins.push_back(x);
        x += letter.advance + kGap;
    }
    return origins;
}

}  // namespace

float WordmarkWidth() {
    const std::vector<float> origins = LetterOrigins();
    return origins.back() + Letters().back().advance + kHalfStroke + kLean * 1.45f;
}

float WordmarkDistance(float x, float y) {
    static const std::vector<float> origins = LetterOrigins();
    const float upright = x - kLean * y;
    float d = 1e9f;
    for (size_t i = 0; i < origins.size(); ++i) {
        const float lx = upright - origins[i];
        if (lx < -1 || lx > Letters()[i].advance + 1) continue;
        for (const Stroke& s : Letters()[i].strokes) d = std::min(d, StrokeDistance(s, lx, y));
    }
    return d;
}

void WordmarkSparkle(float* x, float* y) {
    *y = 1.345f;
    *x = LetterOrigins()[2] + kLean * *y;
}

}  // namespace art
