// The opening sculpture: two interlaced torus-knot ribbons around the origin, with a
// thin inner ring. Seen from the middle it surrounds the viewer.
#include "models/scene_models.h"

#include <cmath>

namespace models {

namespace {

constexpr float kPi = 3.14159265f;

// A (p, q) torus knot around the Y axis: p turns around the axis, q through the hole.
std::vector<Vec3> TorusKnot(int p, int q, float major, float minor, float phase, int samples) {
    std::vector<Vec3> path;
    for (int i = 0; i < samples; ++i) {
        const float t = 2 * kPi * i / samples;
        const float r = major + minor * std::cos(q * t + phase);
        path.push_back({r * std::cos(p * t), 1.2f * minor * std::sin(q * t + phase),
                        -r * std::sin(p * t)});
    }
    return path;
}

}  // namespace

Model Sculpture() {
    Model model;
    const int metal = model.AddTextured("ribbon", "metal.jpg");
    const int grid = model.AddTextured("band", "grid.jpg");
    const int ember = model.AddColored("ember", 150, 60, 30);
    Mesh& mesh = model.NewObject("knot");
    AddSweep(mesh, metal, TorusKnot(2, 5, 5.0f, 1.0f, 0, 500), RectSection(0.9f, 0.1f), true, 2,
             {0.5f});
    AddSweep(mesh, grid, TorusKnot(2, 5, 5.0f, 1.0f, kPi / 2, 500), RectSection(0.5f, 0.16f), true, 1,
             {0.5f});
    AddSweep(mesh, ember, CirclePath(4.2f, 120), CircleSection(0.06f, 8), true);
    return model;
}

}  // namespace models
