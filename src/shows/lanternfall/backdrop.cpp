// Full-picture layers in eye space: an 8 x 6 quad at z = -3 fills the 90-degree 4:3 view.
#include "shows/lanternfall/backdrop.h"

#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace driftmark {

namespace lanternfall {

namespace {

constexpr float kHalfWidth = 4, kHalfHeight = 3, kDepth = -3;

// The colour must precede the position, since immediate mode gives a vertex the colour current at
// that moment.
void Vertex(Rgb c, float x, float y) {
    render::Color(c.r, c.g, c.b);
    render::Vertex(x, y, kDepth);
}

// Emits one quad, so it belongs between Begin(Quads) and End. The colour blends from lowY to
// highY.
void Band(Rgb low, Rgb high, float lowY, float highY) {
    Vertex(low, -kHalfWidth, lowY);
    Vertex(low, kHalfWidth, lowY);
    Vertex(high, kHalfWidth, highY);
    Vertex(high, -kHalfWidth, highY);
}

// Eye space with nothing but colour: the caller's matrices and state are kept.
void BeginFlat() {
    render::PushMatrix();
    render::LoadIdentity();
    render::Disable(render::Feature::Lighting);
    render::Disable(render::Feature::Texture2D);
    render::Disable(render::Feature::DepthTest);
}

// Depth testing comes back on whatever it was before, while lighting and texturing stay off;
// whoever draws next sets those again.
void EndFlat() {
    render::PopMatrix();
    render::Enable(render::Feature::DepthTest);
}

// The same index and which give the same number on every frame, so the stars need no stored table.
// Unsigned arithmetic wraps by definition, and 24 bits fit a float exactly, so the result stays in
// [0, 1).
float Hash(int index, int which) {
    uint32_t h = uint32_t(index) * 0x9E3779B1u + uint32_t(which) * 0x7F4A7C15u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return float(h & 0xFFFFFF) / float(0x1000000);
}

}  // namespace

// Both bands share the edge y, which leaves no gap: a horizon of 0.2 puts it at 0.6.
void DrawGradientSky(Rgb top, Rgb glow, Rgb water, Rgb deep, float horizon) {
    BeginFlat();
    render::Disable(render::Feature::Blend);
    const float y = horizon * kHalfHeight;
    render::Begin(render::Primitive::Quads);
    Band(glow, top, y, kHalfHeight);
    Band(deep, water, -kHalfHeight, y);
    render::End();
    EndFlat();
}

void DrawStars(float seconds, float brightness, float horizon, float yawDegrees) {
    if (brightness <= 0) return;
    // The scenes turn the world by +yaw, which carries what lies ahead towards -x: about
    // the layer's distance times the angle in radians. The field wraps round the picture.
    const float slide = kDepth * yawDegrees * 3.14159265f / 180;
    BeginFlat();
    render::Enable(render::Feature::Blend);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::PointSize(2);
    render::Begin(render::Primitive::Points);
    for (int i = 0; i < 160; ++i) {
        // Shifts x to 0..8, wraps it and shifts it back. fmod keeps the sign of its input, hence
        // the correction on the next line: x = -3.9 with a slide of -0.52 gives -0.42, then 7.58,
        // and lands at 3.58.
        float x = std::fmod((2 * Hash(i, 0) - 1) * kHalfWidth + slide + kHalfWidth, 2 * kHalfWidth);
        x = (x < 0 ? x + 2 * kHalfWidth : x) - kHalfWidth;
        // Squaring the hash crowds stars towards the horizon: 0.5 places one only a quarter of the
        // way up.
        const float y = horizon * kHalfHeight + Hash(i, 1) * Hash(i, 1) * (1 - horizon) * kHalfHeight;
        const float twinkle = 0.6f + 0.4f * std::sin(seconds * (1 + 3 * Hash(i, 2)) + 6.28f * Hash(i, 3));
        const float b = brightness * twinkle * (0.25f + 0.75f * Hash(i, 4));
        render::Color(b * 0.85f, b * 0.9f, b);
        render::Vertex(x, y, kDepth);
    }
    render::End();
    // BeginFlat and EndFlat do not cover the point size, so it is put back here.
    render::PointSize(1);
    EndFlat();
}

void DrawHorizonHaze(Rgb colour, float horizon) {
    if (colour.r <= 0 && colour.g <= 0 && colour.b <= 0) return;
    BeginFlat();
    render::Enable(render::Feature::Blend);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    // Level across the line itself, so the haze adds no ridge of its own there.
    const float y = horizon * kHalfHeight, flat = 0.1f, reach = 0.35f;
    const Rgb none{0, 0, 0};
    render::Begin(render::Primitive::Quads);
    // The three bands touch but do not overlap, since additive blending would show any overlap as
    // a brighter stripe.
    Band(colour, none, y + flat, y + reach);
    Band(colour, colour, y - flat, y + flat);
    Band(none, colour, y - reach, y - flat);
    render::End();
    EndFlat();
}

// Unlike CutMs, this reads param1 as milliseconds. A 20000 ms row with param1 at 1000 starts
// darkening at 19000 ms and is 0.75 black at 19750 ms.
void DrawRowFades(const SceneRow& row, float elapsedMs, float inMs) {
    // A length of at least 1 keeps the clamp bounds below in order.
    const float length = float(std::max(row.lengthMs, 1));
    const float outMs = std::clamp(float(row.param1), 0.0f, length);
    float black = 0;
    if (inMs > 0 && elapsedMs < inMs) black = 1 - elapsedMs / inMs;
    // Where the two fades overlap the darker one wins; they are not summed.
    if (outMs > 0 && elapsedMs > length - outMs) black = std::max(black, (elapsedMs - (length - outMs)) / outMs);
    // Times before the row's start or past its end would otherwise give values above 1.
    black = std::clamp(black, 0.0f, 1.0f);
    if (black <= 0) return;
    BeginFlat();
    render::Enable(render::Feature::Blend);
    render::SetBlendFunc({render::BlendFactor::SrcAlpha, render::BlendFactor::OneMinusSrcAlpha});
    render::Color(0, 0, 0, black);
    render::Begin(render::Primitive::Quads);
    render::Vertex(-kHalfWidth, -kHalfHeight, kDepth);
    render::Vertex(kHalfWidth, -kHalfHeight, kDepth);
    render::Vertex(kHalfWidth, kHalfHeight, kDepth);
    render::Vertex(-kHalfWidth, kHalfHeight, kDepth);
    render::End();
    EndFlat();
}

}  // namespace lanternfall

}  // namespace driftmark
