// Block-based mixing. Notes start on their exact sample inside a block; voices render
// into their track's buffer; tracks are levelled, automated and ducked, then summed
// into the dry bus and the two sends; the master stage follows on the whole buffer.
#include "music/mixer.h"

#include "music/effects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace music {
namespace {

// Renders an arrangement in blocks of 32 frames, about 0.73 ms at 44100. For each block, Mix
// samples the automation, starts the notes that fall due and lets the live voices add into their
// track's Bus. It then folds the tracks into the dry and send buses, runs the delay and reverb in
// place on the sends and writes the sum to the output. The block length is also the step at which
// automation, ducking and the voices' filters move, so changing it changes the sound slightly.
constexpr int kBlock = 32;

// Decaying reverb and delay tails would otherwise sink into denormals and crawl.
class FlushDenormals {
public:
    FlushDenormals() {
#if defined(__SSE__)
        saved_ = _mm_getcsr();
        // Sets the flush-to-zero and denormals-are-zero bits and keeps the others. The register
        // belongs to the thread, so the destructor puts the caller's value back on each way out of
        // the scope.
        _mm_setcsr(saved_ | 0x8040);
#endif
    }
    ~FlushDenormals() {
#if defined(__SSE__)
        _mm_setcsr(saved_);
#endif
    }

private:
    unsigned saved_ = 0;
};

struct ActiveVoice {
    std::unique_ptr<Voice> voice;
    int track;
    int offset;  // first frame inside the current block (0 after the first block)
};

// The arrays start out uninitialised and voices add to them, so Clear has to run before each
// block.
struct Bus {
    float left[kBlock];
    float right[kBlock];
    void Clear() {
        std::fill(left, left + kBlock, 0.0f);
        std::fill(right, right + kBlock, 0.0f);
    }
};

// Rounds instead of truncating, so a product that lands a hair under 22050 still gives frame
// 22050. Negative times become frame 0.
long long StartFrame(const Note& note, int sampleRate) {
    return std::max<long long>(0, std::llround(note.start * sampleRate));
}

}  // namespace

float Automation::At(double time) const {
    if (points.empty()) return 1.0f;
    if (time <= points.front().first) return points.front().second;
    if (time >= points.back().first) return points.back().second;
    // Finds the first point strictly later than time. The two early returns rule out both ends, so
    // next is a real point and next - 1 exists. Where several points share a time, the last of
    // them counts from that moment on, which allows a sudden step.
    auto next = std::upper_bound(points.begin(), points.end(), time,
                                 [](double t, const std::pair<double, float>& p) {
                                     return t < p.first;
                                 });
    auto prev = next - 1;
    const double span = next->first - prev->first;
    // Between points (0, 1) and (4, 0), time 1 gives u = 0.25 and a value of 0.75.
    const double u = span > 0.0 ? (time - prev->first) / span : 1.0;
    return float(prev->second + (next->second - prev->second) * u);
}

