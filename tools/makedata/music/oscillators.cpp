// Oscillators: naive waveforms with polynomial band-limiting at each discontinuity,
// which keeps aliasing well below the mix at a few multiplies per sample.
#include "music/oscillators.h"

#include <algorithm>
#include <cmath>

namespace music {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Residual of a band-limited step near a wrap at phase 0 (t in 0..1, dt = step).
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Residual of a band-limited corner (a step in slope) near phase 0.
float PolyBlamp(float t, float dt) {
    if (t < dt) {
        t = t / dt - 1.0f;
        return -1.0f / 3.0f * t * t * t;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt + 1.0f;
        return 1.0f / 3.0f * t * t * t;
    }
    return 0.0f;
}

float Wrap(float t) { return t >= 1.0f ? t - 1.0f : t; }

}  // namespace

float MidiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

float Oscillator::Next(Waveform shape) {
    const float t = phase_;
    const float dt = std::min(step_, 0.5f);
    float y = 0.0f;
    switch (shape) {
    case Waveform::Sine:
        y = std::sin(kTwoPi * t);
        break;
    case Waveform::Saw:
        y = 2.0f * t - 1.0f - PolyBlep(t, dt);
        break;
    case Waveform::Square:
        y = (t < 0.5f ? 1.0f : -1.0f) + PolyBlep(t, dt) - PolyBlep(Wrap(t + 0.5f), dt);
        break;
    case Waveform::Triangle: {
        y = 4.0f * t;
        if (y >= 3.0f) y -= 4.0f;
        else if (y > 1.0f) y = 2.0f - y;
        y += 4.0f * dt * (PolyBlamp(Wrap(t + 0.25f), dt) - PolyBlamp(Wrap(t + 0.75f), dt));
        break;
    }
    }
    phase_ += step_;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    return y;
}

void Unison::Setup(int voices, float detuneCents, float width, Noise& phases) {
    voices_ = std::clamp(voices, 1, kMaxVoices);
    const float norm = 1.0f / std::sqrt(float(voices_));
    for (int i = 0; i < voices_; ++i) {
        // Position -1..1 across the stack; the centre voice (if any) sits at 0.
        const float pos = voices_ == 1 ? 0.0f : 2.0f * float(i) / float(voices_ - 1) - 1.0f;
        ratio_[i] = std::exp2(pos * detuneCents * 0.5f / 1200.0f);
        const float pan = 0.5f + 0.5f * pos * width;
        gainL_[i] = norm * std::cos(pan * kTwoPi * 0.25f);
        gainR_[i] = norm * std::sin(pan * kTwoPi * 0.25f);
        osc_[i].SetPhase(phases.NextUnit());
    }
}

void Unison::SetFrequency(float hz, float sampleRate) {
    for (int i = 0; i < voices_; ++i) osc_[i].SetFrequency(hz * ratio_[i], sampleRate);
}

void Unison::Next(Waveform shape, float& left, float& right) {
    left = right = 0.0f;
    for (int i = 0; i < voices_; ++i) {
        const float y = osc_[i].Next(shape);
        left += y * gainL_[i];
        right += y * gainR_[i];
    }
}

}  // namespace music
