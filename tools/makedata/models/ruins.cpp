// Scene 8's ruins at dusk: a broken colonnade with fallen drums, an arcade of three
// arches with a broken one, a lone arch and scattered blocks on uneven sandy ground.
#include "models/architecture.h"
#include "models/scene_models.h"

#include "art/noise.h"

#include <cmath>

namespace models {

namespace {

float Ground(float x, float z) { return 0.25f * art::Fbm2(x * 0.12f, z * 0.12f, 0, 4, 901) - 0.05f; }

}  // namespace

Model Ruins() {
    Model model;
    const int sand = model.AddTextured("ground", "sand.jpg");
    const int marble = model.AddTextured("marble", "marble.jpg");
    const int stone = model.AddTextured("stone", "stone.jpg");

    Mesh& ground = model.NewObject("ground");
    AddHeightField(ground, sand, -32, -32, 32, 32, 64, 64, Ground, {0.2f});

    // Colonnade along X at z = -5: standing pairs carry architrave pieces, others broken.
    Mesh& colonnade = model.NewObject("colonnade");
    const float broken[8] = {1, 1, 0.55f, 1, 1, 0.3f, 0.8f, 1};
    for (int i = 0; i < 8; ++i) {
        const float x = -10.5f + 3.0f * i;
        ColumnStyle style;
        style.height = 4.2f;
        style.radius = 0.32f;
        style.shaftFraction = broken[i];
        AddColumn(colonnade, marble, {x, Ground(x, -5) - 0.1f, -5}, style);
    }
    for (int pair : {0, 3}) {
        const float x0 = -10.5f + 3.0f * pair - 0.5f;
        AddBox(colonnade, marble, {x0, 4.1f, -5.45f}, {x0 + 4.0f, 4.6f, -4.55f}, {0.5f});
    }
    // Fallen drums lying beside the broken columns.
    for (int d = 0; d < 3; ++d) {
        const size_t mark = colonnade.positions.size();
        AddLathe(colonnade, marble, {{0.3f, 0}, {0.29f, 0.9f}}, 24, {0.5f}, true);
        colonnade.TransformFrom(mark, Transform::RotateZ(90)
                                          .Then(Transform::RotateY(20.0f + 35 * d))
                                          .Then(Transform::Translate({-4.0f + 6.2f * d, 0.22f, -2.8f + 0.6f * d})));
    }

    // Arcade along Z at x = 7, and a lone arch to the west.
    Mesh& arches = model.NewObject("arches");
    ArchStyle style;
    style.span = 2.2f;
    style.pierHeight = 2.6f;
    style.pierWidth = 0.7f;
    style.depth = 0.9f;
    style.ringWidth = 0.5f;
    for (int i = 0; i < 3; ++i) {
        ArchStyle s = style;
        if (i == 2) s.brokenStones = 4;
        const float z = -3.0f + 2.9f * i;
        AddArch(arches, stone, {7, Ground(7, z) - 0.1f, z}, 90, s);
    }
    AddArch(arches, stone, {-9, Ground(-9, 6) - 0.1f, 6}, 30, style);

    // Scattered blocks, half sunk and tilted.
    Mesh& blocks = model.NewObject("blocks");
    for (int b = 0; b < 14; ++b) {
        const float x = -14 + 28 * art::HashUnit(b, 0, 0, 911), z = -2 + 14 * art::HashUnit(b, 1, 0, 911);
        if (std::fabs(x) < 3 && std::fabs(z) < 3) continue;
        const size_t mark = blocks.positions.size();
        AddBox(blocks, stone, {-0.5f, -0.2f, -0.35f}, {0.5f, 0.45f, 0.35f}, {0.5f});
        blocks.TransformFrom(mark, Transform::RotateZ(12 * (art::HashUnit(b, 2, 0, 911) - 0.5f))
                                       .Then(Transform::RotateY(180 * art::HashUnit(b, 3, 0, 911)))
                                       .Then(Transform::Translate({x, Ground(x, z), z})));
    }
    return model;
}

}  // namespace models
