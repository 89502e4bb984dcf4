// The island of scene 2 (drawn seven times larger): a ring of terraced rock round a
// lagoon, broken by an inlet where the sea runs in, with arches on the crest, a low
// islet in the lagoon ringed by standing stones (the glassy tube hangs down into its
// middle) and sea stacks offshore. The land stays within +-5 across and +-1.3 high;
// the sea runs on to the sky box's walls.
//
// The scene's light is a point at world (0, 1, 0), model height 0.14, above the lagoon:
// the inner cliffs and the stones face it, the outer slopes stand dark against the sky.
#include "models/architecture.h"
#include "models/scene_models.h"

#include "art/noise.h"

#include <algorithm>
#include <cmath>

namespace models {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSeaLevel = -0.6f;
constexpr float kInletAngle = 20 * kPi / 180;  // where the sea runs into the lagoon
constexpr float kIsletTop = -0.47f;
// The sea reaches the walls of the scene's sky box (80 wide, the model drawn 7 times
// larger), so no view sees past its edge to the box's floor.
constexpr float kSeaHalf = 5.71f;

// Angular distance between two angles (radians), in [0, pi].
float AngleBetween(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 2 * kPi);
    return std::min(d, 2 * kPi - d);
}

// Flat steps with steep risers: each band of `step` keeps level for most of its
// width and climbs in its last quarter.
float Terraced(float h, float step) {
    const float q = h / step, base = std::floor(q);
    return (base + art::Smoothstep(0.7f, 1.0f, q - base)) * step;
}

float IslandHeight(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    const float angle = std::atan2(z, x);
    const float cx = std::cos(angle), sz = std::sin(angle);
    const float coast = 3.3f + 0.3f * art::Fbm2(cx * 2 + 5, sz * 2 + 5, 0, 3, 501);
    const float lagoon = 1.7f + 0.15f * art::Fbm2(cx * 2 + 9, sz * 2 + 9, 0, 3, 504);
    // The crest rises and falls round the ring and drops to the sea at the inlet.
    float crest = 0.12f + 0.42f * art::Ridged2(cx * 1.5f + 3, sz * 1.5f + 3, 0, 3, 505);
    crest = -0.85f + (crest + 0.85f) * art::Smoothstep(0.12f, 0.32f, AngleBetween(angle, kInletAngle));
    const float ring = art::Smoothstep(lagoon, lagoon + 0.35f, r) * art::Smoothstep(coast + 0.25f, lagoon + 0.8f, r);
    float h = -0.85f + (crest + 0.85f) * ring;
    h += 0.12f * ring * art::Ridged2(x * 1.4f + 10, z * 1.4f + 10, 0, 4, 502);
    h = 0.35f * h + 0.65f * Terraced(h, 0.14f);
    h += 0.02f * art::Fbm2(x * 4, z * 4, 0, 3, 503);
    // The islet in the lagoon: a low flat rock round the origin.
    const float islet = kIsletTop + 0.015f * art::Fbm2(x * 5, z * 5, 0, 2, 506);
    return std::max(h, r < 0.95f ? islet - 0.4f * art::Smoothstep(0.75f, 0.95f, r) : -1.0f);
}

// A weathered pillar of rock standing in the sea.
void AddSeaStack(Mesh& mesh, int material, Vec3 foot, float height, float radius, int seed) {
    const size_t mark = mesh.positions.size();
    AddLathe(mesh, material,
             {{radius * 1.3f, -0.3f}, {radius, 0.25f * height}, {radius * 0.85f, 0.7f * height},
              {radius * 0.6f, height}, {0, height + 0.05f}},
             20, {1.5f}, true, [seed](float angle, float along) {
                 return 1.0f + 0.3f * art::Fbm2(std::cos(angle) * 1.5f + seed, std::sin(angle) * 1.5f + along * 2,
                                                0, 3, 520 + uint32_t(seed));
             });
    mesh.TransformFrom(mark, Transform::Translate(foot));
}

}  // namespace

