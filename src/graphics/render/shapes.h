// Shapes the layer builds from a few numbers, vertex for vertex as GLU builds them, so
// a scene drawn with them looks as it did with GLU's quadrics.
#pragma once

namespace driftmark::render {

// An open cylinder (or cone) along +z from z = 0 to z = height: `slices` faces around,
// `stacks` bands along. Normals point out, or in for the inside of a tube; flat normals
// give each face one. Texture coordinates run s around from +y, t along z, when asked.
struct Cylinder {
    double baseRadius = 1.0;
    double topRadius = 1.0;
    double height = 1.0;
    int slices = 16;
    int stacks = 1;
    bool inside = false;
    bool flatNormals = false;
    bool textured = false;
};

void DrawCylinder(const Cylinder& cylinder);

}  // namespace driftmark::render
