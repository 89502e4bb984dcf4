// Texture generators. Each samples noise over one period of the tile, so the edges
// meet; colours come from small palettes chosen to stay mid-dark.
#include "art/textures.h"

#include "art/noise.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Turns fixed-seed noise into finished images. Most generators hand Render a lambda that maps a
// position (u, v) to a colour, layering tones from large to small; the particle picture fills its
// pixels in its own loop. Brushed metal and the noise picture take two passes: a grain image is
// rendered, blurred along one axis, then read back by the second lambda. SurfaceTexture sits on
// top and picks a generator by file name. Generators share no mutable state, so they can run in
// any order, and changing a seed or the order of layers changes the picture.
constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

// Blurs along x (wrapping) to draw streaks out of grain.
Image BlurX(const Image& in, int radius) {
    Image out(in.width, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            Color sum;
            // x + d runs from -radius to width - 1 + radius, so the streaks join across the tile
            // edge only because Get wraps its coordinates.
            for (int d = -radius; d <= radius; ++d) sum = sum + in.Get(x + d, y);
            out.Set(x, y, sum * (1.0f / (2 * radius + 1)));
        }
    return out;
}

Image BlurY(const Image& in, int radius) {
    Image out(in.width, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            Color sum;
            for (int d = -radius; d <= radius; ++d) sum = sum + in.Get(x, y + d);
            out.Set(x, y, sum * (1.0f / (2 * radius + 1)));
        }
    return out;
}

// Distance (in tile units) to the nearest edge of a brick cell laid in `rows` rows of
// `columns` bricks, odd rows shifted by half a brick; also returns the brick's id.
float BrickEdge(float u, float v, int rows, int columns, uint32_t* id) {
    const float row = v * rows;
    const int r = int(std::floor(row));
    // The half-brick shift alternates by row, so the bond continues across the top and bottom
    // edges only with an even number of rows; the callers use 4 and 8.
    float col = u * columns + ((r & 1) ? 0.5f : 0.0f);
    // In a shifted row the last half brick belongs to the first one on the other side. With 2
    // columns, u = 0.9 gives col 2.3 and c = 2, which wraps to 0, the same brick that u = 0.1 (col
    // 0.7) finds. Both halves therefore get one id and one tone.
    const int c = int(std::floor(col));
    const float fx = col - c, fy = row - r;
    *id = Hash(((c % columns) + columns) % columns, r, 7, 11);
    // Dividing by columns and rows turns cell fractions back into tile units, so joints are
    // equally wide on both axes although bricks are not square.
    return std::min(std::min(fx, 1 - fx) / columns, std::min(fy, 1 - fy) / rows);
}

}  // namespace

Image StoneTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        uint32_t id;
        const float edge = BrickEdge(u, v, 4, 2, &id);
        // The remainder gives each brick a steady brightness between 0.85 and about 1.15.
        const float tone = 0.85f + 0.3f * (float(id % 97) / 97.0f);
        const float grain = Fbm2(u * 8, v * 8, 8, 5, 21);
        const float pits = Smoothstep(0.55f, 0.75f, Fbm2(u * 16, v * 16, 16, 3, 22));
        Color base = Mix(Rgb(112, 104, 92), Rgb(92, 86, 80), 0.5f + 0.5f * grain) * tone;
        base = base * (1.0f - 0.35f * pits);
        // Adding grain to the distance makes the mortar line ragged. Without it the blend ends
        // 0.012 from the edge, about 3 pixels on each side of a joint.
        const float joint = Smoothstep(0.004f, 0.012f, edge + 0.004f * grain);
        return Mix(Rgb(36, 32, 28), base, joint);
    });
}

