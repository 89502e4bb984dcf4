// The score as data, laid out like a tracker song so a composer can read and edit it:
//
//  - Chords: a named table of voicings (a bass note and four upper voices).
//  - Patterns: one bar each, a named table of steps. The number of steps sets the grid
//    (16 = sixteenths, 12 = eighth triplets, 8 = eighths, 1 = whole bar).
//      drums:   one character per step (spaces ignored): x hit, o medium, g ghost,
//               1..9 velocity in tenths, - extend the previous hit (a riser's length),
//               . rest
//      melodic: space-separated tokens: a note ("D5", "Bb4", "F#3"), a chord tone
//               ("0".."3" = the voicing's voices low to high, "R" = the bass note, "5"
//               = a fifth above it), each optionally followed by + (octave up, may
//               repeat) or _ (octave down); "," joins notes played together;
//               a suffix ! accents, ? softens; - holds, . rests.
//  - Sections: one per scene, a length in bars, a chord per bar ("A7sus>A7" splits a
//    bar in two halves), and lanes: a track and one pattern name per bar ("." = nothing,
//    "-" = hold the last note through the bar). The pad lane takes P (strike the
//    chord), - (follow the chords, tying common notes) or "." (silence). Automation
//    lanes "track.tone" and "track.vol" take one number per bar (the value at the bar
//    line, ramped linearly) or "~" (keep ramping towards the next number), and may
//    add one more number: the value at the section's end.
#pragma once

#include <string>
#include <vector>

#include "music/mixer.h"

namespace music {

constexpr double kBeatsPerMinute = 80.0;
constexpr double kBarSeconds = 4.0 * 60.0 / kBeatsPerMinute;  // 3 s
constexpr double kTailSeconds = 2.0;  // reverb tail after the last bar

struct ChordShape {
    const char* name;
    const char* bass;     // one note, e.g. "D2"
    const char* voicing;  // four notes, low to high
};

struct Pattern {
    const char* name;
    const char* steps;
};

struct Lane {
    const char* track;  // "pad", "bass", "kick", ... or "pad.tone", "pad.vol", ...
    const char* bars;   // one entry per bar
    float velocity = 1.0f;
};

struct Section {
    const char* title;
    int bars;
    const char* chords;  // one entry per bar
    std::vector<Lane> lanes;
};

const std::vector<ChordShape>& Chords();
const std::vector<Pattern>& Patterns();
const std::vector<Section>& Sections();

// Levels, sends and ducking of every track, and the master bus: the mix of the score.
void ApplyMix(Arrangement& arrangement, MasterSettings& master);

// Start time of each section in seconds, plus the end of the last one.
std::vector<double> SectionBoundaries();

// A whole score as the renderer takes it: its tempo (the length of a bar), its tables
// and its mix. driftmark's is the one above; another show writes its own tables in the
// same notation and plays them on the same instruments.
struct Score {
    double barSeconds = kBarSeconds;
    const std::vector<ChordShape>& (*chords)() = Chords;
    const std::vector<Pattern>& (*patterns)() = Patterns;
    const std::vector<Section>& (*sections)() = Sections;
    void (*mix)(Arrangement& arrangement, MasterSettings& master) = ApplyMix;
};

// driftmark's score: the tables above at 80 beats a minute.
const Score& DriftmarkScore();

}  // namespace music
