// Sky faces from direction functions, and the three skies of the show.
#include "skies/sky.h"

#include "art/noise.h"
#include "shows/driftmark/data_manifest.h"

#include <cmath>

using namespace driftmark;

namespace skies {

using art::Color;
using art::Mix;
using art::Rgb;
using art::Smoothstep;

static_assert(sizeof content::kSkyFaceSuffixes / sizeof content::kSkyFaceSuffixes[0] == kFaceCount,
              "one picture per face the sky box loads");

namespace {

constexpr float kPi = 3.14159265f;

struct Corner {
    float x, y, z;  // -1 or +1: which half-extent, per axis
};

// Box corners at texture coordinates (0,0), (1,0), (0,1), (1,1) for each face, read off
// the renderer's quad table (vertex order there: the texture coordinate comes first).
const Corner kFaceCorners[kFaceCount][4] = {
    {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},  // back, z = z0
    {{1, -1, 1}, {-1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},      // front, z = z1
    {{1, -1, -1}, {-1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},  // down, y = y0
    {{1, 1, 1}, {-1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},      // up, y = y1
    {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}},  // left, x = x0
    {{1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}},      // right, x = x1
};

float Elevation(const Direction& d) { return std::asin(std::fmax(-1.0f, std::fmin(1.0f, d.y))); }
float Azimuth(const Direction& d) { return std::atan2(d.x, -d.z); }  // 0 looking down -z

float Degrees(float radians) { return radians * 180.0f / kPi; }

// Angle in degrees between a direction and the one given by azimuth/elevation degrees.
float AngleTo(const Direction& d, float azimuthDeg, float elevationDeg) {
    const float a = azimuthDeg * kPi / 180, e = elevationDeg * kPi / 180;
    const float dot = d.x * std::sin(a) * std::cos(e) + d.y * std::sin(e) -
                      d.z * std::cos(a) * std::cos(e);
    return Degrees(std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot))));
}

// A ridge line over the horizon in degrees of elevation; wraps around the full circle.
float RidgeHeight(float azimuth, float base, float amplitude, float roughness, uint32_t seed) {
    const float cx = std::cos(azimuth) * roughness, cy = std::sin(azimuth) * roughness;
    const float n = art::Fbm3(cx, cy, float(seed % 17), 3, seed);
    const float ridged = 1.0f - std::fabs(art::Noise3(cx * 2.3f, cy * 2.3f, 3.0f, seed + 5));
    return base + amplitude * (0.6f * (n + 0.5f) + 0.4f * ridged * ridged);
}

// Clouds drawn on a flat layer above the viewer: direction projected onto y = 1.
float CloudLayer(const Direction& d, float scale, uint32_t seed) {
    if (d.y <= 0.02f) return 0;
    const float px = d.x / d.y * scale, pz = d.z / d.y * scale;
    return art::Fbm3(px, pz, 0.5f, 5, seed);
}

}  // namespace

Direction FacePoint(int face, float s, float t, float width, float height, float depth) {
    const Corner* c = kFaceCorners[face];
    auto blend = [&](float Corner::*axis) {
        const float bottom = c[0].*axis + (c[1].*axis - c[0].*axis) * s;
        const float top = c[2].*axis + (c[3].*axis - c[2].*axis) * s;
        return bottom + (top - bottom) * t;
    };
    return {blend(&Corner::x) * width / 2, blend(&Corner::y) * height / 2,
            blend(&Corner::z) * depth / 2};
}

std::array<art::Image, kFaceCount> RenderFaces(const SkyFunction& sky, float width,
                                               float height, float depth, int size) {
    std::array<art::Image, kFaceCount> faces;
    for (int face = 0; face < kFaceCount; ++face) {
        faces[face] = art::Render(size, size, [&](float s, float v) {
            Direction p = FacePoint(face, s, 1.0f - v, width, height, depth);
            const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            return sky({p.x / length, p.y / length, p.z / length});
        });
    }
    return faces;
}

