// driftmark's shared resource objects and the table of their files, from the data
// manifest.
#include "shows/driftmark/resources.h"

#include "shows/driftmark/data_manifest.h"

namespace driftmark {

namespace {

struct Shared {
    MaskedImage frame;
    MaskedImage spareFrame;
    Texture particles;
    Texture noise;
    Texture envmap;
    Texture water;
    Texture frameFace;
} shared;

const ImageFile kImages[] = {
    {&shared.frame, content::kFramePicture.face, content::kFramePicture.mask},
    {&shared.spareFrame, content::kSparePicture.face, content::kSparePicture.mask, PictureUse::NotDrawn},
};

// The last is the frame picture's face again, which nothing draws as a texture.
const TextureFile kTextureFiles[] = {
    {&shared.particles, content::kParticlesTexture, TextureLoader::JPG},
    {&shared.noise, content::kNoiseTexture, TextureLoader::JPG},
    {&shared.envmap, content::kEnvMapTexture, TextureLoader::EnvMapJPG},
    {&shared.water, content::kWaterTexture, TextureLoader::ByExtension},
    {&shared.frameFace, content::kFrameFaceTexture, TextureLoader::ByExtension, false},
};

}  // namespace

const SceneResources kSharedResources = {{}, kImages, kTextureFiles, {}, {}};

// The content:: prefix is needed: without it the name would mean this variable, initialised from
// itself.
const char* const kMusicFile = content::kMusicFile;

}  // namespace driftmark
