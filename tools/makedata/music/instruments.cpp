// Melodic voices: pad, bass, lead, bell, pluck and arp. Each updates its filter once
// per Render call (the mixer calls with short blocks, so that is control rate) and
// runs oscillators, filter and envelope per sample.
#include "music/voice.h"

#include "music/envelope.h"
#include "music/filter.h"
#include "music/oscillators.h"

#include <algorithm>
#include <cmath>

namespace music {
namespace {

// Turns notes into voice objects that add their sound to the caller's buffers. CreateVoice picks
// the class by instrument, and the constructor fixes pitch, envelopes and gain from the note.
// Render then runs block by block: the filtered voices read the track's tone through a stored
// reference and set the cutoff from the envelope's level at the start of the call, so the envelope
// has to be stepped for each sample to keep the cutoff moving. The return value tells the mixer
// when to drop the voice. The bell goes its own way, with no filter and no gate.
constexpr float kTwoPi = 6.28318530718f;

// Converts a length in seconds to samples: 0.5 at 44100 gives 22050. The floor of 1 means a
// zero-length note still opens its gate for a sample.
long GateSamples(const Note& note, float sampleRate) {
    return std::max(1L, long(note.length * double(sampleRate)));
}

// Detuned saw stack through a resonant low-pass that opens slowly with the note and
// breathes with a slow per-note LFO; the track's tone automation sets how bright.
class PadVoice : public Voice {
public:
    PadVoice(const Note& n, float sr, const TrackControls& c, uint32_t seed)
        : controls_(c), sr_(sr), noise_(seed) {
        // Setup has to come before SetFrequency, because it fills the voice count and the detune
        // ratios that SetFrequency multiplies by. A spread of 26 cents puts the outermost saws 13
        // cents either side of the pitch. It also draws seven phases from noise_, so the two LFO
        // draws below depend on this order; swapping them changes the sound for a given seed.
        stack_.Setup(7, 26.0f, 0.95f, noise_);
        stack_.SetFrequency(MidiToHz(n.pitch), sr);
        amp_.Setup(1.4f, 1.5f, 0.8f, 2.6f, sr);
        amp_.SetGate(GateSamples(n, sr));
        sweep_.Setup(2.0f, 3.0f, 0.6f, 2.6f, sr);
        sweep_.SetGate(GateSamples(n, sr));
        gain_ = 0.22f * n.velocity;
        lfoPhase_ = noise_.NextUnit();
        // The rate falls between 0.07 and 0.12 Hz, so one swell lasts roughly 8 to 14 seconds and
        // stacked pad notes drift apart.
        lfoStep_ = (0.07f + 0.05f * noise_.NextUnit()) / sr;
    }

