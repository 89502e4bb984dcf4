// Delay, reverb, DC blocker and limiter for the mixer's send and master buses.
#include "music/effects.h"

#include "music/envelope.h"

#include <algorithm>
#include <cmath>

namespace music {

// Each buffer holds at least one sample, so `pos_` is a valid index even for a zero delay. Both
// share `pos_` and therefore one length: 0.5625 s at 44.1 kHz gives 24806 samples.
StereoDelay::StereoDelay(float seconds, float feedback, float damping, float sampleRate)
    : bufL_(std::max<size_t>(1, size_t(seconds * sampleRate))), bufR_(bufL_.size()),
      feedback_(feedback) {
    toneL_.Set(damping, sampleRate);
    toneR_.Set(damping, sampleRate);
}

void StereoDelay::Process(float* left, float* right, int frames) {
    for (int i = 0; i < frames; ++i) {
        // Both old samples are read before either slot is overwritten, since each side is fed from
        // the other's output.
        const float outL = bufL_[pos_];
        const float outR = bufR_[pos_];
        // Input enters on the left (mono sum), repeats alternate sides.
        bufL_[pos_] = 0.5f * (left[i] + right[i]) + toneL_.LowPass(outR) * feedback_;
        // The right line gets no direct input, only the left echo. With feedback 0.4, a click of 1
        // on the left input comes out left at 0.5, then right one delay later at up to 0.2.
        bufR_[pos_] = toneR_.LowPass(outL) * feedback_;
        if (++pos_ == bufL_.size()) pos_ = 0;
        left[i] = outL;
        right[i] = outR;
    }
}

namespace {
// Freeverb's tunings, in samples at 44.1 kHz.
constexpr int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassTuning[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
// Keeps the comb sum in range: at `roomSize` 0.82 the feedback is 0.9296, so a single comb builds
// a steady input up about 14 times, and eight are added.
constexpr float kInputGain = 0.015f;
}  // namespace

// A `roomSize` of 0..1 maps to a feedback of 0.7..0.98. It must stay below 1 or the tail never
// dies away.
Reverb::Reverb(float roomSize, float damping, float sampleRate)
    : feedback_(0.7f + 0.28f * roomSize), damp_(damping) {
    const float scale = sampleRate / 44100.0f;
    auto length = [scale](int n) { return std::max<size_t>(1, size_t(float(n) * scale)); };
    for (int i = 0; i < 8; ++i) {
        combL_[i].buf.assign(length(kCombTuning[i]), 0.0f);
        combR_[i].buf.assign(length(kCombTuning[i] + kStereoSpread), 0.0f);
    }
    for (int i = 0; i < 4; ++i) {
        passL_[i].buf.assign(length(kAllPassTuning[i]), 0.0f);
        passR_[i].buf.assign(length(kAllPassTuning[i] + kStereoSpread), 0.0f);
    }
}

float Reverb::Side(float input, Comb* combs, AllPass* passes) {
    float out = 0.0f;
    for (int c = 0; c < 8; ++c) {
        Comb& comb = combs[c];
        const float y = comb.buf[comb.pos];
        // The low-pass sits inside the loop, so highs fade faster with each pass; `damp_` 0 leaves
        // them untouched.
        comb.store = y * (1.0f - damp_) + comb.store * damp_;
        comb.buf[comb.pos] = input + comb.store * feedback_;
        if (++comb.pos == comb.buf.size()) comb.pos = 0;
        out += y;
    }
    for (int a = 0; a < 4; ++a) {
        AllPass& pass = passes[a];
        const float buffered = pass.buf[pass.pos];
        // Stored before `out` is replaced below, because the buffer needs this stage's input, not
        // its output.
        pass.buf[pass.pos] = out + buffered * 0.5f;
        if (++pass.pos == pass.buf.size()) pass.pos = 0;
        out = buffered - out;
    }
    return out;
}

void Reverb::Process(float* left, float* right, int frames) {
    for (int i = 0; i < frames; ++i) {
        // Taken before `left[i]` is overwritten, as both sides need the same mono input.
        const float input = (left[i] + right[i]) * kInputGain;
        left[i] = Side(input, combL_, passL_);
        right[i] = Side(input, combR_, passR_);
    }
}

DcBlocker::DcBlocker(float sampleRate) : r_(1.0f - 6.28318530718f * 5.0f / sampleRate) {}

void SoftLimit(std::vector<float>& x, int channels, float ceiling, float attack,
               float release, float sampleRate) {
    if (channels <= 0 || x.empty()) return;
    const size_t frames = x.size() / size_t(channels);
    std::vector<float> gain(frames);
    // One gain per frame, set by the loudest channel, so limiting does not shift the stereo image.
    for (size_t i = 0; i < frames; ++i) {
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(x[i * channels + c]));
        // A hair under the ceiling, so rounding in the multiply cannot overshoot it.
        gain[i] = peak > ceiling ? ceiling * 0.9999f / peak : 1.0f;
    }
    // Backwards: start lowering the gain `attack` seconds ahead of each peak.
    const float attackStep = 1.0f / std::max(1.0f, attack * sampleRate);
    // The slope is fixed, so a shallow dip starts later: a gain of 0.5 begins half of `attack`
    // ahead.
    for (size_t i = frames - 1; i-- > 0;) gain[i] = std::min(gain[i], gain[i + 1] + attackStep);
    // Forwards: let it come back up smoothly after the peak.
    const float recover = 1.0f - DecayCoefficient(release, sampleRate);
    // Taking the minimum means recovery can never lift a gain above what a later peak needs.
    for (size_t i = 1; i < frames; ++i)
        gain[i] = std::min(gain[i], gain[i - 1] + (1.0f - gain[i - 1]) * recover);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) x[i * channels + c] *= gain[i];
}

}  // namespace music
