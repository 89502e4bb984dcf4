// The data tree every show's archive unpacks to: the data folder, the timeline script
// and the fonts the engine itself reads, and how paths in the tree are spelled. A show's
// own files (models, pictures, music ...) are its manifest's; the engine reaches them
// through the show's table (timeline/show.h).
//
// Paths are spelled as the program opens them, relative to its working directory
// ("./data/..."); TreePath gives the part below the data folder, as the builder and the
// archive name it. GL-free: the builder and the unit tests use it without a context.
#pragma once

#include <string>
#include <vector>

namespace driftmark {

namespace content {

// The data folder every path below starts with.
inline constexpr const char* kDataDir = "./data/";

// The timeline script and the three fonts.
inline constexpr const char* kScriptFile = "./data/script/sequencer.ini";
inline constexpr const char* kTerminalFontFile = "./data/font/terminal.glf";
inline constexpr const char* kArialFontFile = "./data/font/arial.glf";
inline constexpr const char* kTextFontFile = "./data/font/expoo.bf";

// A sky box on disk: six faces named base + suffix + ".bmp".
inline constexpr const char* kSkyFaceSuffixes[6] = {"bk", "ft", "dn", "up", "lf", "rt"};

// The path below the data folder ("scenes/scene01/scene01.vkc"): how the builder and
// the archive name a file. A path outside the data folder comes back unchanged.
std::string TreePath(const char* path);

// The file name of a path ("scene01.jpg").
std::string FileName(const char* path);

// The six face files of a sky box, in the order of kSkyFaceSuffixes.
std::vector<std::string> SkyFaceFiles(const char* base);

}  // namespace content

}  // namespace driftmark
