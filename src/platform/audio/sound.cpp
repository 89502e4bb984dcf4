// Sound layer on libvorbisfile and SDL2 audio.
//
// The device runs from SoundInit to SoundClose and plays silence while no stream is
// active. Each open device stream has a decoder thread that keeps a ring of up to three
// seconds of device-format audio ahead of the play position (libvorbisfile,
// then an SDL_AudioStream for the device format); the audio callback only copies from
// the ring, so a slow decode or a busy machine never reaches the device.
//
// Locks: the callback runs under SDL's device lock, and the main thread takes that lock
// for the few fields they share. The decoder's file, converter and the ring's producer
// side belong to whoever holds the stream's decode mutex (the decoder thread, or the
// main thread while it seeks). Order: decode mutex, then device lock; the callback
// takes neither mutex nor waits for anything.
#include "platform/audio/sound.h"

#include <SDL.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/heard_clock.h"
#include "platform/audio/sample_ring.h"

namespace {

constexpr int kDeviceChannels = 2;
constexpr int kBytesPerFrame = kDeviceChannels * 2;  // signed 16-bit samples
constexpr int kDecodeChunk = 4096;                   // bytes per ov_read
constexpr double kRingSeconds = 1.5;  // decoded ahead at most, before the ring's rounding up
constexpr double kOpenAheadSeconds = 0.5;            // decoded before play can start
constexpr double kSeekAheadSeconds = 0.25;           // decoded before a new position plays
// What a device without a sound server holds after a callback, in device buffers:
// the buffer being played and the one just filled.
constexpr double kLatencyBuffers = 2.0;
// What a sound server should hold for us, in milliseconds. SDL's PulseAudio output
// asks the server to hold just one device buffer, so a client thread late by one buffer
// is heard as a gap; with this much queued, a busy machine goes unheard (100 ms still
// gave a few gaps a minute with both cores busy and more work waiting).
constexpr int kServerLatencyMilliseconds = 200;
// A device whose callback has not run for this long is taken as gone.
constexpr double kStallSeconds = 2.0;
// How long SoundInit waits for the device to take its first buffer.
constexpr int kFirstBufferWaitMilliseconds = 1000;
// Real-time priority of a sound server's thread that calls us: below the server's own
// graph threads (PipeWire's run at 88), above everything the show does.
constexpr int kFeedingThreadPriority = 80;

using SteadyClock = std::chrono::steady_clock;

int outputType = kSoundOutputDevice;
int bufferMilliseconds = 80;
bool started = false;
SDL_AudioDeviceID device = 0;
SDL_AudioSpec deviceSpec{};
SoundStream* activeStream = nullptr;  // the stream the callback plays (device lock)
std::atomic<int64_t> underruns{0};
std::atomic<bool> firstBufferTaken{false};  // the callback has run since the device opened
bool raiseFeedingThread = false;  // the driver calls back from a thread SDL did not start

double SteadySeconds() {
    return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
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

// The device buffer in frames: the power of two nearest to the asked length.
Uint16 DeviceFrames(int rate) {
    double wanted = rate * bufferMilliseconds / 1000.0;
    int frames = 256;
    while (frames < 32768 && frames * 1.5 < wanted) frames *= 2;
    return static_cast<Uint16>(frames);
}

// SDL raises its own audio threads to its time-critical priority, but its PipeWire back
// end calls us from PipeWire's loop thread, an ordinary thread. That thread fills the
// buffer for the graph's next cycle and SDL queues nothing further ahead, so it has one
// cycle (23 ms at a quantum of 1024) to run: with both cores busy it often did not, and
// whole cycles went unheard. Real time where the system allows it (root, an rtprio
// limit, or RealtimeKit through SDL), else the nice level SDL gives its own threads;
// SDL_THREAD_FORCE_REALTIME_TIME_CRITICAL=0 keeps it off real time.
void RaiseFeedingThread() {
    if (SDL_GetHintBoolean(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, SDL_TRUE)) {
        sched_param param{};
        param.sched_priority = kFeedingThreadPriority;
        if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) return;
        if (SDL_LinuxSetThreadPriorityAndPolicy(gettid(), SDL_THREAD_PRIORITY_TIME_CRITICAL, SCHED_RR) == 0) return;
    }
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
}

// PulseAudio (and PipeWire's PulseAudio server) read the latency a client wants from
// PULSE_LATENCY_MSEC when its stream connects; SDL has no setting for it. A value the
// user set stays.
void AskServerForHeadroom() {
    setenv("PULSE_LATENCY_MSEC", std::to_string(kServerLatencyMilliseconds).c_str(), 0);
}

// Frames between the last delivered and the one heard, on average: the server's share
// for a sound server, else what the device itself holds.
double OutputLatencyFrames() {
    const char* driver = SDL_GetCurrentAudioDriver();
    const char* asked = std::getenv("PULSE_LATENCY_MSEC");
    double buffers = kLatencyBuffers * deviceSpec.samples;
    if (!driver || std::strcmp(driver, "pulseaudio") != 0 || !asked) return buffers;
    double milliseconds = std::atof(asked);
    if (milliseconds <= 0) return buffers;
    return std::max(buffers, milliseconds * deviceSpec.freq / 1000.0 + deviceSpec.samples);
}

}  // namespace