    bool Render(float* left, float* right, int frames) override {
        const float lfo = std::sin(kTwoPi * lfoPhase_);
        // The LFO moves a whole block at a time. One subtraction is enough to wrap it as long as a
        // block is shorter than a full cycle.
        lfoPhase_ += lfoStep_ * float(frames);
        if (lfoPhase_ >= 1.0f) lfoPhase_ -= 1.0f;
        // Squaring keeps the lower half of the tone range dark: a tone of 0.5 becomes 0.25, for a
        // base cutoff of 220 + 1050 = 1270 Hz. The sweep then scales that by 0.7 at level 0 and by
        // 1.2 at level 1.
        const float bright = controls_.tone * controls_.tone;
        const float cutoff = (220.0f + 4200.0f * bright) * (0.7f + 0.5f * sweep_.Level()) *
                             (1.0f + 0.12f * lfo);
        // Left and right share the cutoff but need a filter each, since the integrator states
        // belong to one signal.
        filterL_.Set(cutoff, 0.9f, sr_);
        filterR_.Set(cutoff, 0.9f, sr_);
        for (int i = 0; i < frames; ++i) {
            float l, r;
            stack_.Next(Waveform::Saw, l, r);
            const float env = amp_.Next() * gain_;
            // The value is not needed here, but the step is: the next block's cutoff reads
            // Level().
            sweep_.Next();
            left[i] += filterL_.Process(l, Svf::Mode::LowPass) * env;
            right[i] += filterR_.Process(r, Svf::Mode::LowPass) * env;
        }
        return !amp_.Done();
    }

private:
    // A reference, not a copy: the mixer rewrites tone before each block and a sounding note
    // follows it. The object must stay in place for as long as the voice lives.
    const TrackControls& controls_;
    float sr_;
    Noise noise_;
    Unison stack_;
    Adsr amp_, sweep_;
    Svf filterL_, filterR_;
    float gain_, lfoPhase_, lfoStep_;
};

// Sine fundamental for weight plus a saw through an enveloped low-pass for edge.
class BassVoice : public Voice {
public:
    BassVoice(const Note& n, float sr, const TrackControls& c) : controls_(c), sr_(sr) {
        const float hz = MidiToHz(n.pitch);
        sine_.SetFrequency(hz, sr);
        saw_.SetFrequency(hz, sr);
        amp_.Setup(0.006f, 0.4f, 0.75f, 0.12f, sr);
        amp_.SetGate(GateSamples(n, sr));
        filterEnv_.Setup(0.004f, 0.25f, 0.15f, 0.12f, sr);
        filterEnv_.SetGate(GateSamples(n, sr));
        gain_ = 0.42f * n.velocity;
        accent_ = n.velocity;
    }

    bool Render(float* left, float* right, int frames) override {
        // At velocity 1, tone 1 and envelope level 1 this is 140 + 1600 = 1740 Hz. Harder notes
        // open further, and a tone of 0 leaves the saw at 140 Hz while the sine, which bypasses
        // the filter, keeps its weight.
        const float cutoff = 140.0f + (300.0f + 1300.0f * accent_) * controls_.tone *
                                          filterEnv_.Level();
        filter_.Set(cutoff, 1.1f, sr_);
        for (int i = 0; i < frames; ++i) {
            filterEnv_.Next();
            const float body = sine_.Next(Waveform::Sine);
            const float edge = filter_.Process(saw_.Next(Waveform::Saw), Svf::Mode::LowPass);
            // The saturation sits before the envelope and gain, so its character does not depend
            // on velocity gain or thin out as the note fades.
            const float y = std::tanh(1.4f * (body + 0.6f * edge)) * amp_.Next() * gain_;
            // The bass ignores the note's pan and writes the same signal to both sides.
            left[i] += y;
            right[i] += y;
        }
        return !amp_.Done();
    }

private:
    const TrackControls& controls_;
    float sr_;
    Oscillator sine_, saw_;
    Adsr amp_, filterEnv_;
    Svf filter_;
    float gain_, accent_;
};

// The motif's voice: two saws a few cents apart and a soft square an octave down,
// through a low-pass, with vibrato that fades in after the attack.
class LeadVoice : public Voice {
public:
    LeadVoice(const Note& n, float sr, const TrackControls& c, uint32_t seed)
        : controls_(c), sr_(sr), hz_(MidiToHz(n.pitch)) {
        Noise phases(seed);
        // Two draws from one generator give the saws different start phases, repeatable for a
        // given seed. No frequency is set here because Render sets it on each call before the
        // first sample.
        a_.SetPhase(phases.NextUnit());
        b_.SetPhase(phases.NextUnit());
        amp_.Setup(0.035f, 0.5f, 0.7f, 0.45f, sr);
        amp_.SetGate(GateSamples(n, sr));
        filterEnv_.Setup(0.02f, 0.6f, 0.35f, 0.45f, sr);
        filterEnv_.SetGate(GateSamples(n, sr));
        gain_ = 0.16f * n.velocity;
        PanGains(n.pan, panL_, panR_);
    }

