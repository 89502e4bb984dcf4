// lanternfall's shared resource objects and the table of their files.
#include "shows/lanternfall/resources.h"

#include "shows/lanternfall/data_manifest.h"

namespace driftmark {

namespace lanternfall {

SharedResources shared;

namespace {

const TextureFile kTextureFiles[] = {
    {&shared.lantern, kLanternTexture, TextureLoader::JPG},
    {&shared.water, kWaterTexture, TextureLoader::JPG},
};
const SkyboxFile kSkyboxFiles[] = {
    {&shared.nightSky, kNightSky.base, kNightSky.width, kNightSky.height, kNightSky.depth},
};

}  // namespace

const SceneResources kSharedResources = {{}, {}, kTextureFiles, kSkyboxFiles, {}};

}  // namespace lanternfall

}  // namespace driftmark
