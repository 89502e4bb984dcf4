// Software-rendered frames of the flights, for placeholders and contact sheets.
#include "pack/scene_stills.h"

#include "shows/driftmark/data_manifest.h"
#include "models/catalog.h"
#include "paths/paths.h"
#include "skies/sky.h"

using namespace driftmark;

namespace pack {

namespace {

// The sky the manifest gives the flight's scene, or black.
preview::Background SkyOf(int pathIndex) {
    // The flight's index also picks the scene, so the manifest's scenes and the flight plans must
    // share one order.
    const int sky = content::kScenes[pathIndex].sky;
    if (sky < 0) return [](models::Vec3) { return art::Color{0, 0, 0}; };
    const skies::SkyPainter paint = skies::kShowSkies[sky];
    // paint is captured by value, so the returned function stays valid after this call; the lambda
    // only converts between the two vector types.
    return [paint](models::Vec3 d) { return paint({d.x, d.y, d.z}); };
}

}  // namespace

art::Image SceneView(int pathIndex, models::Vec3 eye, models::Vec3 target, const std::vector<models::Model>& built,
                     const preview::TextureSet& textures, int width, int height, bool markBackFaces) {
    const paths::FlightPlan& plan = paths::FlightPlans()[pathIndex];
    // The view is 4:3 whatever the picture's size: 320 by 240 keeps shapes true, while 512 by 512
    // squeezes them to three quarters of their width.
    return preview::RenderModel(models::PlaceModels(plan.models, built), textures, {eye, target, 90, 4.0f / 3.0f},
                                width, height, SkyOf(pathIndex), markBackFaces);
}

art::Image FlightFrame(int pathIndex, float t, const std::vector<models::Model>& built,
                       const preview::TextureSet& textures, int width, int height) {
    const paths::FlightPlan& plan = paths::FlightPlans()[pathIndex];
    const Keyframe key = paths::KeyAt(paths::MakeKeys(plan), t);
    // Eye and target come from the same key, at viewBack and at one less, which gives the
    // direction of view.
    return SceneView(pathIndex, paths::EyeOfKey(key, plan.viewBack), paths::EyeOfKey(key, plan.viewBack - 1), built,
                     textures, width, height, false);
}

art::Image PlaceholderStill(int still, const std::vector<models::Model>& built,
                            const preview::TextureSet& textures) {
    return art::Scaled(FlightFrame(still, 0, built, textures, 512, 512), 0.8f);
}

}  // namespace pack
