// ADSR envelope. The decay and release are exponential (what the ear hears as even),
// and the release ends below -80 dB so voices can be freed without a click.
#include "music/envelope.h"

#include <cmath>

namespace music {

namespace {
constexpr float kSilent = 1.0e-4f;
}

float DecayCoefficient(float seconds, float sampleRate) {
    // Zero seconds gives 0, so the level drops in a single sample and nothing divides by zero.
    if (seconds <= 0.0f) return 0.0f;
    return std::exp(-6.9078f / (seconds * sampleRate));
}

// Leaves `gate_` alone, so the gate may be set before or after this call.
void Adsr::Setup(float attack, float decay, float sustain, float release, float sampleRate) {
    attackStep_ = attack > 0.0f ? 1.0f / (attack * sampleRate) : 1.0f;
    decayCoef_ = DecayCoefficient(decay, sampleRate);
    releaseCoef_ = DecayCoefficient(release, sampleRate);
    sustain_ = sustain;
    level_ = 0.0f;
    age_ = 0;
    stage_ = Stage::Attack;
}

void Adsr::EnterRelease() { stage_ = Stage::Release; }

float Adsr::Next() {
    // Tested before `age_` advances, so a gate of N yields N samples before release. Release fades
    // from the current level, even in mid-attack, so there is no jump.
    if (stage_ != Stage::Release && stage_ != Stage::Idle && age_ >= gate_) EnterRelease();
    ++age_;
    switch (stage_) {
    case Stage::Attack:
        level_ += attackStep_;
        if (level_ >= 1.0f) {
            level_ = 1.0f;
            stage_ = Stage::Decay;
        }
        break;
    case Stage::Decay:
        level_ = sustain_ + (level_ - sustain_) * decayCoef_;
        if (level_ - sustain_ < kSilent) stage_ = Stage::Sustain;
        break;
    case Stage::Sustain:
        level_ = sustain_;
        // A sound with no sustain finishes here without waiting for its gate.
        if (sustain_ <= 0.0f) stage_ = Stage::Idle;
        break;
    case Stage::Release:
        level_ *= releaseCoef_;
        // From full level this takes about 4/3 of the release time: 0.3 s ends after 0.4 s.
        if (level_ < kSilent) {
            level_ = 0.0f;
            stage_ = Stage::Idle;
        }
        break;
    case Stage::Idle:
        level_ = 0.0f;
        break;
    }
    return level_;
}

}  // namespace music
