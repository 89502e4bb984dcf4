// The ten models with the placement their scenes give them; where each file goes and
// which sky box surrounds it come from the data manifest.
#include "models/catalog.h"

#include "shows/driftmark/data_manifest.h"
#include "models/scene_models.h"

using namespace driftmark;

namespace models {

namespace {

struct Placement {
    Model (*build)();
    float scale;
    Vec3 position;
};

// In the manifest's model order.
const Placement kPlacements[] = {
    {Island, 7, {0, 0, 0}},
    {Lattice, 1, {0, 0, 0}},
    {Temple, 0.6f, {0, 0.051f, 0}},
    {Walls, 1, {0, 0, 0}},
    {ColumnRing, 5, {0, 0, 0}},
    {Town, 0.2f, {0, 0, 0}},
    {Shrine, 3, {1.5f, -2.26f, -1.3f}},
    {Terrain, 1, {-0.5f, -4.5f, 0}},
    {Ruins, 1, {0, 0, 0}},
    {Sculpture, 1, {0, 0, 0}},
};
static_assert(sizeof kPlacements / sizeof kPlacements[0] == content::kModelCount,
              "one placement per model of the data manifest");

// The sky box of the first scene that draws the model under a sky, if any.
SkyExtent SkyAround(int model) {
    for (const content::Scene& scene : content::kScenes)
        if (scene.sky >= 0 && (scene.models[0] == model || scene.models[1] == model)) {
            const content::Sky& sky = content::kSkies[scene.sky];
            return {true, sky.width / 2, sky.height / 2, sky.depth / 2};
        }
    return {};
}

}  // namespace

const std::vector<CatalogEntry>& ModelCatalog() {
    static const std::vector<CatalogEntry> catalog = [] {
        std::vector<CatalogEntry> entries;
        for (int i = 0; i < content::kModelCount; ++i)
            entries.push_back({content::TreePath(content::kModels[i]), kPlacements[i].build,
                               kPlacements[i].scale, kPlacements[i].position, SkyAround(i)});
        return entries;
    }();
    return catalog;
}

Model PlaceModels(const std::vector<int>& indices, const std::vector<Model>& built) {
    Model scene;
    for (int index : indices) {
        const CatalogEntry& entry = ModelCatalog()[index];
        const int base = int(scene.materials.size());
        scene.materials.insert(scene.materials.end(), built[index].materials.begin(),
                               built[index].materials.end());
        for (Object object : built[index].objects) {
            for (Vec3& p : object.mesh.positions) p = ToWorld(entry, p);
            for (Triangle& t : object.mesh.triangles) t.material += base;
            scene.objects.push_back(std::move(object));
        }
    }
    return scene;
}

}  // namespace models
