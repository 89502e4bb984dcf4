// Listening by numbers: decodes an Ogg Vorbis file and measures what the score
// promises: length, peak, DC, level and brightness per section, silent stretches,
// and how strongly each section's first moment stands out (spectral-flux onset).
// Used by the audiomeasure tool and by the music tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace music {

struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    double Seconds() const {
        return sampleRate && channels ? double(samples.size()) / channels / sampleRate : 0.0;
    }
};

bool DecodeOggFile(const std::string& path, DecodedAudio& out, std::string& error);

// Magnitude spectrogram of the channel mix: frames of `window` samples every `hop`.
struct Spectrogram {
    int bins = 0;               // window / 2 + 1
    double frameSeconds = 0.0;  // hop / sampleRate
    double binHz = 0.0;
    std::vector<float> magnitude;  // frame-major: magnitude[frame * bins + bin]
    size_t Frames() const { return bins ? magnitude.size() / size_t(bins) : 0; }
};
Spectrogram ComputeSpectrogram(const DecodedAudio& audio, int window, int hop);

// Half-wave-rectified difference of log magnitudes between neighbouring frames.
std::vector<float> OnsetStrength(const Spectrogram& spectrogram);

struct SectionStats {
    double start = 0.0, end = 0.0;
    float rmsDb = -200.0f, peakDb = -200.0f;
    float centroidHz = 0.0f;
    float cutOnset = 0.0f;     // strongest onset within 100 ms of the section's start
    float meanOnset = 0.0f;    // average onset strength over the section
};

struct TrackStats {
    double seconds = 0.0;
    int sampleRate = 0, channels = 0;
    float peakDb = -200.0f;
    std::vector<float> dcOffset;  // mean sample value per channel
    std::vector<SectionStats> sections;
    std::vector<std::pair<double, double>> silences;  // 100 ms windows below the floor
};

// `boundaries` are the section starts plus the end of the last section, in seconds.
// Silences are looked for between `quietFrom` and `quietTo` with the floor in dBFS.
TrackStats Analyse(const DecodedAudio& audio, const std::vector<double>& boundaries,
                   double quietFrom, double quietTo, float floorDb);

float ToDb(float linear);

}  // namespace music
