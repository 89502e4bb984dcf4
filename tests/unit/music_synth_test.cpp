// The synthesiser parts that can go wrong: filter stability and response, envelope
// shape, the limiter's ceiling, oscillator pitch, the mixer's note queue, determinism
// and the Ogg writer.
#include "music/analysis.h"
#include "music/effects.h"
#include "music/envelope.h"
#include "music/filter.h"
#include "music/mixer.h"
#include "music/music.h"
#include "music/oscillators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// Samples per second for the filter, envelope, limiter and oscillator tests. The mixer and encoder
// tests pass 44100 as a literal, so a change here has to be made there too.
constexpr float kRate = 44100.0f;
constexpr float kTwoPi = 6.28318530718f;

// Steady-state gain of the filter for a sine of `hz`.
float SvfGain(music::Svf::Mode mode, float cutoff, float hz) {
    music::Svf f;
    f.Set(cutoff, 0.707f, kRate);
    float peak = 0.0f;
    for (int i = 0; i < 44100; ++i) {
        const float y = f.Process(std::sin(kTwoPi * hz * float(i) / kRate), mode);
        // The input is a sine of amplitude 1, so the output peak is the gain itself. The first
        // half second is left out because the filter starts from rest and its start-up transient
        // could exceed the steady level.
        if (i > 22050) peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

TEST(MusicFilter, PassesAndStopsTheRightBands) {
    using Mode = music::Svf::Mode;
    struct Case { Mode mode; float hz; float minGain, maxGain; };
    // The cutoff is 1000 Hz throughout. A second-order slope falls by about the square of the
    // frequency ratio, so a tone ten times away comes out near 1/100, under the 0.02 limit. The
    // band-pass window of 0.6 to 0.8 brackets the Q of 0.707: its centre gain is expected to
    // follow Q and not to be 1.
    const Case cases[] = {
        {Mode::LowPass, 100.0f, 0.95f, 1.05f},   {Mode::LowPass, 10000.0f, 0.0f, 0.02f},
        {Mode::HighPass, 10000.0f, 0.95f, 1.05f}, {Mode::HighPass, 100.0f, 0.0f, 0.02f},
        {Mode::BandPass, 1000.0f, 0.6f, 0.8f},    {Mode::BandPass, 50.0f, 0.0f, 0.1f},
    };
    for (const Case& c : cases) {
        const float g = SvfGain(c.mode, 1000.0f, c.hz);
        EXPECT_GE(g, c.minGain) << int(c.mode) << " at " << c.hz << " Hz";
        EXPECT_LE(g, c.maxGain) << int(c.mode) << " at " << c.hz << " Hz";
    }
}

TEST(MusicFilter, StaysBoundedUnderWildModulationAndResonance) {
    // One filter lives through all the blocks, so the state built up under one setting meets the
    // next one. Resetting it per block would hide the instability looked for here. The fixed noise
    // seed makes a failure repeatable.
    music::Svf f;
    music::Noise noise(99);
    float worst = 0.0f;
    for (int block = 0; block < 20000; ++block) {
        // Cutoff jumps anywhere from below 10 Hz to beyond Nyquist; Q up to 50.
        f.Set(5.0f + 30000.0f * noise.NextUnit(), 0.5f + 50.0f * noise.NextUnit(), kRate);
        for (int i = 0; i < 16; ++i) {
            const float y = f.Process(noise.Next(), music::Svf::Mode::LowPass);
            // This has to come before the maximum: std::max(worst, NaN) returns worst, so a NaN
            // would otherwise vanish unnoticed.
            ASSERT_TRUE(std::isfinite(y));
            worst = std::max(worst, std::fabs(y));
        }
    }
    EXPECT_LT(worst, 100.0f);
}

TEST(MusicEnvelope, RisesDecaysHoldsAndReleases) {
    music::Adsr env;
    env.Setup(0.01f, 0.1f, 0.5f, 0.2f, kRate);
    // The gate is given in samples: 0.5 s is 22050 of them, long enough for the 0.01 s attack and
    // 0.1 s decay to finish and the sustain level to be reached.
    env.SetGate(long(0.5f * kRate));
    std::vector<float> out;
    while (!env.Done() && out.size() < size_t(2 * kRate)) out.push_back(env.Next());

    // About 441 samples. Expecting 0.5 at the midpoint and 1.0 at the last one means the attack
    // has to be a straight line; a curved rise would miss the middle value.
    const size_t attackEnd = size_t(0.01f * kRate);
    EXPECT_NEAR(out[attackEnd / 2], 0.5f, 0.01f);
    EXPECT_NEAR(out[attackEnd - 1], 1.0f, 0.01f);
    for (size_t i = 1; i < attackEnd; ++i) ASSERT_GT(out[i], out[i - 1]);
    EXPECT_NEAR(out[size_t(0.4f * kRate)], 0.5f, 0.01f);  // sustain
    // The release starts at the gate and reaches -60 dB after the release time.
    EXPECT_NEAR(out[size_t(0.5f * kRate) + size_t(0.2f * kRate)], 0.0005f, 0.0003f);
    // The collecting loop also stops at two seconds, so this tells a finished envelope from one
    // that was cut off. The next check wants it finished within 0.8 s, that is 0.1 s after the
    // nominal release.
    EXPECT_TRUE(env.Done());
    EXPECT_LT(out.size(), size_t(0.5f * kRate + 0.3f * kRate));
    for (float v : out) ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
}

TEST(MusicLimiter, HoldsTheCeilingAndLeavesQuietPassagesAlone) {
    // One second of interleaved stereo: 44100 frames of two floats, left at even indices and right
    // at odd ones.
    std::vector<float> x(2 * 44100);
    for (size_t i = 0; i < x.size() / 2; ++i) {
        const float t = float(i) / kRate;
        const float level = (t > 0.4f && t < 0.6f) ? 3.0f : 0.3f;  // a burst far over
        x[2 * i] = level * std::sin(kTwoPi * 220.0f * t);
        x[2 * i + 1] = level * std::sin(kTwoPi * 330.0f * t);
    }
    // SoftLimit works in place, so the input is kept to compare with and to work out the gain.
    const std::vector<float> before = x;
    music::SoftLimit(x, 2, 0.708f, 0.004f, 0.25f, kRate);
    float peak = 0.0f;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.708f);
    // Guards against a limiter that meets the ceiling simply by turning the burst down too far.
    EXPECT_GT(peak, 0.65f);
    // Exact equality on purpose: the gain has to be exactly 1 here. The range ends at 0.3 s, 0.1 s
    // before the burst, which leaves the limiter room to start lowering the gain early.
    for (size_t i = 0; i < size_t(0.3f * kRate) * 2; ++i) ASSERT_EQ(x[i], before[i]) << i;
    // No clicks: the gain moves smoothly from one sample to the next.
    for (size_t i = 2; i < x.size(); i += 2) {
        // The gain is recovered as output divided by input, on the left channel. Near a zero
        // crossing the divisor is tiny and the quotient unreliable, so pairs with an input of 0.05
        // or less are not judged.
        const float g0 = before[i - 2] != 0.0f ? x[i - 2] / before[i - 2] : 1.0f;
        const float g1 = before[i] != 0.0f ? x[i] / before[i] : 1.0f;
        if (std::fabs(before[i]) > 0.05f && std::fabs(before[i - 2]) > 0.05f) {
            ASSERT_LT(std::fabs(g1 - g0), 0.01f) << i;
        }
    }
}

TEST(MusicOscillator, EveryWaveformRunsAtItsPitchWithoutDc) {
    for (music::Waveform w : {music::Waveform::Sine, music::Waveform::Saw,
                              music::Waveform::Square, music::Waveform::Triangle}) {
        music::Oscillator osc;
        osc.SetPhase(0.1f);
        osc.SetFrequency(music::MidiToHz(57.0f), kRate);  // A3, 220 Hz
        int rising = 0;
        double sum = 0.0;
        float previous = osc.Next(w), peak = 0.0f;
        for (int i = 1; i < int(kRate); ++i) {
            const float y = osc.Next(w);
            // Counts one upward zero crossing per cycle, so a second at 220 Hz gives 220. The
            // tolerance of one covers a cycle cut by the ends of the run. A waveform that crossed
            // zero twice per cycle would fail.
            if (previous < 0.0f && y >= 0.0f) ++rising;
            previous = y;
            sum += y;
            peak = std::max(peak, std::fabs(y));
        }
        SCOPED_TRACE(int(w));
        EXPECT_NEAR(rising, 220, 1);
        EXPECT_LT(std::fabs(sum / kRate), 0.01);
        EXPECT_LT(peak, 1.2f);
    }
}

// Starts a note every 0.2 s, each 0.5 s long, so neighbouring instruments overlap. The cast from
// the loop index relies on the Instrument values running from 0 to kInstrumentCount - 1.
music::Arrangement EveryInstrumentOnce() {
    music::Arrangement a;
    a.seconds = 4.0;
    for (int i = 0; i < music::kInstrumentCount; ++i) {
        music::Note n;
        n.instrument = music::Instrument(i);
        n.start = 0.1 + 0.2 * i;
        n.length = 0.5;
        n.pitch = 60.0f;
        a.notes.push_back(n);
    }
    return a;
}

TEST(MusicMixer, SameArrangementGivesTheSameSamples) {
    const music::Arrangement a = EveryInstrumentOnce();
    const std::vector<float> first = music::Mix(a, music::MasterSettings{}, 44100);
    const std::vector<float> second = music::Mix(a, music::MasterSettings{}, 44100);
    ASSERT_EQ(first.size(), size_t(4 * 44100 * 2));
    EXPECT_TRUE(first == second);
    float peak = 0.0f;
    for (float v : first) peak = std::max(peak, std::fabs(v));
    // Two silent mixes would also be equal, so the result must contain audible sound.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, music::MasterSettings{}.ceiling);
}

TEST(MusicMixer, NoteBeforeTimeZeroDoesNotHoldUpTheRest) {
    music::Arrangement a;
    a.seconds = 1.0;
    music::Note early;
    early.instrument = music::Instrument::ClosedHat;
    // About 88 samples before the start of the mix, a position that no output sample ever reaches.
    early.start = -0.002;
    music::Note later;
    later.instrument = music::Instrument::Kick;
    later.start = 0.5;
    a.notes = {early, later};
    const std::vector<float> out = music::Mix(a, music::MasterSettings{}, 44100);
    float lateEnergy = 0.0f;
    // Sums from the kick's start onward. Multiplying by 2 after the cast keeps the index on a
    // whole stereo frame: 22050 * 2 = 44100.
    for (size_t i = size_t(0.5 * 44100) * 2; i < out.size(); ++i) lateEnergy += out[i] * out[i];
    EXPECT_GT(lateEnergy, 1.0f);
}

TEST(MusicEncoder, WritesAFileThatDecodesBackAndRefusesBadInput) {
    // The process id keeps test runs in parallel from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("driftmark_encoder_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<float> tone(44100 * 2);
    for (size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] = 0.5f * std::sin(kTwoPi * 440.0f * float(i) / kRate);
    const std::string path = (dir / "tone.ogg").string();
    ASSERT_TRUE(music::WriteOggVorbis(path, tone, 44100, 2));
    music::DecodedAudio decoded;
    std::string error;
    ASSERT_TRUE(music::DecodeOggFile(path, decoded, error)) << error;
    // Vorbis is lossy, so the samples are not compared one by one; the length must survive exactly
    // and the peak within 0.5 dB.
    EXPECT_EQ(decoded.samples.size(), tone.size());
    const music::TrackStats stats = music::Analyse(decoded, {0.0, 1.0}, 0.0, 0.0, -60.0f);
    EXPECT_NEAR(stats.peakDb, music::ToDb(0.5f), 0.5f);

    // Three samples do not divide into stereo frames. The next call names a directory that does
    // not exist, which the writer must report and not create.
    EXPECT_FALSE(music::WriteOggVorbis((dir / "odd.ogg").string(), {0.1f, 0.2f, 0.3f}, 44100, 2));
    EXPECT_FALSE(music::WriteOggVorbis((dir / "no/such/dir.ogg").string(), tone, 44100, 2));
    EXPECT_FALSE(music::DecodeOggFile((dir / "missing.ogg").string(), decoded, error));
    std::filesystem::remove_all(dir);
}

}  // namespace
