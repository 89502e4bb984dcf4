// Scene 7's lake: a height field of hills around a basin whose floor lies below the
// water plane, and a lighthouse shrine on a rock near the shore.
//
// The terrain is drawn at (-0.5, -4.5, 0) and the water at y = -1.95, so the water line
// is at model height 2.55. The scene's water only covers x, z > -10 (world), so the
// basin sits in that quadrant and the land elsewhere stays above the water. The
// shrine's rock (world 1.5, -1.3) stands in the lake, well off the shore.
#include "models/scene_models.h"

#include "art/noise.h"

#include <algorithm>
#include <cmath>

namespace models {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kWaterLine = 2.55f;
constexpr float kBasinX = 8.0f, kBasinZ = 5.5f;  // model units (world 7.5, 5.5)
constexpr float kBasinRadius = 12.5f;

}  // namespace

float TerrainHeight(float x, float z) {
    const float dx = x - kBasinX, dz = z - kBasinZ;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float angle = std::atan2(dz, dx);
    const float shore = kBasinRadius + 1.6f * art::Fbm2(std::cos(angle) * 1.5f + 3, std::sin(angle) * 1.5f + 3, 0, 3, 801);
    // Basin floor, a bank up to the water line at the shore, then hills.
    float h = 0.4f + (kWaterLine + 0.3f - 0.4f) * art::Smoothstep(shore - 8, shore, d);
    const float hills = art::Smoothstep(shore - 1, shore + 10, d);
    h += hills * (2.0f + 7.0f * art::Ridged2(x * 0.06f + 4, z * 0.06f + 4, 0, 5, 802));
    // A rim of higher ground near the box's edge, so the horizon is closed by hills.
    const float edge = std::max(std::fabs(x + 0.5f), std::fabs(z));
    h += 4.0f * art::Smoothstep(28, 39, edge);
    h += 0.3f * art::Fbm2(x * 0.4f, z * 0.4f, 0, 3, 803);
    return h;
}

Model Terrain() {
    Model model;
    const int grass = model.AddTextured("grass", "terrain.jpg");
    const int bed = model.AddTextured("lake bed", "lakebed.jpg");
    Mesh& mesh = model.NewObject("terrain");
    AddHeightField(mesh, grass, -38.5f, -39, 39.5f, 39, 108, 108, TerrainHeight, {0.3f});
    // The water is only added light, so what lies under it must be dark for the
    // ripples to read as water: a dark bed, and the shallows keep the bank's own
    // colour so the shore line is where the water plane cuts the bank, not a triangle
    // edge.
    for (Triangle& t : mesh.triangles) {
        const float hi = std::max({mesh.positions[t.a].y, mesh.positions[t.b].y, mesh.positions[t.c].y});
        if (hi < kWaterLine + 0.05f) t.material = bed;
    }
    return model;
}

Model Shrine() {
    Model model;
    const int rock = model.AddTextured("rock", "rock.jpg");
    const int stone = model.AddTextured("stone", "stone.jpg");
    const int roof = model.AddTextured("roof", "roof.jpg");
    const int lamp = model.AddColored("lamp", 255, 200, 110);

    Mesh& islet = model.NewObject("rock");
    const int bed = model.AddTextured("lake bed", "lakebed.jpg");
    AddLathe(islet, rock, {{0.75f, -0.6f}, {0.7f, 0.0f}, {0.6f, 0.2f}, {0.48f, 0.34f}, {0.0f, 0.38f}},
             40, {2.0f}, true, [](float angle, float along) {
                 return 1.0f + 0.18f * art::Fbm2(std::cos(angle) * 2 + 9, std::sin(angle) * 2 + along * 3, 0, 3, 811);
             });
    // Under the water (scene 7 draws the shrine at y -2.26, scale 3: the water line is
    // at model height 0.1) the rock is dark, like the lake bed around it.
    for (Triangle& t : islet.triangles)
        if (std::max({islet.positions[t.a].y, islet.positions[t.b].y, islet.positions[t.c].y}) < 0.08f)
            t.material = bed;

    Mesh& tower = model.NewObject("tower");
    AddLathe(tower, stone, {{0.4f, 0.3f}, {0.4f, 0.42f}, {0.3f, 0.42f}, {0.3f, 0.48f}}, 32, {4.0f}, true);
    AddLathe(tower, stone, {{0.22f, 0.48f}, {0.19f, 1.0f}, {0.17f, 1.2f}}, 24, {4.0f}, true);
    AddLathe(tower, stone, {{0.26f, 1.2f}, {0.26f, 1.25f}}, 24, {4.0f}, true);
    // The lantern room: a lit core between six posts, under a cone roof.
    AddLathe(tower, lamp, {{0.12f, 1.25f}, {0.12f, 1.42f}}, 16, {}, true);
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * i / 6;
        const float x = 0.2f * std::cos(a), z = 0.2f * std::sin(a);
        AddBox(tower, stone, {x - 0.02f, 1.25f, z - 0.02f}, {x + 0.02f, 1.42f, z + 0.02f}, {4.0f});
    }
    AddLathe(tower, roof, {{0.28f, 1.42f}, {0.28f, 1.46f}, {0.0f, 1.72f}}, 24, {4.0f}, true);
    return model;
}

}  // namespace models
