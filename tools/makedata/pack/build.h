// The content builder's driver: writes the whole data tree under <out>/data and packs
// it into <out>/driftmark.dat. Every step is deterministic (fixed seeds, fixed archive
// timestamps, no clock, no locale), so the same sources give the same bytes.
#pragma once

#include <string>

namespace pack {

struct BuildOptions {
    std::string outDir = ".";
    // Stills rendered by the demo itself (scene01.jpg ... scene10.jpg); when empty or
    // a still is missing there, a placeholder drawn by the builder takes its place.
    std::string screenshotsDir;
    bool music = true;  // false: a short silent placeholder track (quick test builds)
    // Where a failed flight check leaves its strip of views; empty: <outDir>/artifacts.
    std::string artifactsDir;
};

// False, with the reason on stderr, when any file cannot be made or written.
bool BuildContent(const BuildOptions& options);

// Contact sheets of what the builder makes (textures, sky boxes unfolded, models from
// three sides, camera flights, pictures), as PNG files in `dir`.
bool WritePreviews(const std::string& dir);

// The timeline script, exactly as the show plays it.
extern const char* const kSequencerScript;

}  // namespace pack
