// lanternfall's data: every file the show reads and where it lies, the night sky's
// size, and the flights its scenes play. The show's tables, the content builder and
// the tests take the layout from here.
//
// Paths are spelled as the program opens them (content/data_tree.h). GL-free: the
// builder and the unit tests use it without a context.
#pragma once

#include "content/data_tree.h"

#include <string>
#include <vector>

namespace driftmark {

namespace lanternfall {

// The archive the show is played from, beside the program or in the current directory.
inline constexpr const char* kArchiveName = "lanternfall.dat";

inline constexpr const char* kMusicFile = "./data/music/lanternfall.ogg";

// The models: the hills round the lake and the shrine on its rock (the harbour), and
// the ribbon sculpture the lanterns circle.
inline constexpr const char* kTerrainModel = "./data/scenes/harbour/models/terrain.3ds";
inline constexpr const char* kShrineModel = "./data/scenes/harbour/models/shrine.3ds";
inline constexpr const char* kRibbonsModel = "./data/scenes/ribbons/models/ribbons.3ds";

// The camera paths of the two flights.
inline constexpr const char* kHarbourPath = "./data/scenes/harbour/harbour.vkc";
inline constexpr const char* kRibbonsPath = "./data/scenes/ribbons/ribbons.vkc";

// The lantern sprite (a warm paper lantern and its halo on black, added to the
// picture) and the ripples of the lake.
inline constexpr const char* kLanternTexture = "./data/textures/lantern.jpg";
inline constexpr const char* kWaterTexture = "./data/textures/water.jpg";

// The night sky round both flights: six faces base + suffix + ".bmp".
struct Sky {
    const char* base;
    float width, height, depth;
};
inline constexpr Sky kNightSky = {"./data/sky/night", 80, 60, 80};

// Every file of the tree, each once, as the program spells it.
std::vector<std::string> DataFiles();

}  // namespace lanternfall

}  // namespace driftmark
