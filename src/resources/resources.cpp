// The global resource objects and the table of their files.
#include "resources/resources.h"

// Defines the models, pictures, textures, skyboxes and camera paths that the scenes share, and
// ties each object to its files in constant tables. A table row holds the object's address, so
// code walking a table can fill the same object that a scene uses by name. Nothing is loaded here.
// The numbers in the names follow the data folders, not the scene functions: RenderScene2 draws
// scene01Model along cameraPath01.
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

// Neighbouring scenes share the screenshots: screenshot03Image is the closing picture of
// RenderScene3 and the opening one of RenderScene4.
MaskedImage titleImage;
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

// The size comes from kModelCount, so a new row needs a higher count as well. Too many rows fail
// to compile, but too few leave trailing rows with null pointers.
const ModelFile modelFiles[kModelCount] = {
    {&scene01Model, "./data/scenes/scene01/models/scene01-2.3ds"},
    {&scene02Model, "./data/scenes/scene02/models/scene02.3ds"},
    {&templeModel, "./data/scenes/scene03/models/temple/temple.3ds"},
    {&wallsModel, "./data/scenes/scene03/models/walls/walls.3ds"},
    {&columnModel, "./data/scenes/scene04/models/scene04_column.3ds"},
    {&scene05Model, "./data/scenes/scene05/models/scene05.3ds"},
    {&scene06Model, "./data/scenes/scene06/models/scene06.3ds"},
    {&terrainModel, "./data/scenes/scene06/models/terrain.3ds"},
    {&scene07Model, "./data/scenes/scene07/models/scene072.3ds"},
    {&scene08Model, "./data/scenes/scene08/models/scene082.3ds"},
};

// The last field is an optional second picture; null marks an image that has just one file.
const ImageFile imageFiles[kImageCount] = {
    {&titleImage, "./data/scenes/scene00/pictures/dmk.jpg", "./data/scenes/scene00/pictures/dmkmask.jpg"},
    {&screenshot01Image, "./data/screenshot/scene01.jpg", nullptr},
    {&screenshot02Image, "./data/screenshot/scene02.jpg", nullptr},
    {&screenshot03Image, "./data/screenshot/scene03.jpg", nullptr},
    {&screenshot04Image, "./data/screenshot/scene04.jpg", nullptr},
    {&screenshot05Image, "./data/screenshot/scene05.jpg", nullptr},
    {&screenshot06Image, "./data/screenshot/scene06.jpg", nullptr},
    {&screenshot07Image, "./data/screenshot/scene07.jpg", nullptr},
    {&screenshot08Image, "./data/screenshot/scene08.jpg", nullptr},
    {&screenshot09Image, "./data/screenshot/scene09.jpg", nullptr},
    {&screenshot10Image, "./data/screenshot/scene10.jpg", nullptr},
    {&maskImage, "./data/screenshot/mask.jpg", "./data/scenes/scene10/pictures/mask.jpg"},
    {&mask2Image, "./data/screenshot/mask2.jpg", nullptr},
};

// The last field selects the loader for each row. mask.jpg is also the first file of maskImage
// above, so replacing that picture changes both objects.
const TextureFile textureFiles[kTextureCount] = {
    {&particlesTexture, "./data/textures/particles.jpg", TextureLoader::JPG},
    {&noiseTexture, "./data/textures/noise.jpg", TextureLoader::JPG},
    {&envmapTexture, "./data/textures/envmap0.jpg", TextureLoader::EnvMapJPG},
    {&waterTexture, "./data/textures/water.jpg", TextureLoader::ByExtension},
    {&maskTexture, "./data/screenshot/mask.jpg", TextureLoader::ByExtension},
};

// These paths have no file extension, unlike those in the other tables. skyboxDusk and skyboxDusk2
// are separate objects with equal path and numbers, so an edit to one row does not reach the
// other.
const SkyboxFile skyboxFiles[kSkyboxCount] = {
    {&skyboxMountains, "./data/scenes/scene01/skybox/LMmnts_2", 80, 20, 80},
    {&skyboxDusk, "./data/scenes/scene03/skybox/inletdusk", 80, 20, 80},
    {&skyboxArcn, "./data/scenes/scene06/skybox/arcn", 80, 60, 80},
    {&skyboxDusk2, "./data/scenes/scene03/skybox/inletdusk", 80, 20, 80},
};

// Row and file numbers agree, but the scenes play them one behind: RenderScene4 flies
// cameraPath03, read from scene03.vkc.
const CameraPathFile cameraPathFiles[kCameraPathCount] = {
    {&cameraPath01, "./data/scenes/scene01/scene01.vkc"},
    {&cameraPath02, "./data/scenes/scene02/scene02.vkc"},
    {&cameraPath03, "./data/scenes/scene03/scene03.vkc"},
    {&cameraPath04, "./data/scenes/scene04/scene04.vkc"},
    {&cameraPath05, "./data/scenes/scene05/scene05.vkc"},
    {&cameraPath06, "./data/scenes/scene06/scene06.vkc"},
    {&cameraPath07, "./data/scenes/scene07/scene07.vkc"},
    {&cameraPath08, "./data/scenes/scene08/scene08.vkc"},
    {&cameraPath09, "./data/scenes/scene09/scene09.vkc"},
    {&cameraPath10, "./data/scenes/scene10/scene10.vkc"},
};

// Relative, like the table paths, so it depends on the working directory.
const char* const kMusicFile = "./data/music/tune2.ogg";
