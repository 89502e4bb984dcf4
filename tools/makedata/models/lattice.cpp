// The glow tunnel of scenes 3 and 10: a loop of rings joined by lengthwise beams, with
// lit nodes where they meet. The centre line is a circle of radius kLoopRadius in the
// XZ plane; the camera flies along it.
#include "models/scene_models.h"

#include <cmath>

namespace models {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kLoopRadius = 16.0f;
constexpr float kTubeRadius = 2.5f;
constexpr int kRings = 36;
constexpr int kBeams = 8;
}  // namespace

Model Lattice() {
    Model model;
    const int panel = model.AddTextured("panel", "grid.jpg");
    const int metal = model.AddTextured("beam", "metal.jpg");
    const int light = model.AddColored("node", 120, 220, 255);

    Mesh& rings = model.NewObject("rings");
    for (int i = 0; i < kRings; ++i) {
        const float angle = 360.0f * i / kRings;
        const size_t mark = rings.positions.size();
        // A ring in the XY plane (across the loop at angle 0), then carried round the loop.
        AddSweep(rings, panel, CirclePath(kTubeRadius, 28), RectSection(0.35f, 0.12f), true, 0,
                 {1.0f});
        rings.TransformFrom(mark, Transform::RotateX(90)
                                      .Then(Transform::Translate({kLoopRadius, 0, 0}))
                                      .Then(Transform::RotateY(angle)));
    }

    Mesh& beams = model.NewObject("beams");
    for (int b = 0; b < kBeams; ++b) {
        const float around = 2 * kPi * (b + 0.5f) / kBeams;
        const float radius = kLoopRadius + kTubeRadius * std::cos(around);
        const size_t mark = beams.positions.size();
        AddSweep(beams, metal, CirclePath(radius, 144), RectSection(0.14f, 0.14f), true, 0, {1.0f});
        beams.TransformFrom(mark, Transform::Translate({0, kTubeRadius * std::sin(around), 0}));
    }

    Mesh& nodes = model.NewObject("nodes");
    for (int i = 0; i < kRings; ++i)
        for (int b = 0; b < kBeams; ++b) {
            const float around = 2 * kPi * (b + 0.5f) / kBeams;
            const size_t mark = nodes.positions.size();
            AddBox(nodes, light, {-0.13f, -0.13f, -0.13f}, {0.13f, 0.13f, 0.13f});
            nodes.TransformFrom(mark,
                                Transform::Translate({kLoopRadius + kTubeRadius * std::cos(around),
                                                      kTubeRadius * std::sin(around), 0})
                                    .Then(Transform::RotateY(360.0f * i / kRings)));
        }
    return model;
}

}  // namespace models