Image MarbleTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        const float turbulence = Fbm2(u * 3, v * 3, 3, 4, 31);
        // The phase grows by exactly one turn as u or v crosses the tile, so the veins meet at the
        // edges; a fractional multiplier would break them. Taking the absolute value gives two
        // dark veins per turn, one at each zero of the sine.
        const float veins = std::fabs(std::sin((u + v + 0.9f * turbulence) * 2 * kPi));
        const float vein = 1.0f - Smoothstep(0.0f, 0.35f, veins);
        // Noise is near zero along thin winding contours, so this picks out hairlines rather than
        // blobs.
        const float fine = 1.0f - Smoothstep(0.0f, 0.05f, std::fabs(Fbm2(u * 6, v * 6, 6, 5, 33)));
        const float cloud = 0.5f + 0.5f * Fbm2(u * 6, v * 6, 6, 4, 32);
        Color base = Mix(Rgb(150, 146, 138), Rgb(128, 124, 120), cloud);
        return Mix(Mix(base, Rgb(84, 80, 86), 0.7f * vein * vein), Rgb(96, 92, 96), 0.5f * fine);
    });
}

Image SandTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        // Twelve whole waves fit the tile, which keeps the ripples continuous in v; the noise
        // bends them by a fraction of a wave.
        const float ripple = std::sin((v * 12 + 0.8f * Fbm2(u * 3, v * 3, 3, 3, 41)) * 2 * kPi);
        const float grain = HashUnit(int(u * kSize), int(v * kSize), 0, 42);
        const float dunes = 0.5f + 0.5f * Fbm2(u * 4, v * 4, 4, 4, 43);
        Color c = Mix(Rgb(120, 98, 66), Rgb(150, 124, 84), dunes);
        return c * (0.88f + 0.06f * ripple + 0.08f * grain);
    });
}

Image RockTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        const float ridges = Ridged2(u * 3, v * 3, 3, 7, 51);
        const float body = 0.5f + 0.5f * Fbm2(u * 6, v * 6, 6, 6, 52);
        const float crack = 1.0f - Smoothstep(0.0f, 0.04f, std::fabs(Fbm2(u * 5, v * 5, 5, 4, 53)));
        Color c = Mix(Rgb(58, 52, 48), Rgb(112, 104, 92), body);
        // Squaring keeps the highlight on the crests: a ridge value of 0.5 mixes in 0.15 of the
        // pale colour, a value of 1 mixes in 0.6.
        c = Mix(c, Rgb(136, 128, 116), 0.6f * ridges * ridges);
        // Cracks go on last so that they also cut through the pale ridges.
        return Mix(c, Rgb(24, 20, 18), 0.6f * crack);
    });
}

Image MetalTexture() {
    Image grain = Render(kSize, kSize, [](float u, float v) {
        const float n = HashUnit(int(u * kSize), int(v * kSize), 0, 61);
        return Color{n, n, n};
    });
    const Image brushed = BlurX(grain, 20);
    return Render(kSize, kSize, [&](float u, float v) {
        const Color b = brushed.Get(int(u * kSize), int(v * kSize));
        // Averaging 41 samples leaves values close to 0.5, so the difference is amplified before
        // use. For uniform grain the typical deviation is about 0.045, which becomes 0.18 here and
        // a brightness change of about 4.5 percent below.
        const float streak = (b.r - 0.5f) * 4.0f;
        const float smudge = 0.5f + 0.5f * Fbm2(u * 3, v * 3, 3, 4, 62);
        Color c = Mix(Rgb(48, 54, 62), Rgb(86, 92, 104), smudge) * (1.0f + 0.25f * streak);
        // Panel seams at the tile border and a row of rivets beside them.
        const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        c = Mix(Rgb(14, 16, 20), c, Smoothstep(0.006f, 0.014f, edge));
        // rx is measured in eighths of the tile and ry in whole tiles, hence the different weights
        // in the test below. The rivets reach about 1.2 pixels across and 1.7 pixels up and down,
        // in one row near v = 0.
        const float rx = std::fmod(u * 8, 1.0f) - 0.5f, ry = v - 0.035f;
        if (rx * rx * 64 + ry * ry * 2048 < 0.09f) c = c * 1.5f;
        return c;
    });
}

