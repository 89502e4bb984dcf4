// The mixer: turns an arrangement (notes plus per-track settings and automation) into
// interleaved stereo. One track per instrument; each track has a level, send amounts
// to the shared delay and reverb, optional ducking under the kick, and automation
// lanes for volume and tone. The master bus removes DC and limits the peaks.
#pragma once

#include <utility>
#include <vector>

#include "music/voice.h"

namespace music {

// A piecewise-linear curve over time in seconds; before the first point and after the
// last it holds their values. Empty means "always 1".
struct Automation {
    std::vector<std::pair<double, float>> points;  // ascending times
    void Add(double time, float value) { points.emplace_back(time, value); }
    float At(double time) const;
};

struct TrackSettings {
    float level = 1.0f;
    float reverbSend = 0.0f;
    float delaySend = 0.0f;
    float duck = 0.0f;  // 0..1: how far the kick pushes this track down
    Automation volume;
    Automation tone;
};

struct Arrangement {
    std::vector<Note> notes;
    TrackSettings tracks[kInstrumentCount];
    double seconds = 0.0;  // total length of the rendered track
};

struct MasterSettings {
    float gain = 1.0f;
    float ceiling = 0.708f;   // linear peak after limiting (-3 dBFS)
    float delaySeconds = 0.5625f;
    float delayFeedback = 0.4f;
    float reverbRoom = 0.82f;
    float reverbDamping = 0.35f;
};

std::vector<float> Mix(const Arrangement& arrangement, const MasterSettings& master,
                       int sampleRate);

}  // namespace music
