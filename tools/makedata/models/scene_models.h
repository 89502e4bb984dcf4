// The ten scene models, built from the mesh kit. Units are model units in the
// renderer's frame (Y up); each scene draws its model at its own scale and position.
#pragma once

#include "models/model.h"

namespace models {

Model Sculpture();   // scene082.3ds: knotted ribbons around the origin, radius 4 to 6
Model Island();      // scene01-2.3ds: a rocky island of arches and standing stones
Model Lattice();     // scene02.3ds: a looping tunnel of rings and beams
Model Temple();      // temple.3ds: steps, a ring of columns, entablature, pediment roof
Model Walls();       // walls.3ds: enclosure walls with gates on a paved terrace
Model ColumnRing();  // scene04_column.3ds: fluted columns on a circle, floor disc
Model Town();        // scene05.3ds: glass towers with window grids
Model Shrine();      // scene06.3ds: a lighthouse shrine on a rock
Model Terrain();     // terrain.3ds: hills around a lake basin
Model Ruins();       // scene072.3ds: arches and a broken colonnade

// Height of the lake terrain (model units) at a point of the model, so camera paths
// can keep above it.
float TerrainHeight(float x, float z);

}  // namespace models
