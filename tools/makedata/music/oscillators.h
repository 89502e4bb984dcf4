// Band-limited oscillators (polyBLEP saw and square, polyBLAMP triangle, sine), a
// unison stack of detuned oscillators spread across the stereo field, and a seeded
// noise source. All state is plain floats; nothing allocates while rendering.
#pragma once

#include <cstdint>

namespace music {

enum class Waveform { Sine, Saw, Square, Triangle };

// One oscillator. Phase runs 0..1; the frequency may change every sample.
class Oscillator {
public:
    void SetPhase(float phase) { phase_ = phase; }
    // Clamped below Nyquist, so the phase wraps at most once per sample.
    void SetFrequency(float hz, float sampleRate) {
        step_ = hz > 0.0f ? hz / sampleRate : 0.0f;
        if (step_ > 0.49f) step_ = 0.49f;
    }
    float Next(Waveform shape);

private:
    float phase_ = 0.0f;
    float step_ = 0.0f;
};

// Deterministic white noise in -1..1 (xorshift32).
class Noise {
public:
    explicit Noise(uint32_t seed = 0x1234567u) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(int32_t(state_)) * (1.0f / 2147483648.0f);
    }
    // 0..1, for random start phases and humanising.
    float NextUnit() { return Next() * 0.5f + 0.5f; }

private:
    uint32_t state_;
};

// Up to kMaxVoices oscillators detuned symmetrically around one pitch and panned
// from left to right, the classic "supersaw" stack. Output is stereo.
class Unison {
public:
    static constexpr int kMaxVoices = 7;
    // detuneCents is the spread between the outermost voices; width 0..1 is the pan spread.
    void Setup(int voices, float detuneCents, float width, Noise& phases);
    void SetFrequency(float hz, float sampleRate);
    void Next(Waveform shape, float& left, float& right);

private:
    Oscillator osc_[kMaxVoices];
    float ratio_[kMaxVoices] = {};
    float gainL_[kMaxVoices] = {};
    float gainR_[kMaxVoices] = {};
    int voices_ = 1;
};

// Converts a MIDI note number (69 = A4 = 440 Hz) to hertz.
float MidiToHz(float note);

}  // namespace music
