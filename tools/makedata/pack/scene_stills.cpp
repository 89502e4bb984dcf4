// Software-rendered frames of the flights, for placeholders and contact sheets.
#include "pack/scene_stills.h"

#include "content/data_manifest.h"
#include "models/catalog.h"
#include "paths/paths.h"
#include "skies/sky.h"

namespace pack {

namespace {

// The sky the manifest gives the flight's scene, or black.
preview::Background SkyOf(int pathIndex) {
    const int sky = content::kScenes[pathIndex].sky;
    if (sky < 0) return [](models::Vec3) { return art::Color{0, 0, 0}; };
    const skies::SkyPainter paint = skies::kShowSkies[sky];
    return [paint](models::Vec3 d) { return paint({d.x, d.y, d.z}); };
}

models::Model PlacedScene(const paths::FlightPlan& plan, const std::vector<models::Model>& built) {
    models::Model scene;
    for (int index : plan.models) {
        const models::CatalogEntry& entry = models::ModelCatalog()[index];
        const int base = int(scene.materials.size());
        scene.materials.insert(scene.materials.end(), built[index].materials.begin(),
                               built[index].materials.end());
        for (models::Object object : built[index].objects) {
            for (models::Vec3& p : object.mesh.positions) p = models::ToWorld(entry, p);
            for (models::Triangle& t : object.mesh.triangles) t.material += base;
            scene.objects.push_back(std::move(object));
        }
    }
    return scene;
}

}  // namespace

art::Image FlightFrame(int pathIndex, float t, const std::vector<models::Model>& built,
                       const preview::TextureSet& textures, int width, int height) {
    const paths::FlightPlan& plan = paths::FlightPlans()[pathIndex];
    const Keyframe key = paths::KeyAt(paths::MakeKeys(plan), t);
    const models::Vec3 eye = paths::EyeOfKey(key, plan.viewBack);
    const models::Vec3 ahead = paths::EyeOfKey(key, plan.viewBack - 1);
    preview::View view{eye, ahead, 90, 4.0f / 3.0f};
    return preview::RenderModel(PlacedScene(plan, built), textures, view, width, height,
                                SkyOf(pathIndex));
}

art::Image PlaceholderStill(int still, const std::vector<models::Model>& built,
                            const preview::TextureSet& textures) {
    return art::Scaled(FlightFrame(still, 0, built, textures, 512, 512), 0.8f);
}

}  // namespace pack