Image GridTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        const float grime = 0.5f + 0.5f * Fbm2(u * 5, v * 5, 5, 5, 71);
        Color c = Mix(Rgb(8, 10, 20), Rgb(22, 26, 40), grime);
        const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        const float inner = std::fabs(edge - 0.12f);
        c = Mix(Rgb(150, 230, 255), c, Smoothstep(0.01f, 0.03f, edge));
        // The fainter inner frame lies 0.12 in from the border, clear of the bright edge, which
        // has faded out by 0.03.
        c = Mix(Rgb(40, 90, 130), c, Smoothstep(0.002f, 0.008f, inner));
        // Small lights in the panel corners.
        const float du = std::min(u, 1 - u) - 0.06f, dv = std::min(v, 1 - v) - 0.06f;
        // Folding u and v about the middle lets one test draw four lights. The radius is 0.02, so
        // a light spans 0.04 to 0.08 from each side and touches neither line.
        if (du * du + dv * dv < 0.0004f) c = Rgb(230, 250, 255);
        return c;
    });
}

Image WindowsTexture() {
    // Being a const int with a constant value, this can be read inside the lambda without a
    // capture; a value known only at run time would have to be captured.
    const int cells = 8;
    return Render(kSize, kSize, [](float u, float v) {
        const int cx = int(u * cells), cy = int(v * cells);
        const float fx = u * cells - cx, fy = v * cells - cy;
        const float frame = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
        // Hashing the cell indices gives a whole window one value. If it is spread evenly over
        // 0..1, 28 percent of windows are lit warm, 12 percent cyan and the rest stay dark.
        const float pick = HashUnit(cx, cy, 0, 81);
        Color glass = Mix(Rgb(12, 22, 40), Rgb(30, 48, 74), fy);  // reflection gradient
        if (pick < 0.28f) glass = Mix(Rgb(150, 110, 56), Rgb(190, 150, 84), fy);
        else if (pick < 0.40f) glass = Mix(Rgb(50, 120, 150), Rgb(84, 160, 180), fy);
        const float sheen = 0.06f * Fbm2(u * 4, v * 4, 4, 3, 82);
        glass = glass + Color{sheen, sheen, sheen};
        return Mix(Rgb(24, 26, 30), glass, Smoothstep(0.07f, 0.11f, frame));
    });
}

Image PavingTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        const float wobble = 0.06f * Fbm2(u * 8, v * 8, 8, 3, 91);
        const Cell cell = Cellular2(u * 8 + wobble, v * 8 + wobble, 8, 92);
        const float tone = 0.8f + 0.4f * float(cell.id % 61) / 61.0f;
        const float grain = 0.5f + 0.5f * Fbm2(u * 32, v * 32, 32, 3, 93);
        Color stone = Mix(Rgb(96, 88, 78), Rgb(120, 110, 96), grain) * tone;
        // f2 - f1 falls to zero where two stones are equally near, so it marks the joints whatever
        // the shape of the cells.
        const float joint = Smoothstep(0.04f, 0.1f, cell.f2 - cell.f1);
        return Mix(Rgb(30, 28, 24), stone, joint);
    });
}

