// Scene 4's set: a peripteral temple (drawn at 0.6) and the enclosure walls with gates
// on a paved terrace above the sea (drawn at 1).
#include "models/architecture.h"
#include "models/scene_models.h"

#include "art/noise.h"

#include <cmath>

namespace models {

namespace {

constexpr float kStepHeight = 0.3f;
constexpr int kSteps = 3;
constexpr float kColumnHeight = 5.0f;
constexpr float kHalfWidth = 4.7f;   // stylobate, across
constexpr float kHalfLength = 8.2f;  // stylobate, along

}  // namespace

// Built upwards, each level starting from the one below: steps to 0.9, columns to 5.9, cornice to
// 7.1, ridge at 8.6. Changing a step or column height therefore lifts everything above it.
Model Temple() {
    Model model;
    const int marble = model.AddTextured("marble", "marble.jpg");
    const int stone = model.AddTextured("stone", "stone.jpg");
    const int roof = model.AddTextured("roof", "roof.jpg");
    const int shade = model.AddColored("shade", 40, 30, 28);

    Mesh& base = model.NewObject("steps");
    for (int k = 0; k < kSteps; ++k) {
        // Widens the lower steps: 0.8 for k = 0, 0.4 for k = 1 and 0 for k = 2, so the top step
        // matches the stylobate exactly.
        const float inset = 0.4f * (kSteps - 1 - k);
        AddBox(base, stone, {-kHalfWidth - inset, k * kStepHeight, -kHalfLength - inset},
               {kHalfWidth + inset, (k + 1) * kStepHeight, kHalfLength + inset}, {0.5f});
    }
    const float floor = kSteps * kStepHeight;
    const float top = floor + kColumnHeight;

    Mesh& columns = model.NewObject("columns");
    ColumnStyle style;
    style.height = kColumnHeight;
    const int across = 6, along = 10;
    // Column centres stand 0.8 inside the stylobate's edge, at 3.9 and 7.4. That spaces them 7.8 /
    // 5 = 1.56 across and 14.8 / 9 = 1.64 along.
    const float cx = kHalfWidth - 0.8f, cz = kHalfLength - 0.8f;
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < along; ++j) {
            // Keeps only the outer rows: 60 grid places less the inner 4 x 8 leave 28 columns,
            // with each corner placed once.
            if (i != 0 && i != across - 1 && j != 0 && j != along - 1) continue;
            const float x = -cx + 2 * cx * i / (across - 1), z = -cz + 2 * cz * j / (along - 1);
            AddColumn(columns, marble, {x, floor, z}, style);
        }

    // The cella: four walls with a doorway towards +Z, and a dark interior floor.
    Mesh& cella = model.NewObject("cella");
    const float wx = 2.5f, wz = 5.4f, t = 0.3f, door = 0.9f;
    AddBox(cella, stone, {-wx, floor, -wz}, {wx, top, -wz + t}, {0.5f});
    AddBox(cella, stone, {-wx, floor, -wz}, {-wx + t, top, wz}, {0.5f});
    AddBox(cella, stone, {wx - t, floor, -wz}, {wx, top, wz}, {0.5f});
    // The front wall is split at x = -0.9 and 0.9 for the doorway; the third piece closes it above
    // 3.2 units.
    AddBox(cella, stone, {-wx, floor, wz - t}, {-door, top, wz}, {0.5f});
    AddBox(cella, stone, {door, floor, wz - t}, {wx, top, wz}, {0.5f});
    AddBox(cella, stone, {-door, floor + 3.2f, wz - t}, {door, top, wz}, {0.5f});
    // Raised 0.02 above the top step, as two surfaces at the same height would flicker.
    AddBox(cella, shade, {-wx + t, floor, -wz + t}, {wx - t, floor + 0.02f, wz - t});

    // Entablature: architrave, frieze with triglyphs, cornice.
    Mesh& beam = model.NewObject("entablature");
    const float ex = kHalfWidth - 0.3f, ez = kHalfLength - 0.3f;
    AddBox(beam, marble, {-ex, top, -ez}, {ex, top + 0.5f, ez}, {0.5f});
    // Set back 0.08 from the architrave on all four sides, which leaves room for the triglyphs to
    // stand out.
    AddBox(beam, marble, {-ex + 0.08f, top + 0.5f, -ez + 0.08f}, {ex - 0.08f, top + 1.0f, ez - 0.08f}, {0.5f});
    for (int side = 0; side < 2; ++side) {
        // Centres the triglyphs on the frieze's face. They project 0.06, still 0.02 behind the
        // architrave's face.
        const float sx = side ? ex - 0.08f : -ex + 0.08f;
        for (int j = 0; j < 19; ++j) {
            // Runs from -7.5 to 7.5 in 18 equal gaps of 0.83, keeping 0.4 clear of each corner.
            const float z = -ez + 0.4f + (2 * ez - 0.8f) * j / 18;
            AddBox(beam, stone, {sx - 0.06f, top + 0.5f, z - 0.15f}, {sx + 0.06f, top + 1.0f, z + 0.15f}, {1.0f});
        }
    }
    for (int side = 0; side < 2; ++side) {
        const float sz = side ? ez - 0.08f : -ez + 0.08f;
        for (int i = 0; i < 9; ++i) {
            const float x = -ex + 0.4f + (2 * ex - 0.8f) * i / 8;
            AddBox(beam, stone, {x - 0.15f, top + 0.5f, sz - 0.06f}, {x + 0.15f, top + 1.0f, sz + 0.06f}, {1.0f});
        }
    }
    const float cornice = top + 1.2f;
    AddBox(beam, marble, {-ex - 0.2f, top + 1.0f, -ez - 0.2f}, {ex + 0.2f, cornice, ez + 0.2f}, {0.5f});

