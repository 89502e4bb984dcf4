// The lantern swarm: each lantern's place from a hash of its number, then one quad.
#include "shows/lanternfall/lantern_field.h"

#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace driftmark {

namespace lanternfall {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A fraction in [0, 1) for lantern `index`, draw `which`, of a swarm's seed.
float Fraction(unsigned seed, int index, int which) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(index) * 0x85EBCA77u ^ uint32_t(which) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h >> 8) / float(1u << 24);
}

struct Lantern {
    float x, y, z;
    float glow;   // 0 .. 1
    float warmth; // 0 orange .. 1 yellow
};

// Where lantern `i` is and how bright, `seconds` into the scene; false while unlit or
// burnt out.
bool PlaceLantern(const LanternSwarm& s, int i, float seconds, Lantern* out) {
    const float lit = s.firstLit + (s.lastLit - s.firstLit) * Fraction(s.seed, i, 0);
    const float age = seconds - lit;
    if (age < 0) return false;
    const float height = s.rise * (0.75f + 0.5f * Fraction(s.seed, i, 1)) * age;
    if (height > s.ceiling) return false;
    const float phase = kTwoPi * Fraction(s.seed, i, 2);
    const float sway = 0.12f * std::sin(0.8f * age + phase);
    if (s.orbitRadius > 0) {
        const float radius = s.orbitRadius * (0.7f + 0.6f * Fraction(s.seed, i, 3));
        const float angle = phase + s.orbitSpeed * age * (0.8f + 0.4f * Fraction(s.seed, i, 4));
        out->x = radius * std::cos(angle);
        out->z = radius * std::sin(angle);
    } else {
        out->x = s.minX + (s.maxX - s.minX) * Fraction(s.seed, i, 3) + s.wind * age + sway;
        out->z = s.minZ + (s.maxZ - s.minZ) * Fraction(s.seed, i, 4) + sway;
    }
    out->y = s.baseY + height;
    // Lit over a second and a half, gone over the last tenth of the climb.
    const float kindle = std::min(1.0f, age / 1.5f);
    const float burnout = std::clamp((s.ceiling - height) / (0.1f * s.ceiling), 0.0f, 1.0f);
    const float flicker = 0.85f + 0.15f * std::sin(7.3f * seconds + 40 * Fraction(s.seed, i, 5)) *
                                      std::sin(3.1f * seconds + phase);
    out->glow = kindle * burnout * flicker * s.brightness;
    out->warmth = Fraction(s.seed, i, 6);
    return true;
}

void Quad(float x, float y, float z, const float right[3], const float up[3], float w, float h) {
    render::TexCoord(0, 0);
    render::Vertex(x - w * right[0] - h * up[0], y - w * right[1] - h * up[1], z - w * right[2] - h * up[2]);
    render::TexCoord(1, 0);
    render::Vertex(x + w * right[0] - h * up[0], y + w * right[1] - h * up[1], z + w * right[2] - h * up[2]);
    render::TexCoord(1, 1);
    render::Vertex(x + w * right[0] + h * up[0], y + w * right[1] + h * up[1], z + w * right[2] + h * up[2]);
    render::TexCoord(0, 1);
    render::Vertex(x - w * right[0] + h * up[0], y - w * right[1] + h * up[1], z - w * right[2] + h * up[2]);
}

}  // namespace

void DrawLanterns(const LanternSwarm& swarm, float seconds, Texture& sprite) {
    // The camera's right and up in the current frame: the first two rows of the
    // model-view matrix's rotation.
    const render::Matrix4 view = render::CurrentMatrix(render::MatrixStack::ModelView);
    const float* m = view.m;
    const float right[3] = {m[0], m[4], m[8]};
    const float up[3] = {m[1], m[5], m[9]};

    render::Disable(render::Feature::Lighting);
    render::Enable(render::Feature::DepthTest);
    render::SetDepthWrite(false);
    render::Enable(render::Feature::Blend);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Texture2D);
    sprite.Bind();
    render::Begin(render::Primitive::Quads);
    for (int i = 0; i < swarm.count; ++i) {
        Lantern l;
        if (!PlaceLantern(swarm, i, seconds, &l)) continue;
        const float g = l.glow;
        render::Color(g, g * (0.55f + 0.25f * l.warmth), g * (0.25f + 0.15f * l.warmth));
        Quad(l.x, l.y, l.z, right, up, swarm.size * 0.8f, swarm.size);
        if (!swarm.reflect) continue;
        // The reflection fades as the lantern climbs away from the water.
        const float above = l.y - swarm.baseY;
        const float r = 0.35f * g * std::exp(-above / 2.5f);
        if (r < 0.01f) continue;
        render::Color(r, r * 0.6f, r * 0.3f);
        Quad(l.x, swarm.baseY - above, l.z, right, up, swarm.size * 0.8f, swarm.size * 1.3f);
    }
    render::End();
    render::SetDepthWrite(true);
}

}  // namespace lanternfall

}  // namespace driftmark
