// Recording-against-track matching and clock-trace comparison for the sound tests.
#include "support/audio_match.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "music/music.h"
#include "platform/audio/pcm_track.h"

using namespace driftmark;

namespace {

// Places a recording of a track on the track's timeline by comparing raw samples, then measures a
// clock trace against a straight line and against what was heard. MatchRecording takes the first
// loud frame, lets Signals::Find search the track for it, and walks on in windows at that offset,
// searching again around a window that differs. HeardTrackFrame turns the resulting offset and
// shifts into track positions, which can serve as the heardMs of CompareClock. Offsets are
// recording frame minus track frame throughout, and frames count one sample per channel.
constexpr int kProbeFrames = 256;
constexpr int kLoud = 1000;  // a noise sample above this is surely the track, not silence

// Holds references only, so both sample vectors must outlive it.
struct Signals {
    const std::vector<int16_t>& recording;
    const std::vector<int16_t>& track;
    int channels;
    int tolerance;

    int64_t RecordingFrames() const { return static_cast<int64_t>(recording.size()) / channels; }
    int64_t TrackFrames() const { return static_cast<int64_t>(track.size()) / channels; }

    // True when recording frames [at, at + count) equal track frames from at − offset.
    bool Matches(int64_t at, int64_t count, int64_t offset) const {
        int64_t t = at - offset;
        // Ranges outside either signal count as a mismatch, so callers may probe near the ends
        // without checking first.
        if (at < 0 || t < 0 || at + count > RecordingFrames() || t + count > TrackFrames()) return false;
        const int16_t* r = recording.data() + at * channels;
        const int16_t* k = track.data() + t * channels;
        for (int64_t i = 0; i < count * channels; ++i)
            if (std::abs(r[i] - k[i]) > tolerance) return false;
        return true;
    }

    // The offset at which the probe at recording frame `at` is found, with its track
    // frame in [from, to); false when nowhere.
    bool Find(int64_t at, int64_t from, int64_t to, int64_t* offset) const {
        // The lowest matching track frame wins. Trying every start stays affordable because
        // Matches gives up at the first sample out of tolerance.
        from = std::max<int64_t>(from, 0);
        to = std::min(to, TrackFrames() - kProbeFrames);
        for (int64_t t = from; t < to; ++t)
            if (Matches(at, kProbeFrames, at - t)) {
                *offset = at - t;
                return true;
            }
        return false;
    }
};

int64_t FirstLoud(const std::vector<int16_t>& samples, int channels) {
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > kLoud) return static_cast<int64_t>(i) / channels;
    return -1;
}

int64_t LastLoud(const std::vector<int16_t>& samples, int channels) {
    // The decrement inside the condition lets the unsigned index reach 0 without wrapping; an
    // empty vector goes straight to -1.
    for (size_t i = samples.size(); i-- > 0;)
        if (std::abs(samples[i]) > kLoud) return static_cast<int64_t>(i) / channels;
    return -1;
}

std::string At(int64_t frame, int rate) {
    std::ostringstream text;
    text.precision(3);
    text << std::fixed << static_cast<double>(frame) / rate << " s";
    return text.str();
}

// Least-squares line through readings [from, to).
struct Line {
    double s0 = 0, intercept = 0, slope = 1;
    double At(double seconds) const { return intercept + slope * (seconds - s0) * 1000.0; }
};

// Needs from < to. Times are taken in ms from the first reading, so the slope is clock ms per real
// ms: readings of 0 ms at 0 s and 1000 ms at 1 s give slope 1.
Line FitLine(const std::vector<ClockSample>& trace, size_t from, size_t to) {
    Line line;
    line.s0 = trace[from].seconds;
    double n = static_cast<double>(to - from), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = from; i < to; ++i) {
        double x = (trace[i].seconds - line.s0) * 1000.0;
        sx += x;
        sy += trace[i].ms;
        sxx += x * x;
        sxy += x * trace[i].ms;
    }
    double d = n * sxx - sx * sx;
    // With one reading, or all at the same time, the slope stays 1 and the line passes through
    // their mean.
    if (n >= 2 && d > 0) line.slope = (n * sxy - sx * sy) / d;
    line.intercept = (sy - line.slope * sx) / n;
    return line;
}

}  // namespace

std::vector<int16_t> DecodeTrack(const std::string& path, int* rate, int* channels) {
    PcmTrack* pcm = PcmOpen(path.c_str());
    // On failure rate and channels are left unset.
    if (!pcm) return {};
    *rate = PcmRate(pcm);
    *channels = PcmChannels(pcm);
    std::vector<int16_t> samples(static_cast<size_t>(PcmLength(pcm) * *channels));
    PcmRead(pcm, 0, samples.data(), static_cast<int>(PcmLength(pcm)));
    PcmClose(pcm);
    return samples;
}

bool WriteNoiseTrack(const std::string& path, double seconds, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    // Truncated to whole frames before doubling, so left and right always stay paired.
    std::vector<float> samples(static_cast<size_t>(seconds * music::kSampleRate) * 2);
    for (float& s : samples) s = noise(random);
    return music::WriteOggVorbis(path, samples, music::kSampleRate, 2);
}

