// Sound layer: the public stream API over the device (sound_device.h), a decoder per
// stream (stream_decoder.h) and the heard clock (heard_clock.h).
//
// The device runs from SoundInit to SoundClose and plays silence while no stream is
// active; the callback plays the active stream's ring.
//
// Locks: the callback runs under SDL's device lock, and the main thread takes that lock
// for the few fields they share. The decoder's side belongs to whoever holds the
// stream's decoder mutex. Order: decoder mutex, then device lock; the callback takes
// neither mutex nor waits for anything.
#include "platform/audio/sound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/audio/heard_clock.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/stream_decoder.h"

namespace driftmark {

namespace {

// A device whose callback has not run for this long is taken as gone.
constexpr double kStallSeconds = 2.0;

using SteadyClock = std::chrono::steady_clock;

// The sound layer's state, one record: the output and device buffer asked for, whether
// it runs, the stream its callback plays (under the device lock) and the callback's
// count of short reads.
struct SoundLayer {
    SoundOutput output = SoundOutput::Device;
    int bufferMilliseconds = 80;
    bool started = false;
    SoundStream* activeStream = nullptr;  // the stream the callback plays (device lock)
    std::atomic<int64_t> underruns{0};
};
SoundLayer sound;

double SteadySeconds() {
    return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

int FrameBytes() {
    const SDL_AudioSpec& device = DeviceSpec();
    return SDL_AUDIO_BITSIZE(device.format) / 8 * device.channels;
}

}  // namespace

struct SoundStream {
    StreamDecoder decoder;
    SoundOpenState openState = SoundOpenState::Failed;

    // Shared with the callback (device lock).
    bool playing = false;
    bool paused = false;
    int64_t deliveredFrames = 0;  // track frames handed to the device, from the track start
    double lastCallbackSeconds = 0;
    std::unique_ptr<HeardClock> heard;

