// The island of scene 2 (drawn seven times larger): a rocky height field rising from a
// flat sea, a sunken pool in the middle ringed by standing stones, and three arches on
// the plateau. Everything stays within +-5 across and +-1.3 high.
#include "models/architecture.h"
#include "models/scene_models.h"

#include "art/noise.h"

#include <cmath>

namespace models {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSeaLevel = -0.6f;

float IslandHeight(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    const float angle = std::atan2(z, x);
    const float coast = 3.0f + 0.35f * art::Fbm2(std::cos(angle) * 2 + 5, std::sin(angle) * 2 + 5, 0, 3, 501);
    // Plateau, falling to the sea beyond the coast line.
    float h = 0.15f - 0.9f * art::Smoothstep(coast - 0.9f, coast + 0.2f, r);
    h += 0.22f * art::Ridged2(x * 0.9f + 10, z * 0.9f + 10, 0, 4, 502) * art::Smoothstep(coast, 1.0f, r);
    h += 0.04f * art::Fbm2(x * 3, z * 3, 0, 3, 503);
    // The pool in the middle, where the glassy tube hangs down.
    h -= 0.5f * art::Smoothstep(0.75f, 0.35f, r);
    return h;
}

}  // namespace

Model Island() {
    Model model;
    const int rock = model.AddTextured("rock", "rock.jpg");
    const int sand = model.AddTextured("sand", "sand.jpg");
    const int stone = model.AddTextured("stone", "stone.jpg");
    const int sea = model.AddTextured("sea", "water.jpg");

    Mesh& sea_mesh = model.NewObject("sea");
    AddHeightField(sea_mesh, sea, -5, -5, 5, 5, 8, 8, [](float, float) { return kSeaLevel; }, {1.0f});

    Mesh& ground = model.NewObject("island");
    AddHeightField(ground, rock, -3.6f, -3.6f, 3.6f, 3.6f, 72, 72, IslandHeight, {1.2f});
    // Beaches: faces near the water line take the sand.
    for (Triangle& t : ground.triangles) {
        const float y = (ground.positions[t.a].y + ground.positions[t.b].y + ground.positions[t.c].y) / 3;
        if (y < kSeaLevel + 0.12f) t.material = sand;
    }

    Mesh& stones = model.NewObject("stones");
    for (int i = 0; i < 9; ++i) {
        const float a = 2 * kPi * i / 9;
        const float x = 1.05f * std::cos(a), z = 1.05f * std::sin(a);
        const float base = IslandHeight(x, z) - 0.1f;
        const float tall = 0.42f + 0.12f * art::HashUnit(i, 0, 0, 511);
        const size_t mark = stones.positions.size();
        AddBox(stones, stone, {-0.07f, 0, -0.12f}, {0.07f, tall, 0.12f}, {2.0f});
        stones.TransformFrom(mark, Transform::RotateZ(4 * (art::HashUnit(i, 1, 0, 511) - 0.5f))
                                       .Then(Transform::RotateY(-a * 180 / kPi))
                                       .Then(Transform::Translate({x, base, z})));
    }

    Mesh& arches = model.NewObject("arches");
    for (int i = 0; i < 3; ++i) {
        const float a = kPi / 6 + 2 * kPi * i / 3;
        const float x = 2.0f * std::cos(a), z = 2.0f * std::sin(a);
        ArchStyle style;
        style.span = 0.5f;
        style.pierHeight = 0.55f;
        style.pierWidth = 0.16f;
        style.depth = 0.2f;
        style.ringWidth = 0.14f;
        style.stones = 9;
        style.mapping = {2.0f};
        const float base = IslandHeight(x, z) - 0.12f;
        // Each arch faces the island's centre.
        AddArch(arches, stone, {x, base, z}, 90 - a * 180 / kPi, style);
    }
    return model;
}

}  // namespace models
