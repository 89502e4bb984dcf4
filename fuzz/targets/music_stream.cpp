// The music as the show plays it: an Ogg Vorbis file through the device stream's
// decoder, converted to the device's format (16-bit stereo at 44.1 kHz), played for
// a second and a half, then moved to the middle, the start, near the end and past it
// as rewind rows move it. No threads: the target takes the device's buffers and steps
// the decoder itself, and each seek decodes its quarter second here. What the ring
// holds must be whole device frames, or the channels would swap.
#include "fuzz_support.h"
#include "targets.h"
#include "targets/ogg_input.h"

#include "platform/audio/sound_device.h"
#include "platform/audio/stream_decoder.h"

#include <cstdint>
#include <mutex>
#include <vector>

using namespace driftmark;

namespace {

SDL_AudioSpec Device() { return DeviceFormat(44100, 1024); }

// The decoder thread and the device callback in turn, for 64 buffers of 1024 frames.
void Play(StreamDecoder* decoder, size_t frameBytes) {
    std::lock_guard<std::mutex> lock(decoder->mutex);
    std::vector<uint8_t> buffer(1024 * frameBytes);
    for (int i = 0; i < 64; ++i) {
        const size_t got = decoder->ring->Read(buffer.data(), buffer.size());
        FuzzCheck(got % frameBytes == 0, "whole device frames in the ring");
        if (!DecoderStep(decoder) && got == 0) break;
    }
}

void SeekAndRefill(StreamDecoder* decoder, int milliseconds, size_t frameBytes) {
    std::lock_guard<std::mutex> lock(decoder->mutex);
    std::vector<uint8_t> first;
    if (!DecoderSeek(decoder, milliseconds, &first)) return;
    FuzzCheck(first.size() % frameBytes == 0, "whole device frames after a seek");
    DecoderRefill(decoder, first);
}

}  // namespace

int FuzzMusicStream(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    fuzzogg::FixPageCrcs(bytes);
    fuzzogg::InputFile file(bytes);
    StreamDecoder decoder;
    if (DecoderOpenFile(&decoder, file.path().c_str()) && DecoderPrepare(&decoder, Device())) {
        const size_t frameBytes = static_cast<size_t>(decoder.frameBytes);
        FuzzCheck(frameBytes == 4 && decoder.ring->Available() % frameBytes == 0, "whole device frames at open");
        Play(&decoder, frameBytes);
        const double seconds = ov_time_total(&decoder.file, -1);
        const int length = seconds > 0 && seconds < 1e6 ? static_cast<int>(seconds * 1000) : 0;
        for (int milliseconds : {length / 2, 0, length - 10, length + 5000})
            SeekAndRefill(&decoder, milliseconds, frameBytes);
    }
    DecoderClose(&decoder);
    return 0;
}