Color MountainSky(const Direction& d) {
    const float e = Degrees(Elevation(d)), a = Azimuth(d);
    const float sunAzimuth = 35, sunElevation = 9;
    const float sunAngle = AngleTo(d, sunAzimuth, sunElevation);
    // Late-day gradient: warm haze at the horizon, deep blue above.
    Color sky = Mix(Rgb(176, 148, 118), Rgb(60, 82, 124), Smoothstep(0, 35, e));
    sky = Mix(sky, Rgb(36, 48, 84), Smoothstep(35, 90, e));
    sky = sky + Rgb(120, 96, 60) * std::exp(-sunAngle / 14.0f);
    sky = Mix(sky, Rgb(255, 236, 200), Smoothstep(2.2f, 1.6f, sunAngle));
    const float clouds = Smoothstep(0.05f, 0.45f, CloudLayer(d, 1.2f, 201));
    sky = Mix(sky, Mix(Rgb(150, 130, 120), Rgb(210, 170, 130), std::exp(-sunAngle / 30.0f)),
              0.55f * clouds * Smoothstep(3, 12, e));
    // Three ridge layers, the farthest palest; each hazes toward the horizon colour.
    const struct { float base, amplitude, roughness; uint32_t seed; Color rock; } layers[] = {
        {0.5f, 7.0f, 1.3f, 211, Rgb(120, 112, 118)},
        {-0.5f, 6.0f, 2.0f, 223, Rgb(84, 78, 84)},
        {-1.5f, 4.5f, 3.1f, 227, Rgb(52, 50, 52)},
    };
    for (const auto& layer : layers) {
        const float ridge = RidgeHeight(a, layer.base, layer.amplitude, layer.roughness, layer.seed);
        if (e < ridge) {
            const float depthInRock = ridge - e;
            const float snow = Smoothstep(4.5f, 6.5f, ridge) * Smoothstep(1.2f, 0.2f, depthInRock);
            Color rock = Mix(layer.rock, Rgb(170, 160, 160), 0.6f * snow);
            const float lit = 0.8f + 0.2f * Smoothstep(2.5f, 0.0f, depthInRock) +
                              0.15f * art::Fbm3(std::cos(a) * 9, std::sin(a) * 9, e * 0.35f, 4,
                                                layer.seed + 1);
            sky = Mix(rock * lit, Rgb(150, 128, 110), 0.35f * Smoothstep(4, 0, depthInRock));
        }
    }
    if (e < -1.5f) sky = Mix(sky, Rgb(34, 38, 44), Smoothstep(-1.5f, -6.0f, e));
    return sky;
}

Color DuskSky(const Direction& d) {
    const float e = Degrees(Elevation(d)), a = Azimuth(d);
    const float sunAzimuth = -120, sunElevation = 2.5f;
    if (e < 0) {
        // Sea: the sky reflected dimly, roughened by ripples, with the sun's glitter path.
        Direction up{d.x, -d.y, d.z};
        Color reflected = DuskSky(up) * 0.35f;
        const float ripple = art::Fbm3(d.x / -d.y * 4, d.z / -d.y * 4, 2.0f, 4, 301);
        const float path = std::exp(-std::pow(std::fabs(Degrees(a) - sunAzimuth) / 4.0f, 2.0f));
        const float glitter = Smoothstep(0.1f, 0.5f, ripple) * path * Smoothstep(-25, -1, e);
        Color sea = Mix(Rgb(26, 22, 44), reflected, Smoothstep(-30, -0.5f, e));
        return sea + Rgb(255, 160, 80) * (0.6f * glitter);
    }
    const float sunAngle = AngleTo(d, sunAzimuth, sunElevation);
    Color sky = Mix(Rgb(214, 110, 52), Rgb(150, 80, 96), Smoothstep(0, 12, e));
    sky = Mix(sky, Rgb(58, 40, 90), Smoothstep(12, 40, e));
    sky = Mix(sky, Rgb(24, 18, 46), Smoothstep(40, 90, e));
    sky = sky + Rgb(180, 90, 30) * std::exp(-sunAngle / 18.0f);
    sky = Mix(sky, Rgb(255, 210, 150), Smoothstep(2.4f, 1.8f, sunAngle));
    const float clouds = Smoothstep(0.0f, 0.4f, CloudLayer(d, 0.8f, 311));
    const Color cloud = Mix(Rgb(70, 44, 70), Rgb(230, 120, 70), std::exp(-sunAngle / 45.0f));
    sky = Mix(sky, cloud, 0.7f * clouds * Smoothstep(1.5f, 8, e));
    // Headlands closing the inlet on the side away from the sun.
    const float land = RidgeHeight(a, -1.0f, 6.0f, 1.6f, 321);
    const float shore = Smoothstep(-0.3f, 0.3f, std::cos(a - sunAzimuth * kPi / 180 + kPi));
    if (e < land * shore) sky = Mix(Rgb(30, 20, 34), Rgb(60, 34, 44), Smoothstep(0, 3, e));
    return sky;
}