// Grass whose tone wanders softly, worn earth showing through here and there, and a
// fine grain: one ground from a distance, with no hard-edged patches of two colours.
Image TerrainTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        const float tone = 0.5f + 0.5f * Fbm2(u * 2, v * 2, 2, 4, 107);
        // The wide ramp keeps the change from grass to earth soft: noise of 0 gives about 0.39,
        // which the last line turns into 31 percent earth.
        const float ground = Smoothstep(-0.3f, 0.4f, Fbm2(u * 4, v * 4, 4, 6, 101));
        const float tufts = 0.5f + 0.5f * Fbm2(u * 12, v * 12, 12, 3, 106);
        const float detail = 0.5f + 0.5f * Fbm2(u * 24, v * 24, 24, 3, 102);
        const float grain = 0.5f + 0.5f * Fbm2(u * 64, v * 64, 64, 2, 105);
        // The three weights add up to 1, so the blend stays between the two greens while the
        // inputs stay within 0..1.
        const Color grass = Mix(Rgb(30, 44, 21), Rgb(64, 80, 36), 0.4f * tone + 0.3f * tufts + 0.3f * detail);
        const Color earth = Mix(Rgb(60, 56, 44), Rgb(92, 86, 70), 0.5f * tufts + 0.5f * detail);
        return Mix(grass, earth, 0.8f * ground) * (0.85f + 0.3f * grain);
    });
}

Image RoofTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        uint32_t id;
        const float edge = BrickEdge(u, v, 8, 8, &id);
        const float tone = 0.8f + 0.3f * float(id % 53) / 53.0f;
        // Shades each tile from light to dark as v grows, starting afresh in every row. The 8 must
        // match the row count given to BrickEdge.
        const float row = std::fmod(v * 8, 1.0f);
        Color tile = Mix(Rgb(128, 62, 40), Rgb(96, 44, 30), row) * tone;
        return Mix(Rgb(40, 20, 14), tile, Smoothstep(0.002f, 0.006f, edge));
    });
}

Image BronzeTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        const float cloud = 0.5f + 0.5f * Fbm2(u * 4, v * 4, 4, 5, 151);
        const float patina = Smoothstep(0.15f, 0.45f, Fbm2(u * 3 + 5, v * 3, 3, 4, 152));
        const float scratches = 0.5f + 0.5f * Fbm2(u * 2, v * 48, 48, 2, 153);
        Color c = Mix(Rgb(74, 48, 24), Rgb(132, 92, 48), cloud) * (0.9f + 0.2f * scratches);
        c = Mix(c, Rgb(46, 88, 78), 0.7f * patina);
        // Graduations across the band: a tick every 1/16 of the tile, longer every fourth,
        // between two engraved border lines.
        const float across = std::fabs(u - 0.5f);
        // The distance to the nearest tick, in tick spacings: v = 1/16 gives fmod(1.5, 1) - 0.5 =
        // 0. The half added here also centres a tick on the tile edge.
        const float tick = std::fabs(std::fmod(v * 16 + 0.5f, 1.0f) - 0.5f);
        // Rounds to the nearest tick's number. Just below v = 1 this is 16, a multiple of four
        // like tick 0, so the long tick split by the tile edge has the same length on both sides.
        const bool major = int(std::floor(v * 16 + 0.5f)) % 4 == 0;
        const float reach = major ? 0.32f : 0.18f;
        const float mark = (1 - Smoothstep(0.04f, 0.09f, tick)) * (1 - Smoothstep(reach - 0.02f, reach, across));
        const float border = 1 - Smoothstep(0.006f, 0.016f, std::fabs(across - 0.4f));
        // Taking the larger of the two keeps overlapping engravings from darkening twice.
        c = Mix(c, Rgb(26, 18, 10), 0.85f * std::max(mark, border));
        const float gleam = Smoothstep(0.02f, 0.0f, std::fabs(across - 0.43f));
        return Mix(c, Rgb(200, 160, 96), 0.5f * gleam);
    });
}

Image LacquerTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        const float cloud = 0.5f + 0.5f * Fbm2(u * 3, v * 6, 6, 4, 161);
        Color c = Mix(Rgb(12, 14, 30), Rgb(30, 34, 62), cloud);
        // Inlaid gold lines along the ribbon, and gold flecks.
        const float line = std::min(std::fabs(u - 0.25f), std::fabs(u - 0.75f));
        c = Mix(Rgb(176, 132, 64), c, Smoothstep(0.008f, 0.016f, line));
        const float fleck = HashUnit(int(u * kSize), int(v * kSize), 0, 162);
        if (fleck > 0.992f) c = Mix(c, Rgb(200, 160, 90), 0.8f);
        return c;
    });
}

