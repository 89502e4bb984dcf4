// ADSR envelope: linear attack, exponential decay and release. Times are seconds;
// the gate closes after a fixed number of samples, so a voice knows its own length.
#pragma once

namespace music {

class Adsr {
public:
    enum class Stage { Attack, Decay, Sustain, Release, Idle };

    void Setup(float attack, float decay, float sustain, float release, float sampleRate);
    // Gate length in samples; the release starts there (or now, if already past).
    void SetGate(long samples) { gate_ = samples; }
    void Release() { gate_ = 0; }
    float Next();
    float Level() const { return level_; }
    Stage GetStage() const { return stage_; }
    bool Done() const { return stage_ == Stage::Idle; }

private:
    void EnterRelease();

    float attackStep_ = 1.0f;
    float decayCoef_ = 0.0f;
    float releaseCoef_ = 0.0f;
    float sustain_ = 1.0f;
    float level_ = 0.0f;
    long gate_ = 0;
    long age_ = 0;
    Stage stage_ = Stage::Attack;
};

// Coefficient of a one-pole decay that falls to about 1/1000 (-60 dB) in `seconds`.
float DecayCoefficient(float seconds, float sampleRate);

}  // namespace music
