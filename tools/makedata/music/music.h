// The show's soundtrack: a small offline synthesiser renders the score to float
// samples, and libvorbisenc writes them as Ogg Vorbis. Everything is deterministic:
// the same commit renders the same samples.
#pragma once

#include <string>
#include <vector>

namespace music {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr float kOggQuality = 0.4f;  // libvorbisenc VBR quality (-0.1 .. 1.0)

struct Score;
const Score& DriftmarkScore();

// Renders a whole score (driftmark's unless another is given) as interleaved stereo
// floats (L, R, L, R, ...) in -1..1.
std::vector<float> RenderScore(int sampleRate = kSampleRate, const Score& score = DriftmarkScore());

// Encodes interleaved float samples to an Ogg Vorbis file (VBR at `quality`).
// Returns false (and writes nothing usable) when the file cannot be written or the
// arguments make no sense; the reason goes to stderr.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples,
                    int sampleRate, int channels, float quality = kOggQuality);

// Renders the score and writes it to `oggPath` (parent directories are created).
bool MakeMusic(const std::string& oggPath, const Score& score = DriftmarkScore());

}  // namespace music