Image LakebedTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        const float silt = 0.5f + 0.5f * Fbm2(u * 6, v * 6, 6, 5, 171);
        const float weed = Smoothstep(0.2f, 0.5f, Fbm2(u * 3 + 2, v * 3, 3, 4, 172));
        Color c = Mix(Rgb(4, 8, 14), Rgb(12, 20, 30), silt);
        return Mix(c, Rgb(8, 18, 14), 0.6f * weed);
    });
}

Image SeaTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        // Two noise fields with separate seeds push x and y independently, so the cell borders
        // curve. The fields repeat with the tile, so the bent lookup still does too.
        const float wx = 0.3f * Fbm2(u * 6, v * 6, 6, 3, 181);
        const float wy = 0.3f * Fbm2(u * 6 + 3, v * 6, 6, 3, 182);
        const Cell cell = Cellular2(u * 12 + wx, v * 12 + wy, 12, 183);
        const float crest = 1.0f - Smoothstep(0.0f, 0.25f, cell.f2 - cell.f1);
        const float swell = 0.5f + 0.5f * Fbm2(u * 2, v * 2, 2, 4, 184);
        const Color c = Mix(Rgb(12, 28, 48), Rgb(30, 56, 82), swell);
        return Mix(c, Rgb(84, 118, 150), 0.6f * crest * crest);
    });
}

Image ParticlesTexture() {
    Image image(kSize, kSize);
    const int sparks = 90;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            Color sum;
            for (int i = 0; i < sparks; ++i) {
                const float sx = 0.2f + 0.6f * HashUnit(i, 0, 0, 111);
                const float sy = HashUnit(i, 1, 0, 111);
                // The product of two hashes favours small values, so most sparks are tiny and a
                // few are large, up to 0.024 of the tile.
                const float size = 0.004f + 0.02f * HashUnit(i, 2, 0, 111) * HashUnit(i, 3, 0, 111);
                float dy = std::fabs(v - sy);
                // The shorter way round: v = 0.98 and sy = 0.02 are 0.96 apart directly but 0.04
                // through the edge, so a spark cut by the top continues at the bottom.
                dy = std::min(dy, 1 - dy);  // wrap vertically
                const float dx = u - sx;
                // Halving the vertical term stretches sparks to about 1.4 times their width.
                const float d2 = (dx * dx + dy * dy * 0.5f) / (size * size);
                const float heat = HashUnit(i, 4, 0, 111);
                sum = sum + Mix(Rgb(255, 140, 50), Rgb(255, 230, 170), heat) * (0.9f * std::exp(-d2));
            }
            // Fades to black at the left and right, where the picture does not wrap. The second
            // pair of edges is given in descending order, so it relies on Smoothstep dividing by
            // their signed difference.
            const float fade = Smoothstep(0.0f, 0.2f, u) * Smoothstep(1.0f, 0.8f, u);
            image.Set(x, y, sum * fade);
        }
    return image;
}

Image NoiseTexture() {
    Image grain = Render(kSize, kSize, [](float u, float v) {
        const float n = HashUnit(int(u * kSize), int(v * kSize), 0, 121);
        return Color{n, n, n};
    });
    const Image streaks = BlurY(grain, 24);
    return Render(kSize, kSize, [&](float u, float v) {
        const int x = int(u * kSize), y = int(v * kSize);
        const float g = grain.Get(x, y).r;
        // The column averages gather around 0.5, so a threshold starting at 0.52 leaves only the
        // brighter runs visible as separate streaks.
        const float s = Smoothstep(0.52f, 0.6f, streaks.Get(x, y).r);
        const float cloud = 0.5f + 0.5f * Fbm2(u * 4, v * 4, 4, 4, 122);
        const float value = 0.35f * g * g + 0.55f * s + 0.12f * cloud;
        return Mix(Rgb(0, 0, 0), Rgb(200, 215, 255), value);
    });
}

