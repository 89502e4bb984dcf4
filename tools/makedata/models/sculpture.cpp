// The sculpture of scenes 1 and 9: a cage of interlocking rings round the origin. Twelve
// bronze rings, each the circle where a cone round an icosahedron vertex cuts a sphere
// of radius about 5, overlap their neighbours; beads mark the crossings; two knotted
// ribbons weave between the poles. Rings round the eye are drawn as small circles, not
// great circles: a circle whose plane passes through the eye looks like a straight bar.
// Scene 1 looks from the middle along -Y, framed by the ring round that pole.
#include "models/scene_models.h"

#include <cmath>

namespace models {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRingRadius = 5.0f;
constexpr float kRingAngle = 38;  // degrees: neighbouring axes lie 63.4 apart, so rings overlap

// The twelve ring axes: the vertices of an icosahedron with two of them on the Y axis.
std::vector<Vec3> RingAxes() {
    std::vector<Vec3> axes{{0, 1, 0}, {0, -1, 0}};
    const float latitude = std::atan(0.5f);
    for (int i = 0; i < 10; ++i) {
        const float a = 2 * kPi * i / 10;
        const float y = (i % 2 ? -1 : 1) * std::sin(latitude);
        axes.push_back({std::cos(latitude) * std::cos(a), y, std::cos(latitude) * std::sin(a)});
    }
    return axes;
}

// The circle cut from the sphere of the given radius by a cone of half-angle `angle`
// round `axis`.
std::vector<Vec3> SmallCircle(Vec3 axis, float angle, float radius, int samples) {
    const Vec3 u = Normalize(Cross(std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}, axis));
    const Vec3 v = Cross(axis, u);
    std::vector<Vec3> path;
    for (int i = 0; i < samples; ++i) {
        const float a = 2 * kPi * i / samples;
        path.push_back((axis * std::cos(angle) + (u * std::cos(a) + v * std::sin(a)) * std::sin(angle)) * radius);
    }
    return path;
}

// Directions where the cones of half-angle `angle` round unit axes a and b cross.
std::vector<Vec3> ConeCrossings(Vec3 a, Vec3 b, float angle) {
    const float c = Dot(a, b), k = std::cos(angle);
    const float s = k / (1 + c);
    const float t2 = 1 - 2 * s * s * (1 + c);
    if (t2 <= 0 || c > 0.999f) return {};
    const Vec3 n = Normalize(Cross(a, b)), mid = (a + b) * s;
    return {mid + n * std::sqrt(t2), mid - n * std::sqrt(t2)};
}

// A closed curve that winds p times round the Y axis while swinging q times between
// the latitudes +-maxLatitude, breathing in and out by `depth` so that it passes over
// and under itself like a knot.
std::vector<Vec3> SphericalKnot(int p, int q, float radius, float depth, float maxLatitude,
                                float phase, int samples) {
    std::vector<Vec3> path;
    for (int i = 0; i < samples; ++i) {
        const float t = 2 * kPi * i / samples;
        const float latitude = maxLatitude * std::sin(q * t + phase);
        const float r = radius + depth * std::cos(q * t + phase);
        const float longitude = p * t;
        path.push_back({r * std::cos(latitude) * std::cos(longitude), r * std::sin(latitude),
                        -r * std::cos(latitude) * std::sin(longitude)});
    }
    return path;
}

// A small faceted bead centred on `at`.
void AddBead(Mesh& mesh, int material, Vec3 at, float size) {
    const size_t mark = mesh.positions.size();
    AddLathe(mesh, material, {{0, -size}, {size * 0.8f, 0}, {0, size}}, 8, {}, false);
    mesh.TransformFrom(mark, Transform::Translate(at));
}

}  // namespace

Model Sculpture() {
    Model model;
    const int bronze = model.AddTextured("rings", "bronze.jpg");
    const int metal = model.AddTextured("ribbon", "lacquer.jpg");
    const int grid = model.AddTextured("lit ribbon", "grid.jpg");
    const int ember = model.AddColored("ember", 230, 110, 40);

    // Neighbouring rings cross; each lies on its own shell (a greedy colouring of the
    // crossing graph picks the shell) so that crossings pass over and under.
    const std::vector<Vec3> axes = RingAxes();
    const float angle = kRingAngle * kPi / 180;
    std::vector<int> shell(axes.size(), 0);
    for (size_t i = 0; i < axes.size(); ++i) {
        std::vector<bool> used(8, false);
        for (size_t j = 0; j < i; ++j)
            if (Dot(axes[i], axes[j]) > std::cos(2 * angle)) used[shell[j]] = true;
        while (used[shell[i]]) ++shell[i];
    }
    Mesh& rings = model.NewObject("rings");
    for (size_t i = 0; i < axes.size(); ++i)
        AddSweepAround(rings, bronze, SmallCircle(axes[i], angle, kRingRadius + 0.13f * (shell[i] - 1.5f), 120),
                       RectSection(0.3f, 0.06f), true, {0, 0, 0}, 0, {1.0f});

    Mesh& beads = model.NewObject("beads");
    for (size_t i = 0; i < axes.size(); ++i)
        for (size_t j = i + 1; j < axes.size(); ++j)
            for (const Vec3& d : ConeCrossings(axes[i], axes[j], angle))
                AddBead(beads, ember, d * kRingRadius, 0.15f);

    Mesh& knots = model.NewObject("knots");
    AddSweepAround(knots, metal, SphericalKnot(3, 5, 4.2f, 0.35f, 1.25f, 0, 600),
                   RectSection(0.26f, 0.05f), true, {0, 0, 0}, 5, {2.0f});
    AddSweepAround(knots, grid, SphericalKnot(2, 5, 5.7f, 0.25f, 1.15f, kPi / 5, 600),
                   RectSection(0.22f, 0.07f), true, {0, 0, 0}, 0, {0.5f});
    return model;
}

}  // namespace models