std::vector<float> Mix(const Arrangement& arr, const MasterSettings& master, int sampleRate) {
    FlushDenormals flush;
    const float sr = float(sampleRate);
    // The length comes from arr.seconds alone; notes and echoes still sounding at that point are
    // cut off.
    const size_t frames = size_t(arr.seconds * sampleRate);
    std::vector<float> out(frames * 2);

    std::vector<Note> notes = arr.notes;
    // Sorting a copy by start time lets one index walk the notes. The sort is stable so that notes
    // starting together keep their order, and with it the seeds made from their index.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& a, const Note& b) { return a.start < b.start; });

    // Voices hold references into this array, so it is declared ahead of the active list and
    // outlives it.
    TrackControls controls[kInstrumentCount];
    Bus tracks[kInstrumentCount];
    Bus dry, reverbSend, delaySend;
    StereoDelay delay(master.delaySeconds, master.delayFeedback, 3500.0f, sr);
    Reverb reverb(master.reverbRoom, master.reverbDamping, sr);
    std::vector<ActiveVoice> active;
    size_t nextNote = 0;
    float duckEnv = 0.0f;
    // Per-block decay that brings the duck down to about 37% after 0.22 s.
    const float duckCoef = std::exp(-float(kBlock) / (0.22f * sr));

    for (size_t block = 0; block < frames; block += kBlock) {
        // The last block may be short: 100 frames run as 32, 32, 32 and 4.
        const int n = int(std::min<size_t>(kBlock, frames - block));
        const double now = double(block) / sampleRate;
        for (int t = 0; t < kInstrumentCount; ++t) {
            controls[t].tone = arr.tracks[t].tone.At(now);
            tracks[t].Clear();
        }
        // Decaying before new notes start lets a kick in this block duck at its full velocity.
        duckEnv *= duckCoef;
        // A note timed before zero starts at once rather than holding up the queue.
        while (nextNote < notes.size() &&
               StartFrame(notes[nextNote], sampleRate) < (long long)(block) + n) {
            const Note& note = notes[nextNote];
            const int track = int(note.instrument);
            const int offset = int(std::max<long long>(0, StartFrame(note, sampleRate) - (long long)(block)));
            auto voice = CreateVoice(note, sr, controls[track], uint32_t(nextNote * 7919u + 17u));
            if (voice) active.push_back({std::move(voice), track, offset});
            // Taking the maximum stops a soft kick from cutting short the duck of a louder one.
            if (note.instrument == Instrument::Kick) duckEnv = std::max(duckEnv, note.velocity);
            ++nextNote;
        }
        for (size_t v = 0; v < active.size();) {
            ActiveVoice& a = active[v];
            Bus& bus = tracks[a.track];
            // A note at frame 70 starts in the block at 64 with offset 6 and renders 26 frames;
            // from the next block on it fills the whole block.
            const bool alive = a.voice->Render(bus.left + a.offset, bus.right + a.offset,
                                               n - a.offset);
            a.offset = 0;
            if (alive) {
                ++v;
            } else {
                // Fills the gap with the last voice and leaves v where it is, so the moved voice
                // still renders in this block. The order of the list carries no meaning.
                a = std::move(active.back());
                active.pop_back();
            }
        }
        dry.Clear();
        reverbSend.Clear();
        delaySend.Clear();
        for (int t = 0; t < kInstrumentCount; ++t) {
            const TrackSettings& s = arr.tracks[t];
            // With duck 0.35 and a kick at velocity 1 the factor is 0.65. The gain is applied
            // ahead of the sends, so echoes and reverb are fed the ducked signal too.
            const float g = s.level * s.volume.At(now) * (1.0f - s.duck * duckEnv);
            for (int i = 0; i < n; ++i) {
                const float l = tracks[t].left[i] * g;
                const float r = tracks[t].right[i] * g;
                dry.left[i] += l;
                dry.right[i] += r;
                reverbSend.left[i] += l * s.reverbSend;
                reverbSend.right[i] += r * s.reverbSend;
                delaySend.left[i] += l * s.delaySend;
                delaySend.right[i] += r * s.delaySend;
            }
        }
        // The delay has to run first: afterwards delaySend holds the echoes, and the loop below
        // passes 30% of them into the reverb.
        delay.Process(delaySend.left, delaySend.right, n);
        for (int i = 0; i < n; ++i) {
            reverbSend.left[i] += 0.3f * delaySend.left[i];
            reverbSend.right[i] += 0.3f * delaySend.right[i];
        }
        reverb.Process(reverbSend.left, reverbSend.right, n);
        for (int i = 0; i < n; ++i) {
            out[(block + i) * 2] = dry.left[i] + delaySend.left[i] + reverbSend.left[i];
            out[(block + i) * 2 + 1] = dry.right[i] + delaySend.right[i] + reverbSend.right[i];
        }
    }

    DcBlocker dcL(sr), dcR(sr);
    for (size_t i = 0; i < frames; ++i) {
        out[i * 2] = dcL.Process(out[i * 2]) * master.gain;
        out[i * 2 + 1] = dcR.Process(out[i * 2 + 1]) * master.gain;
    }
    // Limiting comes after the DC removal and the gain so that the ceiling applies to the final
    // level.
    SoftLimit(out, 2, master.ceiling, 0.004f, 0.25f, sr);
    return out;
}

}  // namespace music
