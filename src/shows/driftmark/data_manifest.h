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

// 3DS models, in loading order.
inline constexpr const char* kModels[] = {
    "./data/scenes/scene01/models/scene01-2.3ds",      // 0
    "./data/scenes/scene02/models/scene02.3ds",        // 1
    "./data/scenes/scene03/models/temple/temple.3ds",  // 2
    "./data/scenes/scene03/models/walls/walls.3ds",    // 3
    "./data/scenes/scene04/models/scene04_column.3ds", // 4
    "./data/scenes/scene05/models/scene05.3ds",        // 5
    "./data/scenes/scene06/models/scene06.3ds",        // 6
    "./data/scenes/scene06/models/terrain.3ds",        // 7
    "./data/scenes/scene07/models/scene072.3ds",       // 8
    "./data/scenes/scene08/models/scene082.3ds",       // 9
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

// Textures, in loading order; the last is the frame picture's face again.
inline constexpr const char* kTextures[] = {
    "./data/textures/particles.jpg",
    "./data/textures/noise.jpg",
    "./data/textures/envmap0.jpg",
    "./data/textures/water.jpg",
    "./data/screenshot/mask.jpg",
};
constexpr int kTextureCount = sizeof kTextures / sizeof kTextures[0];

// A sky box on disk: six faces named base + suffix + ".bmp", drawn as a box of this size.
struct Sky {
    const char* base;
    float width, height, depth;
};
inline constexpr Sky kSkies[] = {
    {"./data/scenes/scene01/skybox/LMmnts_2", 80, 20, 80},   // 0: mountains
    {"./data/scenes/scene03/skybox/inletdusk", 80, 20, 80},  // 1: dusk
    {"./data/scenes/scene06/skybox/arcn", 80, 60, 80},       // 2: arctic night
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

// Every file of the tree, each once, as the program spells it: script, fonts, models,
// pictures and masks, textures, sky faces, camera paths, stills, music.
std::vector<std::string> DataFiles();

}  // namespace content

}  // namespace driftmark
