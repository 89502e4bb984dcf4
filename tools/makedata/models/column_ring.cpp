// Scene 5's column ring (drawn five times larger): eight fluted columns on a circle of
// radius 1.2 around the origin, joined by a ring beam, on a stepped floor disc. The
// floor lies just below the particle pillar's foot (y -0.8 at scale 5).
#include "models/architecture.h"
#include "models/scene_models.h"

#include <cmath>

namespace models {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kFloor = -0.18f;
constexpr float kRingRadius = 1.2f;
constexpr float kColumnHeight = 0.74f;
}  // namespace

Model ColumnRing() {
    Model model;
    const int marble = model.AddTextured("marble", "marble.jpg");
    const int paving = model.AddTextured("floor", "paving.jpg");
    const int stone = model.AddTextured("stone", "stone.jpg");

    Mesh& floor = model.NewObject("floor");
    AddLathe(floor, paving,
             {{1.75f, kFloor - 0.12f}, {1.75f, kFloor - 0.06f}, {1.6f, kFloor - 0.06f},
              {1.6f, kFloor}, {0.0f, kFloor}},
             64, {2.0f}, true);

    Mesh& columns = model.NewObject("columns");
    ColumnStyle style;
    style.height = kColumnHeight;
    style.radius = 0.065f;
    style.flutes = 16;
    style.mapping = {4.0f};
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * i / 8;
        AddColumn(columns, marble, {kRingRadius * std::cos(a), kFloor, kRingRadius * std::sin(a)}, style);
    }

    Mesh& beam = model.NewObject("beam");
    const size_t mark = beam.positions.size();
    AddSweep(beam, stone, CirclePath(kRingRadius, 96), RectSection(0.22f, 0.08f), true, 0, {4.0f});
    beam.TransformFrom(mark, Transform::Translate({0, kFloor + kColumnHeight + 0.04f, 0}));
    return model;
}

}  // namespace models
