// driftmark's data: every file the show reads, where it lies, which scene it belongs
// to, the sky box sizes and how many stills there are. The show's resource tables, the
// content builder and the build all take the layout from here, so adding a file means
// adding it here (and, for a new resource object, giving it its table entry).
//
// Paths are spelled as the program opens them (content/data_tree.h). GL-free: the
// builder and the unit tests use it without a context.
#pragma once

#include "content/data_tree.h"

#include <string>
#include <vector>

namespace driftmark {

namespace content {

// The music track.
inline constexpr const char* kMusicFile = "./data/music/tune2.ogg";

// The archive numbers a scene's folder one below the scene type that draws it (scene
// type 7, the lake, reads scenes/scene06/): those spellings come with the data, so the
// code names each file by what it is, and a flying scene's files by its type
// (SceneFiles<7>()).

// 3DS models, each named by what it shows, and all of them in loading order.
inline constexpr const char* kIslandModel = "./data/scenes/scene01/models/scene01-2.3ds";
inline constexpr const char* kLatticeModel = "./data/scenes/scene02/models/scene02.3ds";
inline constexpr const char* kTempleModel = "./data/scenes/scene03/models/temple/temple.3ds";
inline constexpr const char* kTempleWallsModel = "./data/scenes/scene03/models/walls/walls.3ds";
inline constexpr const char* kColumnRingModel = "./data/scenes/scene04/models/scene04_column.3ds";
inline constexpr const char* kTownModel = "./data/scenes/scene05/models/scene05.3ds";
inline constexpr const char* kShrineModel = "./data/scenes/scene06/models/scene06.3ds";
inline constexpr const char* kTerrainModel = "./data/scenes/scene06/models/terrain.3ds";
inline constexpr const char* kRuinsModel = "./data/scenes/scene07/models/scene072.3ds";
inline constexpr const char* kSculptureModel = "./data/scenes/scene08/models/scene082.3ds";
inline constexpr const char* kModels[] = {
    kIslandModel,      // 0
    kLatticeModel,     // 1
    kTempleModel,      // 2
    kTempleWallsModel, // 3
    kColumnRingModel,  // 4
    kTownModel,        // 5
    kShrineModel,      // 6
    kTerrainModel,     // 7
    kRuinsModel,       // 8
    kSculptureModel,   // 9
};
constexpr int kModelCount = sizeof kModels / sizeof kModels[0];

// A full-screen picture and its mask (null: none).
struct Picture {
    const char* face;
    const char* mask;
};
inline constexpr Picture kTitlePicture = {"./data/scenes/scene00/pictures/dmk.jpg",
                                          "./data/scenes/scene00/pictures/dmkmask.jpg"};
inline constexpr Picture kFramePicture = {"./data/screenshot/mask.jpg",
                                          "./data/scenes/scene10/pictures/mask.jpg"};
inline constexpr Picture kSparePicture = {"./data/screenshot/mask2.jpg", nullptr};

// Textures by what they are, and all of them in loading order; the last is the frame
// picture's face again.
inline constexpr const char* kParticlesTexture = "./data/textures/particles.jpg";
inline constexpr const char* kNoiseTexture = "./data/textures/noise.jpg";
inline constexpr const char* kEnvMapTexture = "./data/textures/envmap0.jpg";
inline constexpr const char* kWaterTexture = "./data/textures/water.jpg";
inline constexpr const char* kFrameFaceTexture = kFramePicture.face;
inline constexpr const char* kTextures[] = {
    kParticlesTexture, kNoiseTexture, kEnvMapTexture, kWaterTexture, kFrameFaceTexture,
};
constexpr int kTextureCount = sizeof kTextures / sizeof kTextures[0];

// A sky box on disk: six faces named base + suffix + ".bmp", drawn as a box of this size.
struct Sky {
    const char* base;
    float width, height, depth;
};
inline constexpr Sky kMountainsSky = {"./data/scenes/scene01/skybox/LMmnts_2", 80, 20, 80};
inline constexpr Sky kDuskSky = {"./data/scenes/scene03/skybox/inletdusk", 80, 20, 80};
inline constexpr Sky kArcticNightSky = {"./data/scenes/scene06/skybox/arcn", 80, 60, 80};
inline constexpr Sky kSkies[] = {
    kMountainsSky,    // 0
    kDuskSky,         // 1
    kArcticNightSky,  // 2
};
constexpr int kSkyCount = sizeof kSkies / sizeof kSkies[0];

// The scenes that fly a camera path, in the order of their paths and stills: the
// timeline scene type, its camera path, the still that shows its first frame, the
// models it draws (indices into kModels, -1 for none) and its sky (index into kSkies,
// -1 for none).
struct Scene {
    int type;
    const char* cameraPath;
    const char* still;
    int models[2];
    int sky;
};
inline constexpr Scene kScenes[] = {
    {2, "./data/scenes/scene01/scene01.vkc", "./data/screenshot/scene01.jpg", {0, -1}, 0},
    {3, "./data/scenes/scene02/scene02.vkc", "./data/screenshot/scene02.jpg", {1, -1}, -1},
    {4, "./data/scenes/scene03/scene03.vkc", "./data/screenshot/scene03.jpg", {2, 3}, 1},
    {5, "./data/scenes/scene04/scene04.vkc", "./data/screenshot/scene04.jpg", {4, -1}, -1},
    {6, "./data/scenes/scene05/scene05.vkc", "./data/screenshot/scene05.jpg", {5, -1}, -1},
    {7, "./data/scenes/scene06/scene06.vkc", "./data/screenshot/scene06.jpg", {6, 7}, 2},
    {8, "./data/scenes/scene07/scene07.vkc", "./data/screenshot/scene07.jpg", {8, -1}, 1},
    {9, "./data/scenes/scene08/scene08.vkc", "./data/screenshot/scene08.jpg", {9, -1}, -1},
    {10, "./data/scenes/scene09/scene09.vkc", "./data/screenshot/scene09.jpg", {1, -1}, -1},
    {11, "./data/scenes/scene10/scene10.vkc", "./data/screenshot/scene10.jpg", {4, -1}, -1},
};
constexpr int kSceneCount = sizeof kScenes / sizeof kScenes[0];
constexpr int kCameraPathCount = kSceneCount;
constexpr int kStillCount = kSceneCount;

// Where scene type `type` is in kScenes; -1 when it flies no path.
constexpr int SceneIndex(int type) {
    for (int i = 0; i < kSceneCount; ++i)
        if (kScenes[i].type == type) return i;
    return -1;
}

// The camera path, still, models and sky of scene type Type, checked when compiled.
template <int Type>
constexpr const Scene& SceneFiles() {
    static_assert(SceneIndex(Type) >= 0, "this scene type flies no camera path");
    return kScenes[SceneIndex(Type)];
}

// Every file of the tree, each once, as the program spells it: script, fonts, models,
// pictures and masks, textures, sky faces, camera paths, stills, music.
std::vector<std::string> DataFiles();

}  // namespace content

}  // namespace driftmark
