// Sound layer on libvorbisfile and SDL2 audio.
//
// The device runs from SoundInit to SoundClose and plays silence while no stream is
// active. The audio callback decodes the active stream on the fly and converts it to
// the device format with an SDL_AudioStream. Everything the callback touches is shared
// with the main thread only under SDL_LockAudioDevice (the callback itself runs with
// that lock held).
#include "platform/sound.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kDeviceChannels = 2;
constexpr int kBytesPerFrame = kDeviceChannels * 2;  // signed 16-bit samples
constexpr int kDecodeChunk = 4096;                   // bytes per ov_read

using SteadyClock = std::chrono::steady_clock;

int outputType = kSoundOutputDevice;
int bufferMilliseconds = 80;
bool started = false;
SDL_AudioDeviceID device = 0;
SDL_AudioSpec deviceSpec{};
SoundClockSource externalClock = nullptr;
SoundStream* activeStream = nullptr;  // the stream the callback plays (device lock)

double Seconds(SteadyClock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Holds the device lock for a scope; does nothing for the silent output.
class DeviceLock {
public:
    DeviceLock() {
        if (device) SDL_LockAudioDevice(device);
    }
    ~DeviceLock() {
        if (device) SDL_UnlockAudioDevice(device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

}  // namespace

struct SoundStream {
    OggVorbis_File file{};
    bool fileOpen = false;
    int openState = kSoundStreamFailed;
    SDL_AudioStream* converter = nullptr;  // file format -> device format

    bool playing = false;
    bool decodeEnded = false;  // the track's last sample has been decoded

    // Position bookkeeping, in the clock the output uses.
    int64_t startMilliseconds = 0;   // position at play / last rewind
    double clockStart = 0;           // external or real clock (s) at play / last rewind
    int64_t deliveredFrames = 0;     // device frames taken, counted from the start position
    double lastCallbackSeconds = 0;  // steady clock at the last callback
    int lastReported = 0;            // GetTime never goes below this
};

namespace {

// Decodes until the converter holds `bytes` bytes of device audio or the track ends.
void Decode(SoundStream* stream, int bytes) {
    char chunk[kDecodeChunk];
    while (!stream->decodeEnded && SDL_AudioStreamAvailable(stream->converter) < bytes) {
        int section = 0;
        long got = ov_read(&stream->file, chunk, sizeof chunk, SDL_BYTEORDER == SDL_BIG_ENDIAN,
                           2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: skip it, keep playing
        if (got <= 0) {
            stream->decodeEnded = true;
            SDL_AudioStreamFlush(stream->converter);
            break;
        }
        SDL_AudioStreamPut(stream->converter, chunk, static_cast<int>(got));
    }
}

void SDLCALL AudioCallback(void*, Uint8* out, int length) {
    std::memset(out, 0, static_cast<size_t>(length));
    SoundStream* stream = activeStream;
    if (!stream || !stream->playing) return;
    Decode(stream, length);
    int got = SDL_AudioStreamGet(stream->converter, out, length);
    if (got < 0) std::memset(out, 0, static_cast<size_t>(length));
    // Silence after the track's end counts too, so the clock keeps running.
    stream->deliveredFrames += length / kBytesPerFrame;
    stream->lastCallbackSeconds = Seconds(SteadyClock::now());
}

// Heard position of a device stream. When the callback for buffer k runs, buffer k - 1
// starts to sound, so the speaker is two buffers behind the frames delivered so far;
// between callbacks the position moves on with the steady clock, by at most the one
// buffer that the next callback accounts for.
double DeviceMilliseconds(const SoundStream* stream) {
    double rate = deviceSpec.freq;
    double buffer = deviceSpec.samples;
    double since = (Seconds(SteadyClock::now()) - stream->lastCallbackSeconds) * rate;
    double heard = static_cast<double>(stream->deliveredFrames) - 2 * buffer +
                   std::min(std::max(since, 0.0), buffer);
    return heard * 1000.0 / rate;
}

// Restarts the stream's clock at `milliseconds` (caller holds the device lock). Device
// audio already queued still sounds, so the heard time holds there for two buffers.
void StartClock(SoundStream* stream, int milliseconds) {
    stream->startMilliseconds = milliseconds;
    stream->lastReported = milliseconds;
    stream->clockStart = externalClock ? externalClock() : Seconds(SteadyClock::now());
    stream->deliveredFrames = static_cast<int64_t>(milliseconds) * deviceSpec.freq / 1000;
    stream->lastCallbackSeconds = Seconds(SteadyClock::now());
}

}  // namespace

bool SoundSetOutput(int output) {
    if (started || (output != kSoundOutputNone && output != kSoundOutputDevice)) return false;
    outputType = output;
    return true;
}

bool SoundSetBufferSize(int milliseconds) {
    if (started || milliseconds <= 0 || milliseconds > 1000) return false;
    bufferMilliseconds = milliseconds;
    return true;
}

bool SoundInit(int mixRate) {
    if (started || mixRate < 8000 || mixRate > 192000) return false;
    if (outputType == kSoundOutputDevice) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec wanted{};
        wanted.freq = mixRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kDeviceChannels;
        int frames = std::min(mixRate * bufferMilliseconds / 1000, 32768);
        wanted.samples = static_cast<Uint16>(frames);
        wanted.callback = AudioCallback;
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &deviceSpec, 0);
        if (!device) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(device, 0);
    }
    started = true;
    return true;
}

const char* SoundGetDriverName() {
    if (!started) return "none";
    if (outputType == kSoundOutputNone) return "nosound";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "unknown";
}

void SoundClose() {
    if (!started) return;
    if (device) {
        SDL_CloseAudioDevice(device);  // waits for a running callback
        device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    activeStream = nullptr;
    started = false;
}

void SoundSetClockSource(SoundClockSource clock) {
    DeviceLock lock;
    externalClock = clock;
}

SoundStream* SoundStreamOpen(const char* path) {
    if (!started || !path) return nullptr;
    auto* stream = new SoundStream;
    if (ov_fopen(path, &stream->file) != 0) return stream;  // state stays "failed"
    stream->fileOpen = true;
    vorbis_info* info = ov_info(&stream->file, -1);
    if (device && info) {
        stream->converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                               static_cast<int>(info->rate), deviceSpec.format,
                                               deviceSpec.channels, deviceSpec.freq);
    }
    if (!info || (device && !stream->converter)) return stream;
    stream->openState = kSoundStreamReady;
    return stream;
}

int SoundStreamGetOpenState(const SoundStream* stream) {
    return stream ? stream->openState : kSoundStreamFailed;
}

bool SoundStreamPlay(SoundStream* stream) {
    if (!stream || stream->openState != kSoundStreamReady) return false;
    DeviceLock lock;
    StartClock(stream, 0);
    stream->playing = true;
    activeStream = stream;
    return true;
}

int SoundStreamGetTime(SoundStream* stream) {
    if (!stream || stream->openState != kSoundStreamReady) return 0;
    DeviceLock lock;
    if (!stream->playing) return stream->lastReported;
    double milliseconds;
    if (externalClock) {
        // Rounded, so a fixed-step clock lands on whole milliseconds despite float steps.
        milliseconds = std::round((externalClock() - stream->clockStart) * 1000.0) +
                       static_cast<double>(stream->startMilliseconds);
    } else if (device) {
        milliseconds = DeviceMilliseconds(stream);
    } else {
        milliseconds = (Seconds(SteadyClock::now()) - stream->clockStart) * 1000.0 +
                       static_cast<double>(stream->startMilliseconds);
    }
    milliseconds = std::min(milliseconds, 2147483647.0);
    stream->lastReported = std::max(stream->lastReported, static_cast<int>(milliseconds));
    return stream->lastReported;
}

bool SoundStreamSetPosition(SoundStream* stream, int milliseconds) {
    if (!stream || stream->openState != kSoundStreamReady || milliseconds < 0) return false;
    DeviceLock lock;
    if (stream->converter) {
        if (ov_time_seek(&stream->file, milliseconds / 1000.0) != 0) return false;
        SDL_AudioStreamClear(stream->converter);
        stream->decodeEnded = false;
    }
    StartClock(stream, milliseconds);
    return true;
}

bool SoundStreamStop(SoundStream* stream) {
    if (!stream || stream->openState != kSoundStreamReady) return false;
    SoundStreamGetTime(stream);  // freeze the position where it stands
    DeviceLock lock;
    stream->playing = false;
    if (activeStream == stream) activeStream = nullptr;
    return true;
}

bool SoundStreamClose(SoundStream* stream) {
    if (!stream) return false;
    {
        DeviceLock lock;
        if (activeStream == stream) activeStream = nullptr;
    }
    if (stream->converter) SDL_FreeAudioStream(stream->converter);
    if (stream->fileOpen) ov_clear(&stream->file);
    delete stream;
    return true;
}
