// Architectural pieces shared by the temple, the column ring and the ruins: fluted
// columns with stepped bases and capitals, and round arches of wedge stones.
#pragma once

#include "models/mesh.h"

namespace models {

struct ColumnStyle {
    float height = 5;        // plinth to abacus top
    float radius = 0.38f;    // shaft radius at the foot
    int flutes = 12;
    int segmentsPerFlute = 3;
    float shaftFraction = 1; // < 1: a broken column, the shaft stops there, no capital
    Mapping mapping{0.5f};
};

// A column standing on `foot` (the plinth's underside centre), Y up.
void AddColumn(Mesh& mesh, int material, Vec3 foot, const ColumnStyle& style);

struct ArchStyle {
    float span = 1.6f;        // clear opening between the piers
    float pierHeight = 2.0f;  // up to the springing line
    float pierWidth = 0.5f;   // along the arch's span
    float depth = 0.6f;       // thickness of the arch (along its axis)
    float ringWidth = 0.35f;  // radial size of the wedge stones
    int stones = 11;
    int brokenStones = 0;     // stones missing from the right-hand end of the ring
    Mapping mapping{0.5f};
};

// An arch standing on `foot` (centre of the opening at ground level), spanning along
// X and `yawDegrees` turned about Y.
void AddArch(Mesh& mesh, int material, Vec3 foot, float yawDegrees, const ArchStyle& style);

}  // namespace models