    bool Render(float* left, float* right, int frames) override {
        // Depth is 0 for the first 0.25 s, 0.5 at 0.55 s and stays at 1 from 0.85 s on.
        const float depth = std::min(1.0f, std::max(0.0f, (age_ - 0.25f) / 0.6f));
        // Working in octaves makes the swing equal up and down: 0.0012 octave is about 1.4 cents
        // each way.
        const float vib = std::exp2(depth * 0.0012f * std::sin(kTwoPi * 5.2f * age_));
        // Multiplying one saw and dividing the other by 1.004 shifts them about 7 cents each way
        // around the true pitch. SetFrequency leaves the phase alone, so retuning for each block
        // causes no jump in the waveform.
        a_.SetFrequency(hz_ * vib * 1.004f, sr_);
        b_.SetFrequency(hz_ * vib / 1.004f, sr_);
        sub_.SetFrequency(hz_ * vib * 0.5f, sr_);
        // With tone 1 the cutoff runs from 1980 Hz at envelope level 0 to 5280 Hz at level 1.
        const float cutoff = (700.0f + 2600.0f * controls_.tone) * (0.6f + filterEnv_.Level());
        filter_.Set(cutoff, 1.3f, sr_);
        for (int i = 0; i < frames; ++i) {
            filterEnv_.Next();
            const float x = a_.Next(Waveform::Saw) + b_.Next(Waveform::Saw) +
                            0.5f * sub_.Next(Waveform::Square);
            const float y = filter_.Process(x, Svf::Mode::LowPass) * amp_.Next() * gain_;
            left[i] += y * panL_;
            right[i] += y * panR_;
        }
        age_ += float(frames) / sr_;
        return !amp_.Done();
    }

private:
    const TrackControls& controls_;
    float sr_, hz_;
    Oscillator a_, b_, sub_;
    Adsr amp_, filterEnv_;
    Svf filter_;
    float gain_, panL_, panR_;
    float age_ = 0.0f;
};

// Two-operator FM: an inharmonic modulator (ratio 3.5) whose index decays faster
// than the tone, so the strike is bright and the tail is a pure, long ring.
class BellVoice : public Voice {
public:
    BellVoice(const Note& n, float sr, const TrackControls&) : sr_(sr) {
        const float hz = MidiToHz(n.pitch);
        carrierStep_ = hz / sr;
        modStep_ = 3.5f * hz / sr;
        ampCoef_ = DecayCoefficient(3.2f, sr);
        indexCoef_ = DecayCoefficient(0.9f, sr);
        gain_ = 0.45f * n.velocity;
        index_ = 2.2f;
        PanGains(n.pan, panL_, panR_);
    }