Image WaterTexture() {
    return Render(kSize, kSize, [](float u, float v) {
        const float wx = 0.25f * Fbm2(u * 4, v * 4, 4, 3, 131);
        const float wy = 0.25f * Fbm2(u * 4 + 7, v * 4, 4, 3, 132);
        const Cell cell = Cellular2(u * 6 + wx, v * 6 + wy, 6, 133);
        const float line = 1.0f - Smoothstep(0.0f, 0.14f, cell.f2 - cell.f1);
        const float depth = 0.5f + 0.5f * Fbm2(u * 3, v * 3, 3, 3, 134);
        Color c = Mix(Rgb(16, 34, 60), Rgb(34, 62, 96), depth);
        return Mix(c, Rgb(225, 240, 255), line * line);
    });
}

Image EnvMapTexture() { return EnvMapPicture(kSize); }

Image EnvMapPicture(int size) {
    return Render(size, size, [](float u, float v) {
        const float x = u * 2 - 1, y = 1 - v * 2;
        const float r2 = x * x + y * y;
        // Besides blackening the area outside the ball, this return keeps the square root below
        // from getting a negative argument.
        if (r2 >= 1.0f) return Rgb(0, 0, 0);
        // Normal of a chrome ball seen along -z; reflect the view ray about it.
        const float nz = std::sqrt(1 - r2);
        // With n.v = -nz the formula reduces to 2 * nz * n in x and y. ry reaches 1 at y = 0.707,
        // not at the rim: there nz tends to 0 and the reflection returns to the horizon.
        const float ry = 2 * nz * y;  // reflection of (0, 0, -1): r = v - 2 (n.v) n
        const float rx = 2 * nz * x;
        if (ry > 0) {
            const float cloud = Smoothstep(0.1f, 0.6f, Fbm2(rx * 3 + 8, ry * 3 + 8, 0, 4, 141));
            Color sky = Mix(Rgb(90, 114, 156), Rgb(176, 184, 200), ry);
            return Mix(sky, Rgb(200, 200, 204), 0.5f * cloud);
        }
        const float ground = 0.5f + 0.5f * Fbm2(rx * 4, ry * 4, 0, 4, 142);
        Color c = Mix(Rgb(30, 26, 22), Rgb(60, 52, 44), ground);
        return Mix(Rgb(96, 88, 80), c, Smoothstep(0.0f, 0.15f, -ry));  // bright horizon
    });
}

}  // namespace art

namespace art {

bool SurfaceTexture(const std::string& fileName, Image* out) {
    // Names are compared exactly, including case. A new surface has to be entered here to be
    // found; the particle, noise and environment pictures are absent and must be called directly.
    static const struct {
        const char* name;
        Image (*make)();
    } kSurfaces[] = {
        {"stone.jpg", StoneTexture},     {"marble.jpg", MarbleTexture},   {"sand.jpg", SandTexture},
        {"rock.jpg", RockTexture},       {"metal.jpg", MetalTexture},     {"grid.jpg", GridTexture},
        {"windows.jpg", WindowsTexture}, {"paving.jpg", PavingTexture},   {"terrain.jpg", TerrainTexture},
        {"roof.jpg", RoofTexture},       {"water.jpg", WaterTexture},   {"bronze.jpg", BronzeTexture},
        {"lacquer.jpg", LacquerTexture},   {"lakebed.jpg", LakebedTexture},
        {"sea.jpg", SeaTexture},
    };
    for (const auto& surface : kSurfaces)
        if (fileName == surface.name) {
            *out = surface.make();
            // A match has generated the image anew, since nothing is cached; callers needing it
            // twice should keep it. For an unknown name, out is left untouched.
            return true;
        }
    return false;
}

}  // namespace art