Model Island() {
    Model model;
    const int rock = model.AddTextured("rock", "rock.jpg");
    const int turf = model.AddTextured("turf", "terrain.jpg");
    const int stone = model.AddTextured("stone", "stone.jpg");
    const int sea = model.AddTextured("sea", "sea.jpg");

    Mesh& sea_mesh = model.NewObject("sea");
    AddHeightField(sea_mesh, sea, -kSeaHalf, -kSeaHalf, kSeaHalf, kSeaHalf, 8, 8,
                   [](float, float) { return kSeaLevel; }, {1.0f});

    // Level faces of the terraces carry turf; risers and slopes show the rock.
    Mesh& ground = model.NewObject("island");
    AddHeightField(ground, rock, -3.9f, -3.9f, 3.9f, 3.9f, 96, 96, IslandHeight, {1.2f});
    for (Triangle& t : ground.triangles) {
        const Vec3 a = ground.positions[t.a], b = ground.positions[t.b], c = ground.positions[t.c];
        const Vec3 n = Normalize(Cross(b - a, c - a));
        if (std::fabs(n.y) > 0.93f && std::min({a.y, b.y, c.y}) > kSeaLevel + 0.05f) t.material = turf;
    }

    // Nine standing stones; every third pair from the first carries a lintel, as in a
    // ring of trilithons. A pair's uprights stand straight at one height and its lintel
    // lies on their tops, reaching past both, so no block passes through another.
    Mesh& stones = model.NewObject("stones");
    constexpr int kStones = 9;
    constexpr float kRingRadius = 0.7f, kHalfWidth = 0.09f, kFoot = kIsletTop - 0.05f;
    auto carriesLintel = [](int i) { return i % 3 < 2; };
    auto height = [](int i) { return 0.36f + 0.14f * art::HashUnit(i - i % 3, 0, 0, 511); };
    for (int i = 0; i < kStones; ++i) {
        const float a = 2 * kPi * i / kStones;
        const float tall = carriesLintel(i) ? height(i) : 0.36f + 0.14f * art::HashUnit(i, 0, 0, 511);
        const float tilt = carriesLintel(i) ? 0 : 5 * (art::HashUnit(i, 1, 0, 511) - 0.5f);
        const size_t mark = stones.positions.size();
        AddBox(stones, stone, {-0.05f, 0, -kHalfWidth}, {0.05f, tall, kHalfWidth}, {2.0f});
        stones.TransformFrom(mark, Transform::RotateZ(tilt)
                                       .Then(Transform::RotateY(-a * 180 / kPi))
                                       .Then(Transform::Translate({kRingRadius * std::cos(a), kFoot,
                                                                   kRingRadius * std::sin(a)})));
    }
    for (int i = 0; i < kStones; i += 3) {
        const float a0 = 2 * kPi * i / kStones, a1 = 2 * kPi * (i + 1) / kStones;
        const float mid = (a0 + a1) / 2, halfGap = (a1 - a0) / 2;
        // Along the chord between the two uprights, from the outer edge of one to the
        // outer edge of the other.
        const float half = kRingRadius * std::sin(halfGap) + kHalfWidth;
        const float centre = kRingRadius * std::cos(halfGap);
        const size_t mark = stones.positions.size();
        AddBox(stones, stone, {-half, 0, -0.06f}, {half, 0.07f, 0.06f}, {2.0f});
        stones.TransformFrom(mark, Transform::RotateY(90 - mid * 180 / kPi)
                                       .Then(Transform::Translate({centre * std::cos(mid), kFoot + height(i),
                                                                   centre * std::sin(mid)})));
    }

    Mesh& arches = model.NewObject("arches");
    for (int i = 0; i < 3; ++i) {
        const float a = kInletAngle + 2 * kPi * (i + 0.5f) / 3;
        const float radius = 2.3f;
        const float x = radius * std::cos(a), z = radius * std::sin(a);
        ArchStyle style;
        style.span = 0.4f;
        style.pierHeight = 0.38f;
        style.pierWidth = 0.12f;
        style.depth = 0.16f;
        style.ringWidth = 0.11f;
        style.stones = 9;
        style.brokenStones = i == 1 ? 3 : 0;
        style.mapping = {2.5f};
        const float base = IslandHeight(x, z) - 0.05f;
        // Each arch faces the lagoon.
        AddArch(arches, stone, {x, base, z}, 90 - a * 180 / kPi, style);
    }

    Mesh& stacks = model.NewObject("sea stacks");
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * (i + 0.3f * art::HashUnit(i, 0, 0, 530)) / 6 + 0.4f;
        const float radius = 3.95f + 0.5f * art::HashUnit(i, 1, 0, 530);
        if (AngleBetween(a, kInletAngle) < 0.35f) continue;  // keep the way in open
        AddSeaStack(stacks, rock, {radius * std::cos(a), kSeaLevel, radius * std::sin(a)},
                    0.35f + 0.5f * art::HashUnit(i, 2, 0, 530), 0.16f + 0.08f * art::HashUnit(i, 3, 0, 530), i);
    }
    return model;
}

}  // namespace models
