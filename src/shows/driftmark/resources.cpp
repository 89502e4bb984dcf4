// driftmark's resource objects and the table of their files.
#include "shows/driftmark/resources.h"

namespace driftmark {

// Defines the objects that hold the show's loaded data and the tables that tie each object's
// address to a path from the manifest. MakeShow puts these tables into the Show, and the scenes
// use the same globals by name when they render. Rows pick manifest entries by index, so moving an
// entry there gives objects other files without a compile error. Too many rows for a table's count
// fail to compile, but too few leave defaulted entries at its end.
VKModel3DS scene01Model;
VKModel3DS scene02Model;
VKModel3DS templeModel;
VKModel3DS wallsModel;
VKModel3DS columnModel;
VKModel3DS scene05Model;
VKModel3DS scene06Model;
VKModel3DS terrainModel;
VKModel3DS scene07Model;
VKModel3DS scene08Model;

MaskedImage titleImage;
// A still serves two neighbouring scenes: screenshot01Image fades in at the end of scene 1 and is
// handed to scene 2's frame together with screenshot02Image.
MaskedImage screenshot01Image;
MaskedImage screenshot02Image;
MaskedImage screenshot03Image;
MaskedImage screenshot04Image;
MaskedImage screenshot05Image;
MaskedImage screenshot06Image;
MaskedImage screenshot07Image;
MaskedImage screenshot08Image;
MaskedImage screenshot09Image;
MaskedImage screenshot10Image;
MaskedImage maskImage;
MaskedImage mask2Image;

VKTexture particlesTexture;
VKTexture noiseTexture;
VKTexture envmapTexture;
VKTexture waterTexture;
VKTexture maskTexture;

Skybox skyboxMountains;
Skybox skyboxDusk;
Skybox skyboxArcn;
// Scene 8 draws this box and scene 4 draws skyboxDusk, though both scenes name sky 1 in the
// manifest.
Skybox skyboxDusk2;

CameraPath cameraPath01;
CameraPath cameraPath02;
CameraPath cameraPath03;
CameraPath cameraPath04;
CameraPath cameraPath05;
CameraPath cameraPath06;
CameraPath cameraPath07;
CameraPath cameraPath08;
CameraPath cameraPath09;
CameraPath cameraPath10;

using content::kModels;
using content::kScenes;
using content::kSkies;
using content::kTextures;

// Every path comes from the data manifest; the entries pair each object with its file.
const ModelFile modelFiles[kModelCount] = {
    {&scene01Model, kModels[0]}, {&scene02Model, kModels[1]}, {&templeModel, kModels[2]},
    {&wallsModel, kModels[3]},   {&columnModel, kModels[4]},  {&scene05Model, kModels[5]},
    {&scene06Model, kModels[6]}, {&terrainModel, kModels[7]}, {&scene07Model, kModels[8]},
    {&scene08Model, kModels[9]},
};

// The count is 3 + 10 stills = 13 and grows with kScenes, so a new scene there also needs its
// still's row here, before maskImage.
const ImageFile imageFiles[kImageCount] = {
    {&titleImage, content::kTitlePicture.face, content::kTitlePicture.mask},
    {&screenshot01Image, kScenes[0].still, nullptr, PictureUse::FreedAtEnd},
    {&screenshot02Image, kScenes[1].still, nullptr, PictureUse::FreedAtEnd},
    {&screenshot03Image, kScenes[2].still, nullptr, PictureUse::FreedAtEnd},
    {&screenshot04Image, kScenes[3].still, nullptr, PictureUse::FreedAtEnd},
    {&screenshot05Image, kScenes[4].still, nullptr, PictureUse::FreedAtEnd},
    {&screenshot06Image, kScenes[5].still, nullptr, PictureUse::FreedAtEnd},
    {&screenshot07Image, kScenes[6].still, nullptr, PictureUse::FreedAtEnd},
    {&screenshot08Image, kScenes[7].still, nullptr, PictureUse::FreedAtEnd},
    {&screenshot09Image, kScenes[8].still, nullptr, PictureUse::FreedAtEnd},
    {&screenshot10Image, kScenes[9].still, nullptr, PictureUse::FreedAtEnd},
    {&maskImage, content::kFramePicture.face, content::kFramePicture.mask},
    {&mask2Image, content::kSparePicture.face, content::kSparePicture.mask, PictureUse::NotDrawn},
};

// The first three rows name a JPG loader outright, so a file of another format needs a new loader
// here as well as a new path.
const TextureFile textureFiles[kTextureCount] = {
    {&particlesTexture, kTextures[0], TextureLoader::JPG},
    {&noiseTexture, kTextures[1], TextureLoader::JPG},
    {&envmapTexture, kTextures[2], TextureLoader::EnvMapJPG},
    {&waterTexture, kTextures[3], TextureLoader::ByExtension},
    {&maskTexture, kTextures[4], TextureLoader::ByExtension, false},
};

// skyboxDusk2 is a second box over the dusk faces.
const SkyboxFile skyboxFiles[kSkyboxCount] = {
    {&skyboxMountains, kSkies[0].base, kSkies[0].width, kSkies[0].height, kSkies[0].depth},
    {&skyboxDusk, kSkies[1].base, kSkies[1].width, kSkies[1].height, kSkies[1].depth},
    {&skyboxArcn, kSkies[2].base, kSkies[2].width, kSkies[2].height, kSkies[2].depth},
    {&skyboxDusk2, kSkies[1].base, kSkies[1].width, kSkies[1].height, kSkies[1].depth},
};

// For example, cameraPath06 takes kScenes[5], whose type is 7, and RenderScene7 plays it.
const CameraPathFile cameraPathFiles[kCameraPathCount] = {
    {&cameraPath01, kScenes[0].cameraPath}, {&cameraPath02, kScenes[1].cameraPath},
    {&cameraPath03, kScenes[2].cameraPath}, {&cameraPath04, kScenes[3].cameraPath},
    {&cameraPath05, kScenes[4].cameraPath}, {&cameraPath06, kScenes[5].cameraPath},
    {&cameraPath07, kScenes[6].cameraPath}, {&cameraPath08, kScenes[7].cameraPath},
    {&cameraPath09, kScenes[8].cameraPath}, {&cameraPath10, kScenes[9].cameraPath},
};

// The content:: prefix is needed: without it the name would mean this variable, initialised from
// itself.
const char* const kMusicFile = content::kMusicFile;

}  // namespace driftmark
