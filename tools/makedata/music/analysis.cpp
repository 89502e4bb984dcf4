// Measurements on decoded audio. A plain radix-2 FFT is enough here: the spectrogram
// of a 4.5-minute track has about 25,000 frames of 2048 points.
#include "music/analysis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace music {
namespace {

using Complex = std::complex<float>;

// In-place, unscaled forward transform. The size must be a power of two, since both the reordering
// and the doubling block length rely on it.
void Fft(std::vector<Complex>& a) {
    const size_t n = a.size();
    // j steps through the bit-reversed indices by carrying from the top bit down: for n = 8 it
    // runs 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; without the test the second visit
        // would undo it.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass merges pairs of half-length transforms into blocks of `len`, with w turning by one
    // step per element.
    for (size_t len = 2; len <= n; len <<= 1) {
        const float angle = -6.28318530718f / float(len);
        const Complex step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            Complex w(1.0f, 0.0f);
            for (size_t k = 0; k < len / 2; ++k) {
                const Complex u = a[i + k];
                const Complex v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

// The cut-off avoids the logarithm of zero and meets the curve without a jump, as 1e-10 is itself
// -200 dB.
float ToDb(float linear) { return linear > 1e-10f ? 20.0f * std::log10(linear) : -200.0f; }

// If opening fails, `out` is untouched; after a decode error it keeps the samples read so far.
bool DecodeOggFile(const std::string& path, DecodedAudio& out, std::string& error) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        error = "cannot open " + path + " as Ogg Vorbis";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    out.sampleRate = int(info->rate);
    out.channels = info->channels;
    out.samples.clear();
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // The count is per channel: 0 marks the end of the stream, a negative value an error or a
        // gap in the data, which also ends the decoding.
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&file);
            error = "decode error in " + path;
            return false;
        }
        // The decoder delivers one array per channel; they are interleaved here, the layout the
        // measurements below index by.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&file);
    return true;
}

// `window` must be a power of two for Fft. Magnitudes are stored frame after frame, `bins` values
// each. A tail shorter than the window is dropped, so audio shorter than one window gives no
// frames.
Spectrogram ComputeSpectrogram(const DecodedAudio& audio, int window, int hop) {
    Spectrogram s;
    s.bins = window / 2 + 1;
    s.frameSeconds = double(hop) / audio.sampleRate;
    s.binHz = double(audio.sampleRate) / window;
    const size_t frames = audio.samples.size() / size_t(audio.channels);
    std::vector<float> hann(window);
    for (int i = 0; i < window; ++i)
        hann[i] = 0.5f - 0.5f * std::cos(6.28318530718f * float(i) / float(window));
    std::vector<Complex> buf(window);
    // A full-scale sine centred on an inner bin comes out as 1: with 2048 points the Hann window
    // leaves a peak of 512, and 512 * 4 / 2048 = 1.
    const float norm = 2.0f / float(window) * 2.0f;  // Hann gain, one-sided spectrum
    for (size_t start = 0; start + size_t(window) <= frames; start += size_t(hop)) {
        for (int i = 0; i < window; ++i) {
            float mono = 0.0f;
            for (int c = 0; c < audio.channels; ++c)
                mono += audio.samples[(start + i) * audio.channels + c];
            buf[i] = Complex(mono / float(audio.channels) * hann[i], 0.0f);
        }
        Fft(buf);
        for (int b = 0; b < s.bins; ++b) s.magnitude.push_back(std::abs(buf[b]) * norm);
    }
    return s;
}

// Sums how much each bin rises over the previous frame; falling bins add nothing and bin 0 is left
// out. Frame 0 has no predecessor and stays 0.
std::vector<float> OnsetStrength(const Spectrogram& s) {
    const size_t frames = s.Frames();
    std::vector<float> flux(frames, 0.0f);
    for (size_t f = 1; f < frames; ++f) {
        float sum = 0.0f;
        for (int b = 1; b < s.bins; ++b) {
            // The logarithm makes relative growth count: a rise from 0.001 to 0.002 adds about
            // 0.41, the same step from 0.101 to 0.102 only about 0.01.
            const float now = std::log1p(1000.0f * s.magnitude[f * s.bins + b]);
            const float before = std::log1p(1000.0f * s.magnitude[(f - 1) * s.bins + b]);
            sum += std::max(0.0f, now - before);
        }
        flux[f] = sum;
    }
    return flux;
}

namespace {

void MeasureLevels(const DecodedAudio& a, SectionStats& s) {
    // Truncating to a whole frame before multiplying by the channel count keeps the range starting
    // on the first channel.
    const size_t first = size_t(s.start * a.sampleRate) * a.channels;
    const size_t last = std::min(a.samples.size(), size_t(s.end * a.sampleRate) * a.channels);
    double energy = 0.0;
    float peak = 0.0f;
    for (size_t i = first; i < last; ++i) {
        energy += double(a.samples[i]) * a.samples[i];
        peak = std::max(peak, std::fabs(a.samples[i]));
    }
    s.rmsDb = last > first ? ToDb(float(std::sqrt(energy / double(last - first)))) : -200.0f;
    s.peakDb = ToDb(peak);
}

void MeasureSpectrum(const Spectrogram& sono, const std::vector<float>& flux, SectionStats& s) {
    const size_t from = size_t(s.start / sono.frameSeconds);
    const size_t to = std::min(sono.Frames(), size_t(s.end / sono.frameSeconds));
    double weighted = 0.0, total = 0.0, onsetSum = 0.0;
    for (size_t f = from; f < to; ++f) {
        for (int b = 0; b < sono.bins; ++b) {
            const double power = double(sono.magnitude[f * sono.bins + b]) * sono.magnitude[f * sono.bins + b];
            // Weighting by power gives the centroid: equal power at 100 Hz and 300 Hz yields 200
            // Hz.
            weighted += power * b * sono.binHz;
            total += power;
        }
        onsetSum += flux[f];
    }
    s.centroidHz = total > 0.0 ? float(weighted / total) : 0.0f;
    s.meanOnset = to > from ? float(onsetSum / double(to - from)) : 0.0f;
    // A frame's time is the centre of its window.
    for (size_t f = 0; f < sono.Frames(); ++f) {
        // 0.5 / binHz is half a window in seconds, about 0.023 for 2048 points at 44100 Hz.
        const double t = double(f) * sono.frameSeconds + 0.5 / sono.binHz;
        // Takes the strongest onset within 0.1 s on either side of the section's start, so frames
        // just before the cut count too.
        if (std::fabs(t - s.start) <= 0.1) s.cutOnset = std::max(s.cutOnset, flux[f]);
    }
}

void FindSilences(const DecodedAudio& a, double from, double to, float floorDb, TrackStats& out) {
    const size_t window = size_t(0.1 * a.sampleRate);
    for (double t = from; t + 0.1 <= to; t += 0.1) {
        const size_t first = size_t(t * a.sampleRate) * a.channels;
        const size_t last = std::min(a.samples.size(), first + window * a.channels);
        double energy = 0.0;
        for (size_t i = first; i < last; ++i) energy += double(a.samples[i]) * a.samples[i];
        const float db = last > first ? ToDb(float(std::sqrt(energy / double(last - first)))) : -200.0f;
        if (db >= floorDb) continue;
        // A quiet window that begins where the last silence ended extends it: windows at 3.0 and
        // 3.1 become one span from 3.0 to 3.2. The tolerance absorbs rounding in t.
        if (!out.silences.empty() && std::fabs(out.silences.back().second - t) < 1e-6)
            out.silences.back().second = t + 0.1;
        else
            out.silences.emplace_back(t, t + 0.1);
    }
}

}  // namespace

// Neighbouring boundaries form the sections, so four boundaries give three and fewer than two give
// none.
TrackStats Analyse(const DecodedAudio& a, const std::vector<double>& boundaries,
                   double quietFrom, double quietTo, float floorDb) {
    TrackStats out;
    out.seconds = a.Seconds();
    out.sampleRate = a.sampleRate;
    out.channels = a.channels;
    // The code below divides by both values, so such audio returns with no sections or silences.
    if (a.channels <= 0 || a.sampleRate <= 0) return out;
    std::vector<double> sums(a.channels, 0.0);
    float peak = 0.0f;
    for (size_t i = 0; i < a.samples.size(); ++i) {
        sums[i % a.channels] += a.samples[i];
        peak = std::max(peak, std::fabs(a.samples[i]));
    }
    out.peakDb = ToDb(peak);
    const double frames = double(a.samples.size() / a.channels);
    for (double s : sums) out.dcOffset.push_back(frames > 0 ? float(s / frames) : 0.0f);

    // At 44100 Hz a hop of 441 samples gives a frame every 10 ms.
    const Spectrogram sono = ComputeSpectrogram(a, 2048, 441);
    const std::vector<float> flux = OnsetStrength(sono);
    for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
        SectionStats s;
        s.start = boundaries[i];
        s.end = boundaries[i + 1];
        MeasureLevels(a, s);
        MeasureSpectrum(sono, flux, s);
        out.sections.push_back(s);
    }
    // Clamped to the track's length, because a window past the last sample would measure -200 dB
    // and pass for silence.
    FindSilences(a, quietFrom, std::min(quietTo, out.seconds), floorDb, out);
    return out;
}

}  // namespace music