    // Pediment and the two roof slopes, ridge along Z.
    Mesh& gable = model.NewObject("roof");
    const float rx = ex + 0.2f, rz = ez + 0.2f, ridge = cornice + 1.5f;
    // The upper four corners fall in pairs on the ridge line, turning the block into a triangular
    // prism whose top face has no area. It is held 0.1 in and 0.1 below the ridge so that the roof
    // slabs cover it.
    const Vec3 pediment[8] = {{-rx + 0.1f, cornice, -rz + 0.1f}, {-rx + 0.1f, cornice, rz - 0.1f},
                              {rx - 0.1f, cornice, rz - 0.1f},   {rx - 0.1f, cornice, -rz + 0.1f},
                              {0, ridge - 0.1f, -rz + 0.1f},     {0, ridge - 0.1f, rz - 0.1f},
                              {0, ridge - 0.1f, rz - 0.1f},      {0, ridge - 0.1f, -rz + 0.1f}};
    AddBlock(gable, marble, pediment, {0.5f});
    for (int side = -1; side <= 1; side += 2) {
        // One slab from the eave to the ridge, 0.15 thick.
        const float ex0 = side * (rx + 0.25f), ey0 = cornice - 0.1f;
        // The conditionals put the smaller x first on both sides: the left slab starts at its eave
        // (-4.85, 7.0), the right one at the ridge (0, 8.6). This keeps the counter-clockwise
        // corner order AddBlock needs; merely mirroring x would turn the right slab's faces
        // inwards.
        const Vec3 slab[8] = {
            {side < 0 ? ex0 : 0, side < 0 ? ey0 : ridge, -rz - 0.25f},
            {side < 0 ? ex0 : 0, side < 0 ? ey0 : ridge, rz + 0.25f},
            {side < 0 ? 0 : ex0, side < 0 ? ridge : ey0, rz + 0.25f},
            {side < 0 ? 0 : ex0, side < 0 ? ridge : ey0, -rz - 0.25f},
            {side < 0 ? ex0 : 0, (side < 0 ? ey0 : ridge) + 0.15f, -rz - 0.25f},
            {side < 0 ? ex0 : 0, (side < 0 ? ey0 : ridge) + 0.15f, rz + 0.25f},
            {side < 0 ? 0 : ex0, (side < 0 ? ridge : ey0) + 0.15f, rz + 0.25f},
            {side < 0 ? 0 : ex0, (side < 0 ? ridge : ey0) + 0.15f, -rz - 0.25f}};
        AddBlock(gable, roof, slab, {0.6f});
    }
    return model;
}

Model Walls() {
    Model model;
    const int stone = model.AddTextured("stone", "stone.jpg");
    const int paving = model.AddTextured("paving", "paving.jpg");
    const int rock = model.AddTextured("cliff", "rock.jpg");

    Mesh& ground = model.NewObject("terrace");
    AddHeightField(ground, paving, -18, -18, 18, 18, 36, 36,
                   [](float x, float z) { return 0.03f * art::Fbm2(x * 0.5f, z * 0.5f, 0, 3, 601); },
                   {0.25f});
    // The terrace's sides fall to the sea.
    AddBox(ground, rock, {-18.5f, -6, -18.5f}, {18.5f, -0.05f, 18.5f}, {0.25f});

    Mesh& walls = model.NewObject("walls");
    const float half = 14, thick = 0.6f, high = 2.4f, gate = 1.5f;
    for (int side = 0; side < 4; ++side) {
        // Marks where this side's vertices begin, so the turn below leaves the sides already
        // placed alone.
        const size_t mark = walls.positions.size();
        // The wall along +Z's edge, split by its gate; then turned to each side.
        AddBox(walls, stone, {-half, 0, half - thick}, {-gate, high, half}, {0.5f});
        AddBox(walls, stone, {gate, 0, half - thick}, {half, high, half}, {0.5f});
        // Battlements 0.6 wide with 0.6 gaps, centred from x = -13.7 to 12.7. Those within 2.5 of
        // the middle are left out, where the gate and its towers stand; the towers reach out to
        // 2.7.
        for (float x = -half + 0.3f; x < half - 0.3f; x += 1.2f)
            if (std::fabs(x) > gate + 1.0f)
                AddBox(walls, stone, {x - 0.3f, high, half - thick}, {x + 0.3f, high + 0.4f, half}, {0.5f});
        // Gate towers and the lintel between them.
        for (int s = -1; s <= 1; s += 2)
            AddBox(walls, stone, {s * gate - (s > 0 ? 0 : 1.2f), 0, half - thick - 0.4f},
                   {s * gate + (s > 0 ? 1.2f : 0), 3.6f, half + 0.4f}, {0.5f});
        // Leaves an opening 3 wide and 2.9 high. It stands out 0.2 from the wall, less than the
        // towers' 0.4, so its ends meet their inner faces.
        AddBox(walls, stone, {-gate, 2.9f, half - thick - 0.2f}, {gate, 3.4f, half + 0.2f}, {0.5f});
        // Turns the finished side by 0, 90, 180 or 270 degrees about the origin. This closes the
        // square because each wall spans the full -14 to 14, neighbours overlapping at the
        // corners.
        walls.TransformFrom(mark, Transform::RotateY(90.0f * side));
    }
    return model;
}

}  // namespace models
