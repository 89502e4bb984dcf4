// Contact sheets: what every generated asset looks like, for people to check.
#include "pack/build.h"

#include "art/pictures.h"
#include "art/textures.h"
#include "shows/driftmark/data_manifest.h"
#include "models/catalog.h"
#include "pack/scene_stills.h"
#include "paths/paths.h"
#include "preview/raster.h"
#include "skies/sky.h"

#include <filesystem>

using namespace driftmark;

namespace pack {

// Renders the generated textures, pictures, skies, models and flights into PNG sheets under one
// folder. The models are built once, and the flight frames later reuse them along with the
// textures gathered on the way. A failed write doesn't stop the run: each result is and-ed into
// one flag, so the remaining sheets are still attempted and the return value is false if any
// failed.
bool WritePreviews(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    bool ok = !error;
    using namespace art;
    ok &= WritePng(dir + "/textures.png",
                   ContactSheet({StoneTexture(), MarbleTexture(), SandTexture(), RockTexture(),
                                 MetalTexture(), GridTexture(), WindowsTexture(), PavingTexture(),
                                 TerrainTexture(), RoofTexture(), ParticlesTexture(), NoiseTexture(),
                                 WaterTexture(), EnvMapTexture(), BronzeTexture(), LacquerTexture(),
                                 LakebedTexture(), SeaTexture()},
                                5, 256));
    ok &= WritePng(dir + "/pictures.png",
                   ContactSheet({TitleLogo(), TitleLogoMask(), FrameFace(), FrameMask(), SpareFrame()}, 3, 384));
    // The manifest's skies and the functions that draw them are paired by index alone, so both
    // tables must keep the same order.
    for (int i = 0; i < content::kSkyCount; ++i) {
        const content::Sky& sky = content::kSkies[i];
        ok &= WritePng(dir + "/sky_" + content::FileName(sky.base) + ".png",
                       skies::UnfoldedCross(skies::RenderFaces(skies::kShowSkies[i], sky.width, sky.height,
                                                               sky.depth, 256), 256));
    }

    // Filled in catalog order, because the flights refer to models by catalog index.
    std::vector<models::Model> built;
    preview::TextureSet textures;
    std::vector<Image> sides;
    for (const models::CatalogEntry& entry : models::ModelCatalog()) {
        built.push_back(entry.build());
        // Materials that share a texture file share one picture, made for the first of them; this
        // has to precede the views below, which draw with it.
        for (const models::Material& m : built.back().materials)
            if (!m.textureFile.empty() && !textures.count(m.textureFile))
                models::MaterialTexture(m, &textures[m.textureFile]);
        for (const preview::View& view : preview::ThreeSides(built.back()))
            sides.push_back(preview::RenderModel(built.back(), textures, view, 400, 300));
    }
    // Two sheets of five models, three sides each.
    ok &= WritePng(dir + "/models_1.png", ContactSheet({sides.begin(), sides.begin() + 15}, 3, 320));
    // The fixed split needs at least 15 views, or the iterators would run past the end.
    ok &= WritePng(dir + "/models_2.png", ContactSheet({sides.begin() + 15, sides.end()}, 3, 320));

    std::vector<Image> frames;
    // Four moments per flight: a 24000 ms plan is drawn at 0, 7920, 15840 and 24000 ms.
    for (size_t p = 0; p < paths::FlightPlans().size(); ++p)
        for (float f : {0.0f, 0.33f, 0.66f, 1.0f})
            frames.push_back(FlightFrame(int(p), f * paths::FlightPlans()[p].lengthMs, built, textures, 320, 240));
    // Ten plans give 40 frames, so 20 ends the first sheet after the fifth flight, one flight to a
    // row.
    ok &= WritePng(dir + "/flights_1.png", ContactSheet({frames.begin(), frames.begin() + 20}, 4, 300));
    ok &= WritePng(dir + "/flights_2.png", ContactSheet({frames.begin() + 20, frames.end()}, 4, 300));
    return ok;
}

}  // namespace pack