    // Main thread.
    int64_t startMilliseconds = 0;  // position at play / last rewind
    double clockStart = 0;          // external or real clock (s) at play / last rewind
    int lastReported = 0;           // GetTime never goes below this
    bool outputLost = false;        // the device went away: time runs on the steady clock
    double lostSeconds = 0;
    int lostMilliseconds = 0;
};

namespace {

// Plays the next buffer of the active stream from its ring; a shortfall before the
// track's end is an underrun (heard as a gap), silence after it keeps the clock running.
void PlayActiveStream(Uint8* out, int length) {
    SoundStream* stream = sound.activeStream;
    if (!stream || !stream->playing || stream->paused) return;
    double now = SteadySeconds();
    stream->lastCallbackSeconds = now;
    stream->heard->OnCallback(now, stream->deliveredFrames);
    bool over = stream->decoder.allQueued.load(std::memory_order_acquire);
    size_t got = stream->decoder.ring->Read(out, static_cast<size_t>(length));
    if (got < static_cast<size_t>(length) && !over) sound.underruns.fetch_add(1, std::memory_order_relaxed);
    stream->deliveredFrames += static_cast<int64_t>(over ? static_cast<size_t>(length) : got) / FrameBytes();
}

int64_t MillisecondsToFrames(int milliseconds) {
    return static_cast<int64_t>(milliseconds) * DeviceSpec().freq / 1000;
}

// Restarts the stream's clock at `milliseconds` (caller holds the device lock). Device
// audio already queued still sounds, so the heard time holds there until it is out.
void StartClock(SoundStream* stream, int milliseconds) {
    stream->startMilliseconds = milliseconds;
    stream->lastReported = milliseconds;
    stream->clockStart = SteadySeconds();
    if (stream->heard) {
        stream->deliveredFrames = MillisecondsToFrames(milliseconds);
        stream->heard->Restart(stream->deliveredFrames);
        stream->lastCallbackSeconds = SteadySeconds();
    }
}

// Seeks the decoder and refills the ring from there before the callback sees it, so the
// new position starts without a gap (caller holds the decoder mutex). The old position
// plays on while the first audio of the new one is decoded.
bool SeekDecoder(SoundStream* stream, int milliseconds) {
    std::vector<uint8_t> first;
    if (!DecoderSeek(&stream->decoder, milliseconds, &first)) return false;
    DeviceLock lock;
    DecoderRefill(&stream->decoder, first);
    StartClock(stream, milliseconds);
    return true;
}

// Notices a device that went away (the server died, the card was unplugged, or the
// callback stopped): from then on the time runs on from the last heard position.
void CheckOutput(SoundStream* stream) {
    if (!DeviceIsOpen() || stream->outputLost || !stream->playing || stream->paused) return;
    double now = SteadySeconds();
    double since;
    {
        DeviceLock lock;
        since = now - stream->lastCallbackSeconds;
    }
    if (!DeviceStopped() && since < kStallSeconds) return;
    stream->outputLost = true;
    stream->lostSeconds = now;
    stream->lostMilliseconds = stream->lastReported;
    std::fprintf(stderr, "driftmark: sound output lost (%s); the show goes on in silence\n",
                 since < kStallSeconds ? "the device was removed" : "the device stopped taking audio");
}

double DeviceMilliseconds(SoundStream* stream) {
    DeviceLock lock;
    double frames = stream->heard->Frames(SteadySeconds(), stream->deliveredFrames);
    return frames * 1000.0 / DeviceSpec().freq;
}

}  // namespace

bool SoundSetOutput(SoundOutput output) {
    if (sound.started) return false;
    sound.output = output;
    return true;
}

bool SoundSetBufferSize(int milliseconds) {
    if (sound.started || milliseconds <= 0 || milliseconds > 1000) return false;
    sound.bufferMilliseconds = milliseconds;
    return true;
}

bool SoundInit(int mixRate) {
    if (sound.started || mixRate < 8000 || mixRate > 192000) return false;
    if (sound.output == SoundOutput::Device && !DeviceOpen(mixRate, sound.bufferMilliseconds, PlayActiveStream))
        return false;
    sound.underruns = 0;
    sound.started = true;
    return true;
}

const char* SoundGetDriverName() {
    if (!sound.started) return "none";
    if (sound.output == SoundOutput::Silent) return "nosound";
    return DeviceDriverName();
}

int SoundGetDeviceBufferFrames() { return DeviceIsOpen() ? DeviceSpec().samples : 0; }

long long SoundGetUnderruns() { return sound.underruns.load(); }

void SoundClose() {
    if (!sound.started) return;
    DeviceClose();
    sound.activeStream = nullptr;
    sound.started = false;
}

SoundStream* SoundStreamOpen(const char* path) {
    if (!sound.started || !path) return nullptr;
    auto* stream = new SoundStream;
    if (!DecoderOpenFile(&stream->decoder, path)) return stream;  // state stays "failed"
    if (DeviceIsOpen()) {
        if (!DecoderStart(&stream->decoder, DeviceSpec())) return stream;
        stream->heard = std::make_unique<HeardClock>(DeviceSpec().freq, DeviceOutputLatencyFrames(),
                                                     DeviceSpec().samples);
    }
    stream->openState = SoundOpenState::Ready;
    return stream;
}

SoundOpenState SoundStreamGetOpenState(const SoundStream* stream) {
    return stream ? stream->openState : SoundOpenState::Failed;
}

bool SoundStreamPlay(SoundStream* stream) {
    if (!stream || stream->openState != SoundOpenState::Ready) return false;
    DeviceLock lock;
    StartClock(stream, 0);
    stream->playing = true;
    stream->paused = false;
    sound.activeStream = stream;
    return true;
}

int SoundStreamGetTime(SoundStream* stream) {
    if (!stream || stream->openState != SoundOpenState::Ready) return 0;
    if (!stream->playing) return stream->lastReported;
    CheckOutput(stream);
    if (stream->paused && (!DeviceIsOpen() || stream->outputLost)) return stream->lastReported;
    double milliseconds;
    if (stream->outputLost) {
        milliseconds = (SteadySeconds() - stream->lostSeconds) * 1000.0 + stream->lostMilliseconds;
    } else if (DeviceIsOpen()) {
        milliseconds = DeviceMilliseconds(stream);
    } else {
        milliseconds = (SteadySeconds() - stream->clockStart) * 1000.0 +
                       static_cast<double>(stream->startMilliseconds);
    }
    milliseconds = std::min(milliseconds, 2147483647.0);
    stream->lastReported = std::max(stream->lastReported, static_cast<int>(milliseconds));
    return stream->lastReported;
}

bool SoundStreamSetPosition(SoundStream* stream, int milliseconds) {
    if (!stream || stream->openState != SoundOpenState::Ready || milliseconds < 0) return false;
    if (stream->decoder.ring) {
        std::lock_guard<std::mutex> lock(stream->decoder.mutex);
        if (!SeekDecoder(stream, milliseconds)) return false;
    } else {
        StartClock(stream, milliseconds);
    }
    if (stream->outputLost) {
        stream->lostSeconds = SteadySeconds();
        stream->lostMilliseconds = milliseconds;
    }
    stream->decoder.wake.notify_one();
    return true;
}

bool SoundStreamSetPaused(SoundStream* stream, bool paused) {
    if (!stream || stream->openState != SoundOpenState::Ready || !stream->playing) return false;
    if (paused == stream->paused) return true;
    SoundStreamGetTime(stream);  // the position the pause starts from
    DeviceLock lock;
    stream->paused = paused;
    if (paused) return true;
    double now = SteadySeconds();
    stream->startMilliseconds = stream->lastReported;
    stream->clockStart = now;
    stream->lostSeconds = now;
    stream->lostMilliseconds = stream->lastReported;
    if (stream->heard) {
        stream->heard->Restart(stream->deliveredFrames);
        stream->lastCallbackSeconds = now;
    }
    return true;
}

bool SoundStreamStop(SoundStream* stream) {
    if (!stream || stream->openState != SoundOpenState::Ready) return false;
    SoundStreamGetTime(stream);  // freeze the position where it stands
    DeviceLock lock;
    stream->playing = false;
    if (sound.activeStream == stream) sound.activeStream = nullptr;
    return true;
}

bool SoundStreamClose(SoundStream* stream) {
    if (!stream) return false;
    {
        DeviceLock lock;
        if (sound.activeStream == stream) sound.activeStream = nullptr;
    }
    DecoderClose(&stream->decoder);
    delete stream;
    return true;
}

}  // namespace driftmark
