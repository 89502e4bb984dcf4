// Scene 5's column ring (drawn five times larger) around the light pillar that the
// scene draws in code at the origin (1.6 high, its foot at y -0.8 in the world): a
// small round colonnade close to the pillar, no taller than it needs to be, with a
// lintel ring; a second, ruined ring further out in the dark; a wide paved floor just
// below the pillar's foot that catches the flickering light, and a bronze hearth ring
// round the pillar's foot.
#include "art/noise.h"
#include "models/architecture.h"
#include "models/scene_models.h"

#include <cmath>

namespace models {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kFloor = -0.165f;       // world -0.825
constexpr float kInnerRadius = 0.56f;   // world 2.8
constexpr float kOuterRadius = 1.35f;   // world 6.75
constexpr float kColumnHeight = 0.38f;  // world 1.9
constexpr int kInnerColumns = 8;        // gaps at 22.5 + 45 k degrees
constexpr int kOuterColumns = 16;       // offset so that the inner ring's gaps stay open

// A flat disc facing up, mapped by its plane (no polar stretching), with rings of
// vertices close enough for per-vertex lighting to show the pool of light round the
// pillar.
void AddDisc(Mesh& mesh, int material, float radius, float y, int rings, int segments, Mapping mapping) {
    const uint32_t centre = mesh.AddVertex({0, y, 0}, {0, 0});
    const uint32_t first = centre + 1;
    for (int k = 1; k <= rings; ++k) {
        const float f = float(k) / rings;
        const float r = radius * f * f;  // denser near the middle, where the light is
        for (int s = 0; s < segments; ++s) {
            const float a = 2 * kPi * s / segments;
            const Vec3 p{r * std::cos(a), y, -r * std::sin(a)};
            mesh.AddVertex(p, {p.x * mapping.repeatsPerUnit, p.z * mapping.repeatsPerUnit});
        }
    }
    auto index = [&](int k, int s) { return first + uint32_t((k - 1) * segments + (s % segments)); };
    for (int s = 0; s < segments; ++s) mesh.AddTriangle(centre, index(1, s), index(1, s + 1), material);
    for (int k = 1; k < rings; ++k)
        for (int s = 0; s < segments; ++s)
            mesh.AddQuad(index(k, s), index(k + 1, s), index(k + 1, s + 1), index(k, s + 1), material);
}

}  // namespace

Model ColumnRing() {
    Model model;
    const int marble = model.AddTextured("marble", "marble.jpg");
    const int paving = model.AddTextured("floor", "paving.jpg");
    const int stone = model.AddTextured("stone", "stone.jpg");
    const int bronze = model.AddTextured("hearth", "bronze.jpg");

    Mesh& floor = model.NewObject("floor");
    AddLathe(floor, paving,
             {{1.9f, kFloor - 0.1f}, {1.9f, kFloor - 0.05f}, {1.75f, kFloor - 0.05f}, {1.75f, kFloor}},
             72, {2.0f}, false);
    AddDisc(floor, paving, 1.75f, kFloor, 14, 48, {2.0f});
    AddLathe(floor, bronze, {{0.2f, kFloor}, {0.2f, kFloor + 0.004f}, {0.15f, kFloor + 0.004f}, {0.15f, kFloor}},
             48, {4.0f}, false);

    Mesh& columns = model.NewObject("columns");
    ColumnStyle inner;
    inner.height = kColumnHeight;
    inner.radius = 0.032f;
    inner.flutes = 16;
    inner.mapping = {6.0f};
    for (int i = 0; i < kInnerColumns; ++i) {
        const float a = 2 * kPi * i / kInnerColumns;
        AddColumn(columns, marble, {kInnerRadius * std::cos(a), kFloor, kInnerRadius * std::sin(a)}, inner);
    }

    Mesh& ruins = model.NewObject("outer ring");
    for (int i = 0; i < kOuterColumns; ++i) {
        const float a = 2 * kPi * (i + 0.5f) / kOuterColumns;
        ColumnStyle outer = inner;
        outer.flutes = 12;
        outer.radius = 0.036f;
        const float wear = art::HashUnit(i, 0, 0, 401);
        outer.shaftFraction = wear < 0.4f ? 1.0f : 0.3f + 0.5f * art::HashUnit(i, 1, 0, 401);
        AddColumn(ruins, stone, {kOuterRadius * std::cos(a), kFloor, kOuterRadius * std::sin(a)}, outer);
    }

    Mesh& beam = model.NewObject("lintel");
    const size_t mark = beam.positions.size();
    AddSweep(beam, stone, CirclePath(kInnerRadius, 96), RectSection(0.1f, 0.04f), true, 0, {6.0f});
    beam.TransformFrom(mark, Transform::Translate({0, kFloor + kColumnHeight + 0.02f, 0}));
    return model;
}

}  // namespace models
