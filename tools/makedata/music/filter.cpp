// State-variable filter after the trapezoidal integrator derivation (Simper/Zavalishin).
#include "music/filter.h"

#include <algorithm>
#include <cmath>

namespace music {

// Turns cutoff and Q into coefficients, then filters one sample at a time against two stored
// integrator states. Set leaves those states alone, so a voice can retune between blocks while it
// sounds; Process solves all the outputs together and the mode only picks one.
void Svf::Set(float cutoff, float q, float sampleRate) {
    const float fc = std::clamp(cutoff, 10.0f, 0.45f * sampleRate);
    const float g = std::tan(3.14159265f * fc / sampleRate);
    k_ = 1.0f / std::max(q, 0.3f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

float Svf::Process(float v0, Mode mode) {
    const float v3 = v0 - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    switch (mode) {
    case Mode::LowPass: return v2;
    case Mode::BandPass: return v1;
    case Mode::HighPass: return v0 - k_ * v1 - v2;
    }
    return v2;
}

void OnePole::Set(float cutoff, float sampleRate) {
    // A cutoff of 0 gives a coefficient of 0, which holds the state still.
    coef_ = 1.0f - std::exp(-6.28318530718f * std::max(cutoff, 0.0f) / sampleRate);
}

}  // namespace music