Color ArcticNightSky(const Direction& d) {
    const float e = Degrees(Elevation(d)), a = Azimuth(d);
    Color sky = Mix(Rgb(20, 26, 44), Rgb(4, 6, 16), Smoothstep(0, 50, e));
    // Stars: one candidate per cell of a fine grid over directions.
    const float scale = 90;
    const int cx = int(std::floor(d.x * scale)), cy = int(std::floor(d.y * scale)),
              cz = int(std::floor(d.z * scale));
    const uint32_t h = art::Hash(cx, cy, cz, 401);
    if ((h & 7) == 0 && e > -2) {
        const float sx = (cx + 0.25f + 0.5f * art::HashUnit(cx, cy, cz, 402)) / scale;
        const float sy = (cy + 0.25f + 0.5f * art::HashUnit(cx, cy, cz, 403)) / scale;
        const float sz = (cz + 0.25f + 0.5f * art::HashUnit(cx, cy, cz, 404)) / scale;
        const float dist2 = ((d.x - sx) * (d.x - sx) + (d.y - sy) * (d.y - sy) +
                             (d.z - sz) * (d.z - sz)) * scale * scale;
        const float bright = 0.3f + 0.9f * std::pow(art::HashUnit(cx, cy, cz, 405), 3.0f);
        sky = sky + Mix(Rgb(200, 210, 255), Rgb(255, 230, 200), art::HashUnit(cx, cy, cz, 406)) *
                        (bright * std::exp(-dist2 * 30));
    }
    // Aurora: a curtain whose foot wanders along the sky, with vertical rays.
    const float foot = 18 + 7 * std::sin(a * 2 + 0.6f) + 5 * art::Fbm3(std::cos(a), std::sin(a), 0, 3, 411);
    const float above = e - foot;
    const float curtain = Smoothstep(-2, 1, above) * std::exp(-std::fmax(0.0f, above) / 9.0f);
    const float rays = 0.55f + 0.45f * art::Fbm3(std::cos(a) * 12, std::sin(a) * 12, e * 0.02f, 3, 412);
    const float band = curtain * rays * Smoothstep(-0.5f, 0.3f, std::cos(a - 2.36f));
    sky = sky + Mix(Rgb(40, 220, 120), Rgb(140, 60, 170), Smoothstep(4, 22, above)) * (0.75f * band);
    // Dark hills below the horizon.
    const float hills = RidgeHeight(a, -1.0f, 4.0f, 2.2f, 421);
    if (e < hills) sky = Mix(Rgb(10, 12, 18), Rgb(4, 5, 8), Smoothstep(0, -20, e));
    return sky;
}

art::Image UnfoldedCross(const std::array<art::Image, kFaceCount>& faces, int cell) {
    art::Image sheet(cell * 4, cell * 3);
    auto blit = [&](const art::Image& face, int column, int row, bool turned) {
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                int sx = x * face.width / cell, sy = y * face.height / cell;
                if (turned) {
                    sx = face.width - 1 - sx;
                    sy = face.height - 1 - sy;
                }
                sheet.Set(column * cell + x, row * cell + y, face.Get(sx, sy));
            }
    };
    // Seen from inside: left, back, right, front run to the right; up and down meet the
    // back face when turned half a circle.
    blit(faces[4], 0, 1, false);
    blit(faces[0], 1, 1, false);
    blit(faces[5], 2, 1, false);
    blit(faces[1], 3, 1, false);
    blit(faces[3], 1, 0, true);
    blit(faces[2], 1, 2, true);
    return sheet;
}

const SkyPainter kShowSkies[] = {MountainSky, DuskSky, ArcticNightSky};
static_assert(sizeof kShowSkies / sizeof kShowSkies[0] == content::kSkyCount,
              "one sky painter per sky box of the data manifest");

}  // namespace skies
