// Where each scene model goes in the data tree and how the scenes draw it: the scale
// and position they set and the sky box (if any) that surrounds it.
#pragma once

#include "models/model.h"

#include <string>
#include <vector>

namespace models {

struct SkyExtent {
    bool present = false;
    float halfX = 0, halfY = 0, halfZ = 0;  // the box is centred on the origin
};

struct CatalogEntry {
    std::string path;  // relative to the data root, e.g. "scenes/scene08/models/scene082.3ds"
    Model (*build)();
    float scale;       // as the scenes draw it
    Vec3 position;
    SkyExtent sky;
};

const std::vector<CatalogEntry>& ModelCatalog();

// Model vertex to world position for an entry (scale, then translation).
inline Vec3 ToWorld(const CatalogEntry& entry, Vec3 p) { return p * entry.scale + entry.position; }

// The catalog models `indices` as a scene draws them: one model in world positions, its
// materials renumbered. `built` holds ModelCatalog()[i].build() for every index.
Model PlaceModels(const std::vector<int>& indices, const std::vector<Model>& built);

}  // namespace models