TrackMatch MatchRecording(const std::vector<int16_t>& recording, const std::vector<int16_t>& track,
                          int channels, int windowFrames, int64_t tailFrames, int tolerance) {
    const int rate = 44100;
    Signals s{recording, track, channels, tolerance};
    TrackMatch match;
    int64_t first = FirstLoud(recording, channels);
    if (first < 0 || !s.Find(first, 0, s.TrackFrames(), &match.offset)) return match;
    match.found = true;
    // A negative offset means the recording began partway into the track; checking then starts at
    // recording frame 0.
    match.firstFrame = std::max<int64_t>(match.offset, 0);
    // Ends at the last loud frame less the tail, or where the track itself ends on the recording's
    // timeline, whichever comes first.
    match.endFrame = std::min(LastLoud(recording, channels) + 1 - tailFrames, s.TrackFrames() + match.offset);
    int64_t offset = match.offset;
    // A remainder shorter than a window is not checked.
    for (int64_t at = match.firstFrame; at + windowFrames <= match.endFrame; at += windowFrames) {
        ++match.windows;
        if (s.Matches(at, windowFrames, offset)) continue;
        // Where does the end of this window come from? Look two seconds either way.
        int64_t tail = at + windowFrames - kProbeFrames;
        int64_t found = 0;
        // tail - offset is the track frame expected there. With offset 1000 and 441 frames of
        // silence inserted, the tail is found at offset 1441: a gap of 441. If the silence still
        // covers the tail, nothing matches, the offset stays, and a later window reports the gap.
        if (!s.Find(tail, tail - offset - 2 * rate, tail - offset + 2 * rate, &found)) {
            match.faults.push_back("window at " + At(at, rate) + " matches nowhere near");
        } else if (found > offset) {
            ++match.gaps;
            match.faults.push_back("gap of " + std::to_string(found - offset) + " frames at " + At(at, rate));
        } else if (found < offset) {
            ++match.repeats;
            match.faults.push_back("repeat of " + std::to_string(offset - found) + " frames at " + At(at, rate));
        } else {
            // The tail sits at the old offset, so only samples earlier in the window differ.
            match.faults.push_back("damaged window at " + At(at, rate));
        }
        // Find leaves found untouched when it fails, so its result must be tested before the
        // offset is adopted.
        if (s.Find(tail, tail - offset - 2 * rate, tail - offset + 2 * rate, &found) && found != offset) {
            offset = found;
            match.shifts.emplace_back(at, offset);
        }
    }
    return match;
}

double HeardTrackFrame(const TrackMatch& match, double frame) {
    // Shifts are in ascending order, so the last one at or before the frame applies. With offset
    // 1000 and a shift {5000, 1441}, frame 4000 gives 3000 and frame 6000 gives 4559.
    int64_t offset = match.offset;
    for (const auto& [at, shifted] : match.shifts)
        if (frame >= static_cast<double>(at)) offset = shifted;
    return frame - static_cast<double>(offset);
}

ClockComparison CompareClock(const std::vector<ClockSample>& all,
                             const std::function<double(double)>& heardMs, double maxSpanMs) {
    ClockComparison result;
    std::vector<ClockSample> trace;
    for (const ClockSample& c : all) {
        if (c.spanMs <= maxSpanMs)
            trace.push_back(c);
        else
            ++result.untimed;
    }
    result.samples = static_cast<int>(trace.size());
    // Too few readings for a line: only the two counts are filled in.
    if (trace.size() < 2) return result;
    Line whole = FitLine(trace, 0, trace.size());
    result.slope = whole.slope;
    std::vector<double> offsets;
    // Both ends of the one-second window only move forward, which relies on readings in time
    // order. The window always contains the current reading, so FitLine never gets an empty range.
    size_t from = 0, to = 0;
    for (const ClockSample& c : trace) {
        while (trace[from].seconds < c.seconds - 0.5) ++from;
        while (to < trace.size() && trace[to].seconds <= c.seconds + 0.5) ++to;
        Line local = FitLine(trace, from, to);
        const double distance = std::abs(c.ms - local.At(c.seconds));
        if (distance > result.jitterMs) {
            result.jitterMs = distance;
            result.jitterAtMs = c.ms;
        }
        offsets.push_back(c.ms - heardMs(c.seconds));
    }
    std::vector<double> sorted = offsets;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    result.offsetMs = sorted[sorted.size() / 2];
    for (double o : offsets) result.offsetSpreadMs = std::max(result.offsetSpreadMs, std::abs(o - result.offsetMs));
    return result;
}

// Reading stops at the first line that does not parse, keeping the samples before it; a file that
// cannot be opened gives an empty trace.
std::vector<ClockSample> ReadClockTrace(const std::string& path) {
    std::vector<ClockSample> trace;
    std::ifstream in(path);
    ClockSample sample;
    while (in >> sample.seconds >> sample.ms >> sample.spanMs) trace.push_back(sample);
    return trace;
}
