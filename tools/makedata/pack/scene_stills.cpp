// Software-rendered frames of the flights, for placeholders and contact sheets.
#include "pack/scene_stills.h"

#include "models/catalog.h"
#include "paths/paths.h"
#include "skies/sky.h"

namespace pack {

namespace {

// The sky each flight's scene draws (scenes 2, 4, 7 and 8), or none.
preview::Background SkyOf(int sceneType) {
    auto wrap = [](art::Color (*sky)(const skies::Direction&)) {
        return [sky](models::Vec3 d) { return sky({d.x, d.y, d.z}); };
    };
    switch (sceneType) {
        case 2: return wrap(skies::MountainSky);
        case 4: case 8: return wrap(skies::DuskSky);
        case 7: return wrap(skies::ArcticNightSky);
        default: return [](models::Vec3) { return art::Color{0, 0, 0}; };
    }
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
                                SkyOf(plan.sceneType));
}

art::Image PlaceholderStill(int n, const std::vector<models::Model>& built,
                            const preview::TextureSet& textures) {
    return art::Scaled(FlightFrame(n - 1, 0, built, textures, 512, 512), 0.8f);
}

}  // namespace pack
