// Scene 6's town (drawn at 0.2, unlit): a six-by-six grid of lots between glowing
// streets, each lot with one to four glass towers of stepped blocks, tallest in the
// middle of town.
#include "models/scene_models.h"

#include "art/noise.h"

#include <cmath>

namespace models {

namespace {

constexpr int kLots = 6;
constexpr float kPitch = 14;     // lot plus street
constexpr float kLotSize = 10;

// A tower of up to three setbacks; windows map one repeat per eight units (eight
// windows a repeat, so one window per unit and storey).
void AddTower(Mesh& mesh, int glass, int roof, float x, float z, float halfSize, float height,
              uint32_t seed) {
    float y = 0, half = halfSize;
    const int tiers = 1 + int(art::HashUnit(int(x), int(z), 0, seed) * 3);
    for (int t = 0; t < tiers; ++t) {
        const float tierTop = t + 1 == tiers ? height : y + height * (0.5f + 0.15f * t);
        AddBox(mesh, glass, {x - half, y, z - half}, {x + half, tierTop, z + half}, {0.125f});
        AddBox(mesh, roof, {x - half + 0.2f, tierTop, z - half + 0.2f},
               {x + half - 0.2f, tierTop + 0.3f, z + half - 0.2f}, {0.125f});
        y = tierTop + 0.3f;
        half *= 0.72f;
    }
    if (height > 30) AddBox(mesh, roof, {x - 0.15f, y, z - 0.15f}, {x + 0.15f, y + 6, z + 0.15f});
}

}  // namespace

Model Town() {
    Model model;
    const int glass = model.AddTextured("glass", "windows.jpg");
    const int roof = model.AddTextured("roof", "metal.jpg");
    const int street = model.AddTextured("street", "grid.jpg");

    Mesh& ground = model.NewObject("streets");
    const float extent = kLots * kPitch / 2 + 4;
    AddHeightField(ground, street, -extent, -extent, extent, extent, 8, 8,
                   [](float, float) { return 0.0f; }, {1.0f / kPitch});

    Mesh& towers = model.NewObject("towers");
    for (int i = 0; i < kLots; ++i)
        for (int j = 0; j < kLots; ++j) {
            const float cx = (i - (kLots - 1) / 2.0f) * kPitch;
            const float cz = (j - (kLots - 1) / 2.0f) * kPitch;
            const float centre = std::exp(-(cx * cx + cz * cz) / 900.0f);
            const float pick = art::HashUnit(i, j, 0, 701);
            if (pick < 0.45f) {
                const float height = 12 + 30 * centre + 10 * art::HashUnit(i, j, 1, 701);
                AddTower(towers, glass, roof, cx, cz, kLotSize / 2 - 0.5f, height, 702);
            } else {
                for (int q = 0; q < 4; ++q) {
                    const float ox = (q & 1 ? 1 : -1) * kLotSize / 4, oz = (q & 2 ? 1 : -1) * kLotSize / 4;
                    const float height = 6 + 20 * centre + 12 * art::HashUnit(i * 4 + q, j, 2, 701);
                    AddTower(towers, glass, roof, cx + ox, cz + oz, kLotSize / 4 - 0.6f, height,
                             703 + q);
                }
            }
        }
    return model;
}

}  // namespace models
