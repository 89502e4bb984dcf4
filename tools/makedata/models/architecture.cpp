// Columns: plinth, moulded base, fluted tapering shaft, echinus and abacus.
// Arches: two piers and a ring of wedge stones around a half circle.
#include "models/architecture.h"

#include <cmath>

namespace models {

namespace {
constexpr float kPi = 3.14159265f;
}

void AddColumn(Mesh& mesh, int material, Vec3 foot, const ColumnStyle& s) {
    const size_t mark = mesh.positions.size();
    const float r = s.radius, h = s.height;
    const int segments = s.flutes * s.segmentsPerFlute;
    const float plinth = 0.05f * h, base = 0.05f * h, capital = 0.07f * h, abacus = 0.04f * h;
    const float shaftTop = h - capital - abacus;
    const float shaftLength = (shaftTop - plinth - base) * s.shaftFraction;
    AddBox(mesh, material, {-1.4f * r, 0, -1.4f * r}, {1.4f * r, plinth, 1.4f * r}, s.mapping);
    AddLathe(mesh, material,
             {{1.3f * r, plinth}, {1.3f * r, plinth + 0.3f * base}, {1.15f * r, plinth + 0.6f * base},
              {1.05f * r, plinth + base}},
             segments, s.mapping, false);
    const float flutes = float(s.flutes);
    auto fluting = [flutes](float angle, float) {
        const float c = std::cos(angle * flutes);
        return 1.0f - 0.07f * std::sqrt(0.5f + 0.5f * c);
    };
    const float y0 = plinth + base;
    AddLathe(mesh, material,
             {{r, y0}, {0.97f * r, y0 + 0.35f * shaftLength}, {0.92f * r, y0 + 0.7f * shaftLength},
              {0.86f * r, y0 + shaftLength}},
             segments, s.mapping, s.shaftFraction < 1, fluting);
    if (s.shaftFraction >= 1) {
        AddLathe(mesh, material,
                 {{0.86f * r, shaftTop}, {1.05f * r, shaftTop + 0.4f * capital},
                  {1.3f * r, shaftTop + capital}},
                 segments, s.mapping, false);
        AddBox(mesh, material, {-1.45f * r, shaftTop + capital, -1.45f * r},
               {1.45f * r, h, 1.45f * r}, s.mapping);
    }
    mesh.TransformFrom(mark, Transform::Translate(foot));
}

void AddArch(Mesh& mesh, int material, Vec3 foot, float yawDegrees, const ArchStyle& s) {
    const size_t mark = mesh.positions.size();
    const float half = s.span / 2, d = s.depth / 2;
    AddBox(mesh, material, {-half - s.pierWidth, 0, -d}, {-half, s.pierHeight, d}, s.mapping);
    AddBox(mesh, material, {half, 0, -d}, {half + s.pierWidth, s.pierHeight, d}, s.mapping);
    const float inner = half, outer = half + s.ringWidth;
    for (int i = 0; i < s.stones - s.brokenStones; ++i) {
        // Stone i runs from angle a1 to a0 (measured from the +X springing, going over the top).
        const float a0 = kPi * (s.stones - i) / s.stones, a1 = kPi * (s.stones - i - 1) / s.stones;
        auto at = [&](float radius, float angle, float z) {
            return Vec3{radius * std::cos(angle), s.pierHeight + radius * std::sin(angle), z};
        };
        // Bottom face = the intrados (inner), top face = the extrados (outer), so the
        // block's "up" points away from the arch's centre.
        const Vec3 corners[8] = {at(inner, a0, -d), at(inner, a0, d), at(inner, a1, d), at(inner, a1, -d),
                                 at(outer, a0, -d), at(outer, a0, d), at(outer, a1, d), at(outer, a1, -d)};
        AddBlock(mesh, material, corners, s.mapping);
    }
    mesh.TransformFrom(mark, Transform::RotateY(yawDegrees).Then(Transform::Translate(foot)));
}

}  // namespace models