struct SoundStream {
    OggVorbis_File file{};
    bool fileOpen = false;
    int openState = kSoundStreamFailed;

    // Decoder side (decode mutex).
    SDL_AudioStream* converter = nullptr;  // file format -> device format
    bool decodeEnded = false;              // ov_read reported the end
    std::mutex decodeMutex;
    std::condition_variable decodeWake;
    bool quit = false;
    std::thread decoder;
    std::unique_ptr<SampleRing> ring;
    std::atomic<bool> allQueued{false};  // the track's last frame is in the ring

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

// Decodes `bytes` of device audio from the decoder's position into `out` (caller holds
// the decode mutex); less at the end of the track.
void DecodeAhead(SoundStream* stream, size_t bytes, std::vector<uint8_t>* out) {
    uint8_t block[kDecodeChunk];
    while (out->size() < bytes && !stream->decodeEnded) {
        char chunk[kDecodeChunk];
        int section = 0;
        long got = ov_read(&stream->file, chunk, sizeof chunk, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1,
                           &section);
        if (got == OV_HOLE) continue;
        if (got <= 0) {
            stream->decodeEnded = true;
            SDL_AudioStreamFlush(stream->converter);
        } else {
            SDL_AudioStreamPut(stream->converter, chunk, static_cast<int>(got));
        }
        int n;
        while ((n = SDL_AudioStreamGet(stream->converter, block, sizeof block)) > 0)
            out->insert(out->end(), block, block + n);
    }
}

size_t SecondsToBytes(double seconds) {
    return static_cast<size_t>(seconds * deviceSpec.freq) * kBytesPerFrame;
}

// Moves what the converter holds into the ring; false when the ring is full first.
bool Drain(SoundStream* stream) {
    uint8_t block[kDecodeChunk];
    for (;;) {
        int available = SDL_AudioStreamAvailable(stream->converter);
        if (available <= 0) return true;
        int room = static_cast<int>(stream->ring->Free()) / kBytesPerFrame * kBytesPerFrame;
        int take = std::min({available, room, static_cast<int>(sizeof block)});
        if (take <= 0) return false;
        int got = SDL_AudioStreamGet(stream->converter, block, take);
        if (got <= 0) return true;
        stream->ring->Write(block, static_cast<size_t>(got));
    }
}

// One step of decoding (caller holds the decode mutex); false when there is nothing to
// do until the callback has taken audio from the ring. A step decodes one chunk, which
// converts to at most a few times its size: it runs only with room to spare for that.
bool DecodeStep(SoundStream* stream) {
    if (!Drain(stream)) return false;
    if (stream->decodeEnded) {
        stream->allQueued.store(true, std::memory_order_release);
        return false;
    }
    if (stream->ring->Free() < 16 * kDecodeChunk) return false;
    std::vector<uint8_t> block;
    DecodeAhead(stream, kDecodeChunk, &block);
    stream->ring->Write(block.data(), block.size());
    return true;
}

void DecoderLoop(SoundStream* stream) {
    // Above the show's threads where the system allows it (nice -10 for root).
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    std::unique_lock<std::mutex> lock(stream->decodeMutex);
    while (!stream->quit) {
        if (DecodeStep(stream)) continue;
        // The ring is full or the track decoded: a callback takes a buffer every ~23 ms.
        stream->decodeWake.wait_for(lock, std::chrono::milliseconds(10));
    }
}

// Copies the next buffer from the ring; a shortfall before the track's end is an underrun
// (heard as a gap), silence after it keeps the clock running.
void SDLCALL AudioCallback(void*, Uint8* out, int length) {
    static thread_local bool raised = false;
    if (raiseFeedingThread && !raised) {
        raised = true;
        RaiseFeedingThread();
    }
    std::memset(out, 0, static_cast<size_t>(length));
    firstBufferTaken.store(true, std::memory_order_release);
    SoundStream* stream = activeStream;
    if (!stream || !stream->playing || stream->paused) return;
    double now = SteadySeconds();
    stream->lastCallbackSeconds = now;
    stream->heard->OnCallback(now, stream->deliveredFrames);
    bool over = stream->allQueued.load(std::memory_order_acquire);
    size_t got = stream->ring->Read(out, static_cast<size_t>(length));
    if (got < static_cast<size_t>(length) && !over) underruns.fetch_add(1, std::memory_order_relaxed);
    stream->deliveredFrames += static_cast<int64_t>(over ? static_cast<size_t>(length) : got) / kBytesPerFrame;
}

int64_t MillisecondsToFrames(int milliseconds) {
    return static_cast<int64_t>(milliseconds) * deviceSpec.freq / 1000;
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
// new position starts without a gap (caller holds the decode mutex). The old position
// plays on while the first audio of the new one is decoded.
bool SeekDecoder(SoundStream* stream, int milliseconds) {
    if (ov_time_seek(&stream->file, milliseconds / 1000.0) != 0) return false;
    SDL_AudioStreamClear(stream->converter);
    stream->decodeEnded = false;
    std::vector<uint8_t> first;
    DecodeAhead(stream, SecondsToBytes(kSeekAheadSeconds), &first);
    DeviceLock lock;
    stream->ring->Reset();
    stream->ring->Write(first.data(), first.size());
    stream->allQueued.store(false, std::memory_order_release);
    StartClock(stream, milliseconds);
    return true;
}

// Notices a device that went away (the server died, the card was unplugged, or the
// callback stopped): from then on the time runs on from the last heard position.
void CheckOutput(SoundStream* stream) {
    if (!device || stream->outputLost || !stream->playing || stream->paused) return;
    double now = SteadySeconds();
    double since;
    {
        DeviceLock lock;
        since = now - stream->lastCallbackSeconds;
    }
    if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED && since < kStallSeconds) return;
    stream->outputLost = true;
    stream->lostSeconds = now;
    stream->lostMilliseconds = stream->lastReported;
    std::fprintf(stderr, "driftmark: sound output lost (%s); the show goes on in silence\n",
                 since < kStallSeconds ? "the device was removed" : "the device stopped taking audio");
}

double DeviceMilliseconds(SoundStream* stream) {
    DeviceLock lock;
    double frames = stream->heard->Frames(SteadySeconds(), stream->deliveredFrames);
    return frames * 1000.0 / deviceSpec.freq;
}

// A sound server may drop the first few milliseconds of a new stream as it starts it
// (PulseAudio under load: 150-170 frames). Once the device has taken a buffer of
// silence, a track never starts in that first buffer, so none of the track is lost.
void WaitForFirstBuffer() {
    for (int waited = 0; !firstBufferTaken.load(std::memory_order_acquire) && waited < kFirstBufferWaitMilliseconds;
         ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StopDecoder(SoundStream* stream) {
    if (!stream->decoder.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(stream->decodeMutex);
        stream->quit = true;
    }
    stream->decodeWake.notify_one();
    stream->decoder.join();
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
        AskServerForHeadroom();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        const char* driver = SDL_GetCurrentAudioDriver();
        raiseFeedingThread = driver && std::strcmp(driver, "pipewire") == 0;
        SDL_AudioSpec wanted{};
        wanted.freq = mixRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kDeviceChannels;
        wanted.samples = DeviceFrames(mixRate);
        wanted.callback = AudioCallback;
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &deviceSpec, 0);
        if (!device) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        firstBufferTaken = false;
        SDL_PauseAudioDevice(device, 0);
        WaitForFirstBuffer();
    }
    underruns = 0;
    started = true;
    return true;
}

const char* SoundGetDriverName() {
    if (!started) return "none";
    if (outputType == kSoundOutputNone) return "nosound";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "unknown";
}

int SoundGetDeviceBufferFrames() { return device ? deviceSpec.samples : 0; }

long long SoundGetUnderruns() { return underruns.load(); }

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
    if (device) {
        stream->ring = std::make_unique<SampleRing>(
            static_cast<size_t>(kRingSeconds * deviceSpec.freq) * kBytesPerFrame);
        stream->heard = std::make_unique<HeardClock>(deviceSpec.freq, OutputLatencyFrames(),
                                                     deviceSpec.samples);
        std::vector<uint8_t> first;
        DecodeAhead(stream, SecondsToBytes(kOpenAheadSeconds), &first);
        stream->ring->Write(first.data(), first.size());
        stream->decoder = std::thread(DecoderLoop, stream);
    }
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
    stream->paused = false;
    activeStream = stream;
    return true;
}

