// Resonant state-variable filter in the trapezoidal (zero-delay feedback) form: it
// stays stable at any cutoff and resonance and under fast modulation, which matters
// because the voices sweep it with envelopes. Also a one-pole smoother/high-pass.
#pragma once

namespace music {

class Svf {
public:
    enum class Mode { LowPass, BandPass, HighPass };

    // cutoff in Hz (clamped to 10 Hz .. 0.45 * sampleRate); q from 0.5 (soft) up.
    void Set(float cutoff, float q, float sampleRate);
    float Process(float input, Mode mode);
    void Reset() { ic1_ = ic2_ = 0.0f; }

private:
    float a1_ = 1.0f, a2_ = 0.0f, a3_ = 0.0f, k_ = 1.4142f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// One-pole filter: low-pass output, or the input minus it (a gentle high-pass).
class OnePole {
public:
    void Set(float cutoff, float sampleRate);
    float LowPass(float input) { return state_ += coef_ * (input - state_); }
    float HighPass(float input) { return input - LowPass(input); }

private:
    float coef_ = 1.0f;
    float state_ = 0.0f;
};

}  // namespace music
