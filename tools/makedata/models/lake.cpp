// Scene 7's lake: a height field of hills around a basin whose floor lies below the
// water plane, and a lighthouse shrine on a rock near the shore.
//
// The terrain is drawn at (-0.5, -4.5, 0) and the water at y = -1.95, so the water line
// is at model height 2.55. The scene's water only covers x, z > -10 (world), so the
// basin sits in that quadrant and the land elsewhere stays above the water. The
// shrine's rock (world 1.5, -1.3) stands in the lake, well off the shore.
#include "models/scene_models.h"

#include "art/image.h"
#include "art/noise.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace models {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kWaterLine = 2.55f;
constexpr float kBasinX = 8.0f, kBasinZ = 5.5f;  // model units (world 7.5, 5.5)
constexpr float kBasinRadius = 12.5f;
// The height field's extent (model units) and the texels of its own picture.
constexpr float kFieldX0 = -38.5f, kFieldX1 = 39.5f, kFieldZ0 = -39, kFieldZ1 = 39;
constexpr int kPictureSize = 1024;
// Where the bank's own colour gives way to the dark bed: a little under the water, so
// the shallows show the bank through the ripples.
constexpr float kBedLine = kWaterLine - 0.1f;

// Gives every part of the mesh below height `level` the material `below`: triangles
// that cross the level are cut along it (the cut points shared between neighbours), so
// the two materials meet on the contour line instead of on the grid's zigzag edges.
void PaintBelow(Mesh& mesh, float level, int below) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> cuts;
    auto cut = [&](uint32_t i, uint32_t j) {
        if (i > j) std::swap(i, j);
        const auto found = cuts.find({i, j});
        if (found != cuts.end()) return found->second;
        const Vec3 p = mesh.positions[i], q = mesh.positions[j];
        const float t = (level - p.y) / (q.y - p.y);
        const Vec2 a = mesh.uvs[i], b = mesh.uvs[j];
        const uint32_t made = mesh.AddVertex(p + (q - p) * t, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        cuts[{i, j}] = made;
        return made;
    };
    const std::vector<Triangle> whole = std::move(mesh.triangles);
    mesh.triangles.clear();
    for (const Triangle& t : whole) {
        const uint32_t v[3] = {t.a, t.b, t.c};
        bool under[3];
        int count = 0;
        for (int k = 0; k < 3; ++k) count += under[k] = mesh.positions[v[k]].y < level;
        if (count == 0 || count == 3) {
            mesh.AddTriangle(t.a, t.b, t.c, count == 3 ? below : t.material);
            continue;
        }
        // The corner alone on its side, then the other two in winding order.
        int lone = 0;
        while (under[lone] != (count == 1)) ++lone;
        const uint32_t p = v[lone], q = v[(lone + 1) % 3], r = v[(lone + 2) % 3];
        const uint32_t pq = cut(p, q), pr = cut(p, r);
        const int loneMaterial = count == 1 ? below : t.material;
        const int pairMaterial = count == 1 ? t.material : below;
        mesh.AddTriangle(p, pq, pr, loneMaterial);
        mesh.AddQuad(pq, q, r, pr, pairMaterial);
    }
}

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

namespace {

// One picture over the whole height field (13 texels a unit): grass on the gentle
// slopes, its tone wandering softly, giving way to bare earth and rock where the
// hills steepen, shaded as from a high moon behind the viewer of the lake. Scene 7
// draws the hills unlit, so the picture alone shows their shape.
art::Image HillsPicture() {
    const Vec3 moon = Normalize({-0.35f, 0.8f, 0.5f});
    return art::Render(kPictureSize, kPictureSize, [&moon](float u, float v) {
        const float x = kFieldX0 + (kFieldX1 - kFieldX0) * u, z = kFieldZ0 + (kFieldZ1 - kFieldZ0) * v;
        constexpr float e = 0.08f;
        const float dx = (TerrainHeight(x + e, z) - TerrainHeight(x - e, z)) / (2 * e);
        const float dz = (TerrainHeight(x, z + e) - TerrainHeight(x, z - e)) / (2 * e);
        const Vec3 n = Normalize({-dx, 1, -dz});
        const float tone = 0.5f + 0.5f * art::Fbm2(x * 0.15f, z * 0.15f, 64, 4, 821);
        const float detail = 0.5f + 0.5f * art::Fbm2(x * 2.5f, z * 2.5f, 256, 3, 822);
        const float grain = 0.5f + 0.5f * art::Fbm2(x * 9, z * 9, 1024, 2, 823);
        const float bare = art::Smoothstep(0.25f, 0.6f, 1 - n.y + 0.25f * (detail - 0.5f));
        const art::Color grass = art::Mix(art::Rgb(30, 44, 21), art::Rgb(64, 80, 36), 0.6f * tone + 0.4f * detail);
        const art::Color rock = art::Mix(art::Rgb(62, 58, 50), art::Rgb(100, 94, 82), detail);
        const float light = 0.4f + 0.85f * std::max(0.0f, Dot(n, moon));
        return art::Mix(grass, rock, bare) * (light * (0.88f + 0.24f * grain));
    });
}

// The bed's own texture repeats three times in ten units: its triangles get copies of
// their corners with those coordinates (the hills' keep theirs along the shared line).
void RepeatBedTexture(Mesh& mesh, int bed) {
    std::map<uint32_t, uint32_t> copies;
    auto copy = [&](uint32_t i) {
        const auto found = copies.find(i);
        if (found != copies.end()) return found->second;
        const Vec3 p = mesh.positions[i];
        return copies[i] = mesh.AddVertex(p, {p.x * 0.3f, p.z * 0.3f});
    };
    for (Triangle& t : mesh.triangles)
        if (t.material == bed) {
            t.a = copy(t.a);
            t.b = copy(t.b);
            t.c = copy(t.c);
        }
}

}  // namespace

Model Terrain() {
    Model model;
    const int grass = model.AddPictured("grass", "hills.jpg", HillsPicture());
    const int bed = model.AddTextured("lake bed", "lakebed.jpg");
    Mesh& mesh = model.NewObject("terrain");
    AddHeightField(mesh, grass, kFieldX0, kFieldZ0, kFieldX1, kFieldZ1, 108, 108, TerrainHeight);
    // The hills' picture spans the field once.
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        mesh.uvs[i] = {(mesh.positions[i].x - kFieldX0) / (kFieldX1 - kFieldX0),
                       (mesh.positions[i].z - kFieldZ0) / (kFieldZ1 - kFieldZ0)};
    // The water is only added light, so what lies under it must be dark for the
    // ripples to read as water: a dark bed, and the shallows keep the bank's own
    // colour so the shore line is where the water plane cuts the bank.
    PaintBelow(mesh, kBedLine, bed);
    RepeatBedTexture(mesh, bed);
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
