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

using content::kTextures;

const ImageFile kImages[] = {
    {&shared.frame, content::kFramePicture.face, content::kFramePicture.mask},
    {&shared.spareFrame, content::kSparePicture.face, content::kSparePicture.mask, PictureUse::NotDrawn},
};

// The last is the frame picture's face again, which nothing draws as a texture.
const TextureFile kTextureFiles[] = {
    {&shared.particles, kTextures[0], TextureLoader::JPG},
    {&shared.noise, kTextures[1], TextureLoader::JPG},
    {&shared.envmap, kTextures[2], TextureLoader::EnvMapJPG},
    {&shared.water, kTextures[3], TextureLoader::ByExtension},
    {&shared.frameFace, kTextures[4], TextureLoader::ByExtension, false},
};

}  // namespace

const SceneResources kSharedResources = {{}, kImages, kTextureFiles, {}, {}};

const char* const kMusicFile = content::kMusicFile;

}  // namespace driftmark
