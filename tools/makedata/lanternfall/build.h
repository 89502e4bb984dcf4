// The content builder's second show: writes lanternfall's data tree under
// <out>/lanternfall/data and packs it into <out>/lanternfall.dat, deterministically,
// from the same writers, model generators, sky painter and synthesiser as driftmark's.
#pragma once

#include "music/score.h"

#include <string>

namespace lanternfall {

struct BuildOptions {
    std::string outDir = ".";
    bool music = true;  // false: a second of silence (quick test builds)
};

// False, with the reason on stderr, when any file cannot be made or written.
bool BuildContent(const BuildOptions& options);

// The timeline script, exactly as the show plays it.
extern const char* const kSequencerScript;

// The score of its track.
const music::Score& LanternfallScore();

}  // namespace lanternfall
