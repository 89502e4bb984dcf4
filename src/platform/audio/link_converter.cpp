// A chain's converter: one SDL_AudioStream per run of links of one format, re-made
// where the format changes, with the old stream's flushed tail kept until it is read.
#include "platform/audio/link_converter.h"

#include <algorithm>
#include <cstring>

namespace driftmark {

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
    if (!stream_ || rate != inRate_ || channels != inChannels_) {
        // The old format's last output goes out ahead of the new link's first.
        std::vector<uint8_t> tail(tail_.begin() + static_cast<std::ptrdiff_t>(tailRead_), tail_.end());
        if (stream_) {
            SDL_AudioStreamFlush(stream_);
            const int held = SDL_AudioStreamAvailable(stream_);
            if (held > 0) {
                const size_t kept = tail.size();
                tail.resize(kept + static_cast<size_t>(held));
                const int got = SDL_AudioStreamGet(stream_, tail.data() + kept, held);
                tail.resize(kept + static_cast<size_t>(std::max(got, 0)));
            }
        }
        Release();
        tail_ = std::move(tail);
        stream_ = SDL_NewAudioStream(inFormat_, static_cast<Uint8>(channels), rate, outFormat_,
                                     static_cast<Uint8>(outChannels_), outRate_);
        if (!stream_) return false;
        inRate_ = rate;
        inChannels_ = channels;
    }
    return SDL_AudioStreamPut(stream_, data, bytes) == 0;
}

void LinkConverter::Flush() {
    if (stream_) SDL_AudioStreamFlush(stream_);
}

void LinkConverter::Clear() {
    Release();
    tail_.clear();
    tailRead_ = 0;
}

int LinkConverter::Available() const {
    const int held = stream_ ? SDL_AudioStreamAvailable(stream_) : 0;
    return static_cast<int>(tail_.size() - tailRead_) + std::max(held, 0);
}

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
    if (taken < bytes && stream_) {
        const int got = SDL_AudioStreamGet(stream_, to + taken, bytes - taken);
        if (got > 0) taken += got;
    }
    return taken;
}

void LinkConverter::Release() {
    if (stream_) SDL_FreeAudioStream(stream_);
    stream_ = nullptr;
    inRate_ = 0;
    inChannels_ = 0;
}

}  // namespace driftmark
