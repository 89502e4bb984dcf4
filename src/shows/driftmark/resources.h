// driftmark's resources: every model, picture, texture, sky box and camera path, with
// the files they come from. The objects exist, empty, from program start; the engine's
// loader fills them in its stages through the show's table (show.h) and nothing else
// writes them. Scenes and screen effects read them during the show.
//
// The file tables below pair each object with its file; the files themselves come from
// the data manifest (data_manifest.h), which the content builder uses as well, so what
// it makes is what the loader expects.
#pragma once

#include "shows/driftmark/data_manifest.h"
#include "timeline/show.h"   // the table entry types

namespace driftmark {

// 3DS models, in loading order.
extern VKModel3DS scene01Model;
extern VKModel3DS scene02Model;
extern VKModel3DS templeModel;
extern VKModel3DS wallsModel;
extern VKModel3DS columnModel;
extern VKModel3DS scene05Model;
extern VKModel3DS scene06Model;
extern VKModel3DS terrainModel;
extern VKModel3DS scene07Model;
extern VKModel3DS scene08Model;

// Full-screen pictures, in loading order. The stills' quads go at the end of the show;
// mask2Image is loaded but never drawn: its texture is let go once it has loaded.
extern MaskedImage titleImage;
extern MaskedImage screenshot01Image;
extern MaskedImage screenshot02Image;
extern MaskedImage screenshot03Image;
extern MaskedImage screenshot04Image;
extern MaskedImage screenshot05Image;
extern MaskedImage screenshot06Image;
extern MaskedImage screenshot07Image;
extern MaskedImage screenshot08Image;
extern MaskedImage screenshot09Image;
extern MaskedImage screenshot10Image;
extern MaskedImage maskImage;
extern MaskedImage mask2Image;

// Textures, loaded after the pictures, in this order. Nothing draws maskTexture (the
// frame picture's face again): its texture is let go once it has loaded.
extern VKTexture particlesTexture;
extern VKTexture noiseTexture;
extern VKTexture envmapTexture;
extern VKTexture waterTexture;
extern VKTexture maskTexture;

// Sky boxes, in loading order (skyboxDusk2 is a second box over the dusk faces, whose
// textures it shares).
extern Skybox skyboxMountains;
extern Skybox skyboxDusk;
extern Skybox skyboxArcn;
extern Skybox skyboxDusk2;

// Camera paths, in loading order; path NN is played by the scene of timeline type NN + 1.
extern CameraPath cameraPath01;
extern CameraPath cameraPath02;
extern CameraPath cameraPath03;
extern CameraPath cameraPath04;
extern CameraPath cameraPath05;
extern CameraPath cameraPath06;
extern CameraPath cameraPath07;
extern CameraPath cameraPath08;
extern CameraPath cameraPath09;
extern CameraPath cameraPath10;

// --- the file tables, each in loading order ---

constexpr int kModelCount = content::kModelCount;
constexpr int kImageCount = 3 + content::kStillCount;  // title, stills, frame, spare frame
constexpr int kTextureCount = content::kTextureCount;
constexpr int kSkyboxCount = 4;
constexpr int kCameraPathCount = content::kCameraPathCount;

extern const ModelFile modelFiles[kModelCount];
extern const ImageFile imageFiles[kImageCount];
extern const TextureFile textureFiles[kTextureCount];
extern const SkyboxFile skyboxFiles[kSkyboxCount];
extern const CameraPathFile cameraPathFiles[kCameraPathCount];

// The music track opened in the last loading stage.
extern const char* const kMusicFile;

}  // namespace driftmark
