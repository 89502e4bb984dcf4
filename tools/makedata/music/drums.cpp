// Drum and effect voices: kick (sine with a falling pitch), snare (tone plus noise),
// hats (metallic square cluster plus noise, high-passed), crash, the riser that swells
// into a cut and stops dead on it, and a low boom for quiet cuts.
#include "music/voice.h"

#include "music/envelope.h"
#include "music/filter.h"
#include "music/oscillators.h"

#include <algorithm>
#include <cmath>

namespace music {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// A falling-pitch sine (the body) with a short click of filtered noise on top.
// Also serves as the boom: slower sweep, lower pitch, long decay.
class KickVoice : public Voice {
public:
    KickVoice(const Note& n, float sr, uint32_t seed, bool boom)
        : sr_(sr), noise_(seed), boom_(boom) {
        endHz_ = boom ? 36.0f : 47.0f;
        sweepHz_ = boom ? 70.0f : 130.0f;
        sweepCoef_ = DecayCoefficient(boom ? 0.5f : 0.12f, sr);
        ampCoef_ = DecayCoefficient(boom ? 2.6f : 0.55f, sr);
        gain_ = (boom ? 0.55f : 0.62f) * n.velocity;
        click_.Set(3000.0f, sr);
    }

    bool Render(float* left, float* right, int frames) override {
        for (int i = 0; i < frames; ++i) {
            phase_ += (endHz_ + sweepHz_ * sweep_) / sr_;
            if (phase_ >= 1.0f) phase_ -= 1.0f;
            sweep_ *= sweepCoef_;
            const float attack = std::min(1.0f, float(age_++) * 1000.0f / sr_);
            float y = std::sin(kTwoPi * phase_) * amp_ * attack;
            if (!boom_) y += click_.HighPass(noise_.Next()) * 0.25f * clickAmp_;
            clickAmp_ *= 0.995f;
            amp_ *= ampCoef_;
            y = std::tanh(1.6f * y) * gain_;
            left[i] += y;
            right[i] += y;
        }
        return amp_ > 1.0e-4f;
    }

private:
    float sr_;
    Noise noise_;
    bool boom_;
    OnePole click_;
    float endHz_, sweepHz_, sweepCoef_, ampCoef_, gain_;
    float phase_ = 0.0f, sweep_ = 1.0f, amp_ = 1.0f, clickAmp_ = 1.0f;
    long age_ = 0;
};

// Two damped sines for the drum body, band-passed noise for the wires.
class SnareVoice : public Voice {
public:
    SnareVoice(const Note& n, float sr, uint32_t seed) : sr_(sr), noise_(seed) {
        low_.SetFrequency(185.0f, sr);
        high_.SetFrequency(330.0f, sr);
        toneCoef_ = DecayCoefficient(0.14f, sr);
        noiseCoef_ = DecayCoefficient(0.28f, sr);
        wires_.Set(3800.0f, 0.7f, sr);
        gain_ = 0.9f * n.velocity;
        PanGains(n.pan, panL_, panR_);
    }

    bool Render(float* left, float* right, int frames) override {
        for (int i = 0; i < frames; ++i) {
            const float body = (low_.Next(Waveform::Sine) + 0.6f * high_.Next(Waveform::Sine)) *
                               tone_;
            const float wires = wires_.Process(noise_.Next(), Svf::Mode::BandPass) * hiss_;
            tone_ *= toneCoef_;
            hiss_ *= noiseCoef_;
            const float y = std::tanh(0.55f * body + 3.0f * wires) * gain_;
            left[i] += y * panL_;
            right[i] += y * panR_;
        }
        return hiss_ > 1.0e-4f;
    }

private:
    float sr_;
    Noise noise_;
    Oscillator low_, high_;
    Svf wires_;
    float toneCoef_, noiseCoef_, gain_, panL_, panR_;
    float tone_ = 1.0f, hiss_ = 1.0f;
};

// Six square waves at inharmonic ratios (the classic drum-machine cymbal) plus noise,
// high-passed; the decay sets closed, open or crash. The crash is stereo: each side
// has its own noise.
class MetalVoice : public Voice {
public:
    MetalVoice(const Note& n, float sr, uint32_t seed, float decay, float highPass, float level)
        : noiseL_(seed), noiseR_(seed * 2654435761u + 1u) {
        static const float kRatios[6] = {1.0f, 1.4826f, 1.8005f, 2.5461f, 2.6303f, 3.8965f};
        for (int i = 0; i < 6; ++i) {
            metal_[i].SetFrequency(205.0f * 1.7f * kRatios[i], sr);
            metal_[i].SetPhase(noiseL_.NextUnit());
        }
        ampCoef_ = DecayCoefficient(decay, sr);
        attackStep_ = 1.0f / (0.0015f * sr);
        for (Svf* f : {&highL_, &highR_}) f->Set(highPass, 0.8f, sr);
        gain_ = level * n.velocity;
        PanGains(n.pan, panL_, panR_);
    }

