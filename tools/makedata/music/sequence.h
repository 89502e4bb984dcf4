// The arranger: reads the score's sections, patterns and chords (score.h) and writes
// the notes and automation curves of an Arrangement for the mixer. Problems in the
// score (unknown names, bars that do not add up) are collected, not fatal, so a test
// can list them all.
#pragma once

#include <string>
#include <vector>

#include "music/mixer.h"
#include "music/score.h"

namespace music {

Arrangement Arrange(const std::vector<Section>& sections, const std::vector<Pattern>& patterns,
                    const std::vector<ChordShape>& chords, std::vector<std::string>& errors,
                    double barSeconds = kBarSeconds);

// "C4" = 60, "A4" = 69, "Bb1" = 34, "F#3" = 54. Returns false if it is not a note.
bool ParseNoteName(const std::string& text, int& midi);

}  // namespace music