int SoundStreamGetTime(SoundStream* stream) {
    if (!stream || stream->openState != kSoundStreamReady) return 0;
    if (!stream->playing) return stream->lastReported;
    CheckOutput(stream);
    if (stream->paused && (!device || stream->outputLost)) return stream->lastReported;
    double milliseconds;
    if (stream->outputLost) {
        milliseconds = (SteadySeconds() - stream->lostSeconds) * 1000.0 + stream->lostMilliseconds;
    } else if (device) {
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
    if (!stream || stream->openState != kSoundStreamReady || milliseconds < 0) return false;
    if (stream->converter) {
        std::lock_guard<std::mutex> lock(stream->decodeMutex);
        if (!SeekDecoder(stream, milliseconds)) return false;
    } else {
        StartClock(stream, milliseconds);
    }
    if (stream->outputLost) {
        stream->lostSeconds = SteadySeconds();
        stream->lostMilliseconds = milliseconds;
    }
    stream->decodeWake.notify_one();
    return true;
}

bool SoundStreamSetPaused(SoundStream* stream, bool paused) {
    if (!stream || stream->openState != kSoundStreamReady || !stream->playing) return false;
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
    StopDecoder(stream);
    if (stream->converter) SDL_FreeAudioStream(stream->converter);
    if (stream->fileOpen) ov_clear(&stream->file);
    delete stream;
    return true;
}
