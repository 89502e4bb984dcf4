// The ten models with the placement their scenes give them.
#include "models/catalog.h"

#include "models/scene_models.h"

namespace models {

const std::vector<CatalogEntry>& ModelCatalog() {
    static const SkyExtent kLowBox{true, 40, 10, 40};   // 80 x 20 x 80
    static const SkyExtent kHighBox{true, 40, 30, 40};  // 80 x 60 x 80
    static const std::vector<CatalogEntry> catalog = {
        {"scenes/scene01/models/scene01-2.3ds", Island, 7, {0, 0, 0}, kLowBox},
        {"scenes/scene02/models/scene02.3ds", Lattice, 1, {0, 0, 0}, {}},
        {"scenes/scene03/models/temple/temple.3ds", Temple, 0.6f, {0, 0.051f, 0}, kLowBox},
        {"scenes/scene03/models/walls/walls.3ds", Walls, 1, {0, 0, 0}, kLowBox},
        {"scenes/scene04/models/scene04_column.3ds", ColumnRing, 5, {0, 0, 0}, {}},
        {"scenes/scene05/models/scene05.3ds", Town, 0.2f, {0, 0, 0}, {}},
        {"scenes/scene06/models/scene06.3ds", Shrine, 3, {1.5f, -2.26f, -1.3f}, kHighBox},
        {"scenes/scene06/models/terrain.3ds", Terrain, 1, {-0.5f, -4.5f, 0}, kHighBox},
        {"scenes/scene07/models/scene072.3ds", Ruins, 1, {0, 0, 0}, kLowBox},
        {"scenes/scene08/models/scene082.3ds", Sculpture, 1, {0, 0, 0}, {}},
    };
    return catalog;
}

}  // namespace models