    bool Render(float* left, float* right, int frames) override {
        for (int i = 0; i < frames; ++i) {
            float metal = 0.0f;
            for (Oscillator& o : metal_) metal += o.Next(Waveform::Square);
            metal *= 1.0f / 6.0f;
            attack_ = std::min(1.0f, attack_ + attackStep_);
            const float env = amp_ * attack_ * gain_;
            left[i] += highL_.Process(0.6f * metal + noiseL_.Next(), Svf::Mode::HighPass) *
                       env * panL_;
            right[i] += highR_.Process(0.6f * metal + noiseR_.Next(), Svf::Mode::HighPass) *
                        env * panR_;
            amp_ *= ampCoef_;
        }
        return amp_ > 1.0e-4f;
    }

private:
    Noise noiseL_, noiseR_;
    Oscillator metal_[6];
    Svf highL_, highR_;
    float ampCoef_, attackStep_, gain_, panL_, panR_;
    float amp_ = 1.0f, attack_ = 0.0f;
};

// Noise through a band-pass that sweeps up over the note's length while the level
// rises; it stops within a few milliseconds at the end, so the cut after it is heard
// as an edge. Each side has its own noise for width.
class RiserVoice : public Voice {
public:
    RiserVoice(const Note& n, float sr, uint32_t seed)
        : sr_(sr), noiseL_(seed), noiseR_(seed ^ 0x9e3779b9u) {
        length_ = std::max(1L, long(n.length * double(sr)));
        fadeOut_ = std::max(1L, long(0.006f * sr));
        gain_ = 0.5f * n.velocity;
    }

    bool Render(float* left, float* right, int frames) override {
        const float x = std::min(1.0f, float(age_) / float(length_));
        const float cutoff = 350.0f * std::pow(26.0f, x);
        bandL_.Set(cutoff, 1.4f, sr_);
        bandR_.Set(cutoff * 1.06f, 1.4f, sr_);
        for (int i = 0; i < frames; ++i, ++age_) {
            const float u = float(age_) / float(length_);
            float env = u * u * u;
            if (age_ >= length_) env *= std::max(0.0f, 1.0f - float(age_ - length_) / fadeOut_);
            env *= gain_;
            left[i] += bandL_.Process(noiseL_.Next(), Svf::Mode::BandPass) * env;
            right[i] += bandR_.Process(noiseR_.Next(), Svf::Mode::BandPass) * env;
        }
        return age_ < length_ + fadeOut_;
    }

private:
    float sr_;
    Noise noiseL_, noiseR_;
    Svf bandL_, bandR_;
    long length_, fadeOut_;
    long age_ = 0;
    float gain_;
};

}  // namespace

std::unique_ptr<Voice> CreateDrumVoice(const Note& note, float sampleRate, uint32_t seed) {
    switch (note.instrument) {
    case Instrument::Kick: return std::make_unique<KickVoice>(note, sampleRate, seed, false);
    case Instrument::Boom: return std::make_unique<KickVoice>(note, sampleRate, seed, true);
    case Instrument::Snare: return std::make_unique<SnareVoice>(note, sampleRate, seed);
    case Instrument::ClosedHat:
        return std::make_unique<MetalVoice>(note, sampleRate, seed, 0.05f, 7500.0f, 0.6f);
    case Instrument::OpenHat:
        return std::make_unique<MetalVoice>(note, sampleRate, seed, 0.42f, 6500.0f, 0.45f);
    case Instrument::Crash:
        return std::make_unique<MetalVoice>(note, sampleRate, seed, 2.4f, 3200.0f, 0.3f);
    case Instrument::Riser: return std::make_unique<RiserVoice>(note, sampleRate, seed);
    default: return nullptr;
    }
}

}  // namespace music
