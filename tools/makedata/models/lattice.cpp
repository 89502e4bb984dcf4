// The glow tunnel of scenes 3 and 10: a loop of rings joined by lengthwise beams, with
// lit nodes where they meet. The centre line is a circle of radius kLoopRadius in the
// XZ plane; the camera flies along it. The tube widens and narrows, the beams spiral
// round it and every sixth ring is a heavier gate, so the flight does not look the same
// from one second to the next.
#include "models/scene_models.h"

#include <cmath>

namespace models {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kLoopRadius = 16.0f;
constexpr float kTubeRadius = 2.5f;
constexpr int kRings = 36;
constexpr int kBeams = 8;
constexpr float kTwistTurns = 2;  // the beams spiral round the tube this often per loop

// The tube breathes along the loop (angle in radians round the loop).
float TubeRadius(float loopAngle) { return kTubeRadius * (1 + 0.18f * std::sin(4 * loopAngle)); }

// Where beam b crosses the cross-section at `loopAngle`, as an angle round the tube.
float BeamAround(int b, float loopAngle) {
    return 2 * kPi * (b + 0.5f) / kBeams + kTwistTurns * loopAngle;
}

// A point `around` the tube's cross-section at `loopAngle` (the loop runs x = R cos,
// z = -R sin).
Vec3 OnTube(float loopAngle, float around, float radius) {
    const float r = kLoopRadius + radius * std::cos(around);
    return {r * std::cos(loopAngle), radius * std::sin(around), -r * std::sin(loopAngle)};
}
}  // namespace

Model Lattice() {
    Model model;
    const int panel = model.AddTextured("panel", "grid.jpg");
    const int metal = model.AddTextured("beam", "metal.jpg");
    const int light = model.AddColored("node", 120, 220, 255);

    // Every sixth ring is a heavier gate.
    Mesh& rings = model.NewObject("rings");
    for (int i = 0; i < kRings; ++i) {
        const float loopAngle = 2 * kPi * i / kRings;
        const bool gate = i % 6 == 0;
        const size_t mark = rings.positions.size();
        // A ring in the XY plane (across the loop at angle 0), then carried round the loop.
        AddSweep(rings, panel, CirclePath(TubeRadius(loopAngle), 28),
                 gate ? RectSection(0.7f, 0.22f) : RectSection(0.35f, 0.12f), true, 0, {1.0f});
        rings.TransformFrom(mark, Transform::RotateX(90)
                                      .Then(Transform::Translate({kLoopRadius, 0, 0}))
                                      .Then(Transform::RotateY(360.0f * i / kRings)));
    }

    Mesh& beams = model.NewObject("beams");
    for (int b = 0; b < kBeams; ++b) {
        std::vector<Vec3> path;
        for (int k = 0; k < 216; ++k) {
            const float loopAngle = 2 * kPi * k / 216;
            path.push_back(OnTube(loopAngle, BeamAround(b, loopAngle), TubeRadius(loopAngle)));
        }
        AddSweep(beams, metal, path, RectSection(0.14f, 0.14f), true, 0, {1.0f});
    }

    Mesh& nodes = model.NewObject("nodes");
    for (int i = 0; i < kRings; ++i)
        for (int b = 0; b < kBeams; ++b) {
            const float loopAngle = 2 * kPi * i / kRings;
            const size_t mark = nodes.positions.size();
            AddBox(nodes, light, {-0.13f, -0.13f, -0.13f}, {0.13f, 0.13f, 0.13f});
            nodes.TransformFrom(mark, Transform::Translate(OnTube(loopAngle, BeamAround(b, loopAngle),
                                                                  TubeRadius(loopAngle))));
        }
    return model;
}

}  // namespace models
