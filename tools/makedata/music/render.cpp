// RenderScore: arrange the score, set up the mix, render. Problems in the score are
// printed, and whatever did parse is still rendered.
#include "music/music.h"

#include "music/mixer.h"
#include "music/score.h"
#include "music/sequence.h"

#include <cstdio>

namespace music {

const Score& DriftmarkScore() {
    static const Score score;
    return score;
}

std::vector<float> RenderScore(int sampleRate, const Score& score) {
    std::vector<std::string> errors;
    Arrangement arrangement =
        Arrange(score.sections(), score.patterns(), score.chords(), errors, score.barSeconds);
    for (const std::string& e : errors) std::fprintf(stderr, "MUSIC: score: %s\n", e.c_str());
    MasterSettings master;
    score.mix(arrangement, master);
    return Mix(arrangement, master, sampleRate);
}

}  // namespace music
