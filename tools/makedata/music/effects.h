// Send effects and the master-bus stages: a ping-pong stereo delay, a Freeverb-style
// reverb, a DC blocker, and a look-ahead soft limiter that keeps the whole track under
// a ceiling. Buffers are sized once at construction.
#pragma once

#include <cstddef>
#include <vector>

#include "music/filter.h"

namespace music {

// Ping-pong delay: each repeat crosses sides and loses some top end.
class StereoDelay {
public:
    StereoDelay(float seconds, float feedback, float damping, float sampleRate);
    // Processes in place: left/right in are the send, out is the wet signal.
    void Process(float* left, float* right, int frames);

private:
    std::vector<float> bufL_, bufR_;
    size_t pos_ = 0;
    float feedback_;
    OnePole toneL_, toneR_;
};

// Freeverb: eight damped comb filters in parallel, four all-passes in series, per side,
// the right side's delays slightly longer for width.
class Reverb {
public:
    Reverb(float roomSize, float damping, float sampleRate);
    void Process(float* left, float* right, int frames);  // in place, wet only

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    float Side(float input, Comb* combs, AllPass* passes);

    Comb combL_[8], combR_[8];
    AllPass passL_[4], passR_[4];
    float feedback_, damp_;
};

// One-pole high-pass at a few hertz: removes any DC the voices leave.
class DcBlocker {
public:
    explicit DcBlocker(float sampleRate);
    float Process(float x) {
        const float y = x - x1_ + r_ * y1_;
        x1_ = x;
        y1_ = y;
        return y;
    }

private:
    float r_, x1_ = 0.0f, y1_ = 0.0f;
};

// Look-ahead peak limiter over a whole interleaved buffer. The gain reaches its target
// before each peak (linear ramp over `attack` seconds) and recovers exponentially over
// `release` seconds; no sample ends above `ceiling`. Below the ceiling the signal is
// left alone.
void SoftLimit(std::vector<float>& interleaved, int channels, float ceiling, float attack,
               float release, float sampleRate);

}  // namespace music
