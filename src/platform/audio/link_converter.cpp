// A chain's converter: one SDL_AudioStream per run of links of one format, re-made
// where the format changes, with the old stream's flushed tail kept until it is read.
// While it resamples, input is staged into blocks of a whole number of output frames.
#include "platform/audio/link_converter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace driftmark {

namespace {

// A block is at least this many input frames times the downsampling ratio, so that it
// is longer than SDL's resampler padding (which grows with that ratio) and each put
// bypasses SDL's staging buffer.
constexpr int kMinBlockFrames = 4096;
// A rate whose whole-frame period is longer than this (an odd rate) is put in blocks of
// the minimum: at most a frame's fraction is lost per block.
constexpr int kMaxPeriodFrames = 8192;

// Input frames per put when resampling from `inRate` to `outRate`; 0 without resampling.
int BlockFrames(int inRate, int outRate) {
    if (inRate == outRate) return 0;
    const int period = inRate / std::gcd(inRate, outRate);  // gives outRate/gcd frames exactly
    const int minimum = kMinBlockFrames * ((inRate + outRate - 1) / outRate);
    if (period > kMaxPeriodFrames) return minimum;
    return (minimum + period - 1) / period * period;
}

}  // namespace

LinkConverter::LinkConverter(SDL_AudioFormat inFormat, SDL_AudioFormat outFormat, int outChannels,
                             int outRate)
    : inFormat_(inFormat), outFormat_(outFormat), outChannels_(outChannels), outRate_(outRate) {}

LinkConverter::~LinkConverter() { Release(); }

bool LinkConverter::Accepts(int rate, int channels) const {
    SDL_AudioStream* probe = SDL_NewAudioStream(inFormat_, static_cast<Uint8>(channels), rate, outFormat_,
                                                static_cast<Uint8>(outChannels_), outRate_);
    if (!probe) return false;
    SDL_FreeAudioStream(probe);
    return true;
}

bool LinkConverter::Put(const void* data, int bytes, int rate, int channels) {
    if (!stream_ || finished_ || rate != inRate_ || channels != inChannels_) {
        if (!Start(rate, channels)) return false;
    }
    framesIn_ += bytes / (SDL_AUDIO_BITSIZE(inFormat_) / 8 * inChannels_);
    if (blockFrames_ == 0) return SDL_AudioStreamPut(stream_, data, bytes) == 0;
    const auto* from = static_cast<const uint8_t*>(data);
    staged_.insert(staged_.end(), from, from + bytes);
    return PutBlocks(false);
}

void LinkConverter::Flush() { Finish(); }

void LinkConverter::Clear() {
    Release();
    tail_.clear();
    tailRead_ = 0;
}

int LinkConverter::Available() const { return static_cast<int>(tail_.size() - tailRead_) + StreamAvailable(); }

int LinkConverter::Get(void* out, int bytes) {
    auto* to = static_cast<uint8_t*>(out);
    int taken = 0;
    const size_t fromTail = std::min(tail_.size() - tailRead_, static_cast<size_t>(std::max(bytes, 0)));
    if (fromTail > 0) {
        std::memcpy(to, tail_.data() + tailRead_, fromTail);
        tailRead_ += fromTail;
        taken = static_cast<int>(fromTail);
        if (tailRead_ == tail_.size()) {
            tail_.clear();
            tailRead_ = 0;
        }
    }
    const int want = std::min(bytes - taken, StreamAvailable());
    if (want > 0) {
        const int got = SDL_AudioStreamGet(stream_, to + taken, want);
        if (got > 0) {
            taken += got;
            framesOut_ += got / OutputFrameBytes();
        }
    }
    return taken;
}

// A fresh stream for a run of input of this format; what the old one still gives goes
// to the tail, ahead of it.
bool LinkConverter::Start(int rate, int channels) {
    std::vector<uint8_t> tail(tail_.begin() + static_cast<std::ptrdiff_t>(tailRead_), tail_.end());
    if (stream_) {
        Finish();
        const int held = StreamAvailable();
        const size_t kept = tail.size();
        tail.resize(kept + static_cast<size_t>(held));
        const int got = held > 0 ? SDL_AudioStreamGet(stream_, tail.data() + kept, held) : 0;
        tail.resize(kept + static_cast<size_t>(std::max(got, 0)));
    }
    Release();
    tail_ = std::move(tail);
    tailRead_ = 0;
    stream_ = SDL_NewAudioStream(inFormat_, static_cast<Uint8>(channels), rate, outFormat_,
                                 static_cast<Uint8>(outChannels_), outRate_);
    if (!stream_) return false;
    inRate_ = rate;
    inChannels_ = channels;
    blockFrames_ = BlockFrames(rate, outRate_);
    return true;
}

// Puts the staged whole blocks into the stream (with `all`, the rest too).
bool LinkConverter::PutBlocks(bool all) {
    const size_t blockBytes = static_cast<size_t>(blockFrames_) * (SDL_AUDIO_BITSIZE(inFormat_) / 8 * inChannels_);
    const size_t whole = all ? staged_.size() : staged_.size() / blockBytes * blockBytes;
    if (whole == 0) return true;
    const bool ok = SDL_AudioStreamPut(stream_, staged_.data(), static_cast<int>(whole)) == 0;
    staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(whole));
    return ok;
}

// Everything put so far comes out: the staged rest, then a block of silence that
// pushes out what the resampler holds back (cut off again by StreamAvailable).
void LinkConverter::Finish() {
    if (!stream_ || finished_) return;
    if (blockFrames_ > 0) {
        PutBlocks(true);
        const std::vector<uint8_t> silence(
            static_cast<size_t>(blockFrames_) * (SDL_AUDIO_BITSIZE(inFormat_) / 8 * inChannels_), 0);
        SDL_AudioStreamPut(stream_, silence.data(), static_cast<int>(silence.size()));
    }
    SDL_AudioStreamFlush(stream_);
    finished_ = true;
}

// What the stream gives; once finished, no more than the input's length at the
// output rate.
int LinkConverter::StreamAvailable() const {
    if (!stream_) return 0;
    const int held = std::max(SDL_AudioStreamAvailable(stream_), 0);
    if (!finished_) return held;
    const auto length = static_cast<int64_t>(
        std::llround(static_cast<long double>(framesIn_) * outRate_ / inRate_));
    const int64_t left = std::max<int64_t>(length - framesOut_, 0) * OutputFrameBytes();
    return static_cast<int>(std::min<int64_t>(held, left));
}

void LinkConverter::Release() {
    if (stream_) SDL_FreeAudioStream(stream_);
    stream_ = nullptr;
    inRate_ = 0;
    inChannels_ = 0;
    blockFrames_ = 0;
    staged_.clear();
    framesIn_ = 0;
    framesOut_ = 0;
    finished_ = false;
}

}  // namespace driftmark
