// The decoder thread and its steps: decode a chunk, convert it, move it into the ring,
// and sleep while the ring is full or the track is all queued.
#include "platform/audio/stream_decoder.h"

#include "platform/audio/vorbis_file.h"
#include "platform/thread.h"

#include <algorithm>
#include <chrono>

namespace driftmark {

namespace {

constexpr int kDecodeChunk = 4096;          // bytes per ov_read
constexpr double kRingSeconds = 1.5;        // decoded ahead at most, before the ring's rounding up
constexpr double kOpenAheadSeconds = 0.5;   // decoded before play can start
constexpr double kSeekAheadSeconds = 0.25;  // decoded before a new position plays

size_t SecondsToBytes(const StreamDecoder* decoder, double seconds) {
    return static_cast<size_t>(seconds * decoder->rate) * decoder->frameBytes;
}

// Decodes one chunk into the converter, from the format of the link it came from; at
// the end of the track (or a link the converter cannot take) the converter gives out
// all it holds (caller holds the mutex).
void DecodeChunk(StreamDecoder* decoder) {
    char chunk[kDecodeChunk];
    int section = 0;
    long got = ov_read(&decoder->file, chunk, sizeof chunk, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
    if (got == OV_HOLE) return;
    const vorbis_info* link = got > 0 ? ov_info(&decoder->file, section) : nullptr;
    if (!link ||
        !decoder->converter->Put(chunk, static_cast<int>(got), static_cast<int>(link->rate), link->channels)) {
        decoder->decodeEnded = true;
        decoder->converter->Flush();
    }
}

// Decodes `bytes` of device audio from the decoder's position into `out` (caller holds
// the mutex); less at the end of the track.
void DecodeAhead(StreamDecoder* decoder, size_t bytes, std::vector<uint8_t>* out) {
    uint8_t block[kDecodeChunk];
    while (out->size() < bytes && !decoder->decodeEnded) {
        DecodeChunk(decoder);
        int n;
        while ((n = decoder->converter->Get(block, sizeof block)) > 0) out->insert(out->end(), block, block + n);
    }
}

// Moves what the converter holds into the ring; false when the ring is full first.
bool Drain(StreamDecoder* decoder) {
    uint8_t block[kDecodeChunk];
    for (;;) {
        int available = decoder->converter->Available();
        if (available <= 0) return true;
        int room = static_cast<int>(decoder->ring->Free()) / decoder->frameBytes * decoder->frameBytes;
        int take = std::min({available, room, static_cast<int>(sizeof block)});
        if (take <= 0) return false;
        int got = decoder->converter->Get(block, take);
        if (got <= 0) return true;
        decoder->ring->Write(block, static_cast<size_t>(got));
    }
}

// Whether every link's format converts to the device's.
bool EveryLinkConverts(StreamDecoder* decoder) {
    for (int link = 0; link < ov_streams(&decoder->file); ++link) {
        const vorbis_info* info = ov_info(&decoder->file, link);
        if (!info || !decoder->converter->Accepts(static_cast<int>(info->rate), info->channels)) return false;
    }
    return true;
}

// One step of decoding (caller holds the mutex); false when there is nothing to do
// until the callback has taken audio from the ring. A step decodes one chunk only once
// the converter's output is all in the ring; what does not fit waits in the converter.
bool DecodeStep(StreamDecoder* decoder) {
    if (!Drain(decoder)) return false;
    if (decoder->decodeEnded) {
        decoder->allQueued.store(true, std::memory_order_release);
        return false;
    }
    DecodeChunk(decoder);
    Drain(decoder);
    return true;
}

void DecoderLoop(StreamDecoder* decoder) {
    // Above the show's threads where the system allows it (nice -10 for root).
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    std::unique_lock<std::mutex> lock(decoder->mutex);
    while (!decoder->quit) {
        if (DecodeStep(decoder)) continue;
        // The ring is full or the track decoded: a callback takes a buffer every ~23 ms.
        decoder->wake.wait_for(lock, std::chrono::milliseconds(10));
    }
}

}  // namespace

bool DecoderStep(StreamDecoder* decoder) { return DecodeStep(decoder); }

bool DecoderOpenFile(StreamDecoder* decoder, const char* path) {
    if (!OpenVorbisFile(path, &decoder->file)) return false;
    decoder->fileOpen = true;
    return true;
}

bool DecoderPrepare(StreamDecoder* decoder, const SDL_AudioSpec& device) {
    decoder->converter = std::make_unique<LinkConverter>(AUDIO_S16SYS, device.format, device.channels, device.freq);
    if (!EveryLinkConverts(decoder)) {
        decoder->converter.reset();
        return false;
    }
    decoder->rate = device.freq;
    decoder->frameBytes = decoder->converter->OutputFrameBytes();
    decoder->ring = std::make_unique<SampleRing>(SecondsToBytes(decoder, kRingSeconds));
    std::vector<uint8_t> first;
    DecodeAhead(decoder, SecondsToBytes(decoder, kOpenAheadSeconds), &first);
    decoder->ring->Write(first.data(), first.size());
    return true;
}

bool DecoderStart(StreamDecoder* decoder, const SDL_AudioSpec& device) {
    if (!DecoderPrepare(decoder, device)) return false;
    decoder->thread = PlatformStartThread("dm-decoder", [decoder] { DecoderLoop(decoder); });
    return true;
}

bool DecoderSeek(StreamDecoder* decoder, int milliseconds, std::vector<uint8_t>* first) {
    if (ov_time_seek(&decoder->file, milliseconds / 1000.0) != 0) return false;
    decoder->converter->Clear();  // the new position may lie in a link of another format
    decoder->decodeEnded = false;
    DecodeAhead(decoder, SecondsToBytes(decoder, kSeekAheadSeconds), first);
    return true;
}

void DecoderRefill(StreamDecoder* decoder, const std::vector<uint8_t>& first) {
    decoder->ring->Reset();
    decoder->ring->Write(first.data(), first.size());
    decoder->allQueued.store(false, std::memory_order_release);
}

void DecoderClose(StreamDecoder* decoder) {
    if (decoder->thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(decoder->mutex);
            decoder->quit = true;
        }
        decoder->wake.notify_one();
        decoder->thread.join();
    }
    decoder->converter.reset();
    if (decoder->fileOpen) ov_clear(&decoder->file);
}

}  // namespace driftmark