    bool Render(float* left, float* right, int frames) override {
        for (int i = 0; i < frames; ++i) {
            // A linear fade-in that reaches 1 after sr / 500 samples, which is 2 ms, and keeps the
            // strike from clicking.
            const float attack = std::min(1.0f, float(age_++) * 500.0f / sr_);
            // The added 0.25 is a floor: once index_ has decayed, a little modulation remains in
            // the tail.
            const float mod = std::sin(kTwoPi * modPhase_) * (index_ + 0.25f);
            const float y = std::sin(kTwoPi * carrierPhase_ + mod) * amp_ * attack * gain_;
            carrierPhase_ += carrierStep_;
            if (carrierPhase_ >= 1.0f) carrierPhase_ -= 1.0f;
            modPhase_ += modStep_;
            // A single subtraction wraps correctly only while modStep_ is below 1, that is for
            // pitches under sr / 3.5, or 12600 Hz at 44100.
            if (modPhase_ >= 1.0f) modPhase_ -= 1.0f;
            amp_ *= ampCoef_;
            index_ *= indexCoef_;
            left[i] += y * panL_;
            right[i] += y * panR_;
        }
        // The note's length plays no part here; the bell ends when its level has fallen to a
        // ten-thousandth of the start, about -80 dB.
        return amp_ > 1.0e-4f;
    }

private:
    float sr_;
    float carrierPhase_ = 0.0f, modPhase_ = 0.0f, carrierStep_, modStep_;
    float amp_ = 1.0f, ampCoef_, index_, indexCoef_;
    float gain_, panL_, panR_;
    long age_ = 0;
};

// Plucked tones: a saw (Pluck) or a pulse (Arp) through a low-pass whose cutoff
// snaps shut after the attack.
class PluckVoice : public Voice {
public:
    // The bright flag selects the arp variant: a square wave, shorter envelopes and a wider filter
    // sweep.
    PluckVoice(const Note& n, float sr, const TrackControls& c, bool bright)
        : controls_(c), sr_(sr), shape_(bright ? Waveform::Square : Waveform::Saw) {
        osc_.SetFrequency(MidiToHz(n.pitch), sr);
        const float decay = bright ? 0.45f : 0.9f;
        amp_.Setup(0.002f, decay, 0.0f, 0.08f, sr);
        amp_.SetGate(GateSamples(n, sr));
        filterEnv_.Setup(0.001f, bright ? 0.16f : 0.22f, 0.0f, 0.08f, sr);
        filterEnv_.SetGate(GateSamples(n, sr));
        gain_ = 0.25f * n.velocity;
        reach_ = bright ? 7000.0f : 4000.0f;
        PanGains(n.pan, panL_, panR_);
    }

    bool Render(float* left, float* right, int frames) override {
        // At envelope level 1 and tone 0.5 the arp reaches 3750 Hz and the pluck 2250 Hz; both
        // close to 250 Hz as the envelope falls to 0.
        const float cutoff = 250.0f + reach_ * controls_.tone * filterEnv_.Level();
        filter_.Set(cutoff, 1.6f, sr_);
        for (int i = 0; i < frames; ++i) {
            filterEnv_.Next();
            const float y = filter_.Process(osc_.Next(shape_), Svf::Mode::LowPass) *
                            amp_.Next() * gain_;
            left[i] += y * panL_;
            right[i] += y * panR_;
        }
        return !amp_.Done();
    }

private:
    const TrackControls& controls_;
    float sr_;
    Waveform shape_;
    Oscillator osc_;
    Adsr amp_, filterEnv_;
    Svf filter_;
    float gain_, reach_, panL_, panR_;
};

}  // namespace

// Constant-power panning: pan -1..1 maps to a quarter circle, so the squares of the two gains add
// up to 2 at each position. The factor of root two makes the centre 1 and 1, which matches voices
// that skip panning; hard left is about 1.41 and 0.
void PanGains(float pan, float& left, float& right) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    left = std::cos(angle) * 1.41421356f;
    right = std::sin(angle) * 1.41421356f;
}

// The filtered voices keep a reference to controls, so the caller must not move or destroy it
// while they live. Only the pad, the lead and the drums take the seed. Drums are not given the
// controls and the bell ignores them, so tone automation has no effect on those tracks.
std::unique_ptr<Voice> CreateVoice(const Note& note, float sampleRate,
                                   const TrackControls& controls, uint32_t seed) {
    switch (note.instrument) {
    case Instrument::Pad: return std::make_unique<PadVoice>(note, sampleRate, controls, seed);
    case Instrument::Bass: return std::make_unique<BassVoice>(note, sampleRate, controls);
    case Instrument::Lead: return std::make_unique<LeadVoice>(note, sampleRate, controls, seed);
    case Instrument::Bell: return std::make_unique<BellVoice>(note, sampleRate, controls);
    case Instrument::Pluck:
        return std::make_unique<PluckVoice>(note, sampleRate, controls, false);
    case Instrument::Arp: return std::make_unique<PluckVoice>(note, sampleRate, controls, true);
    default: return CreateDrumVoice(note, sampleRate, seed);
    }
}

}  // namespace music
