// The SDL audio device: its buffer, the headroom asked of a sound server, the priority
// of the thread that calls back, and the latency the heard clock subtracts.
#include "platform/audio/sound_device.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace driftmark {

namespace {

constexpr int kDeviceChannels = 2;
// What a device without a sound server holds after a callback, in device buffers:
// the buffer being played and the one just filled.
constexpr double kLatencyBuffers = 2.0;
// What a sound server should hold for us, in milliseconds. SDL's PulseAudio output
// asks the server to hold just one device buffer, so a client thread late by one buffer
// is heard as a gap; with this much queued, a busy machine goes unheard (100 ms still
// gave a few gaps a minute with both cores busy and more work waiting).
constexpr int kServerLatencyMilliseconds = 200;
// How long DeviceOpen waits for the device to take its first buffer.
constexpr int kFirstBufferWaitMilliseconds = 1000;
// Real-time priority of a sound server's thread that calls us: below the server's own
// graph threads (PipeWire's run at 88), above everything the show does.
constexpr int kFeedingThreadPriority = 80;

SDL_AudioDeviceID device = 0;
SDL_AudioSpec deviceSpec{};
DeviceFill deviceFill = nullptr;
std::atomic<bool> firstBufferTaken{false};  // the callback has run since the device opened
bool raiseFeedingThread = false;  // the driver calls back from a thread SDL did not start

// The device buffer in frames: the power of two nearest to the asked length.
Uint16 DeviceFrames(int rate, int bufferMilliseconds) {
    double wanted = rate * bufferMilliseconds / 1000.0;
    int frames = 256;
    while (frames < 32768 && frames * 1.5 < wanted) frames *= 2;
    return static_cast<Uint16>(frames);
}

// PulseAudio (and PipeWire's PulseAudio server) read the latency a client wants from
// PULSE_LATENCY_MSEC when its stream connects; SDL has no setting for it. A value the
// user set stays.
void AskServerForHeadroom() {
    setenv("PULSE_LATENCY_MSEC", std::to_string(kServerLatencyMilliseconds).c_str(), 0);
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

void SDLCALL DeviceCallback(void*, Uint8* out, int length) {
    static thread_local bool raised = false;
    if (raiseFeedingThread && !raised) {
        raised = true;
        RaiseFeedingThread();
    }
    std::memset(out, 0, static_cast<size_t>(length));
    firstBufferTaken.store(true, std::memory_order_release);
    deviceFill(out, length);
}

// A sound server may drop the first few milliseconds of a new stream as it starts it
// (PulseAudio under load: 150-170 frames). Once the device has taken a buffer of
// silence, a track never starts in that first buffer, so none of the track is lost.
void WaitForFirstBuffer() {
    for (int waited = 0; !firstBufferTaken.load(std::memory_order_acquire) && waited < kFirstBufferWaitMilliseconds;
         ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

bool DeviceOpen(int mixRate, int bufferMilliseconds, DeviceFill fill) {
    AskServerForHeadroom();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    raiseFeedingThread = driver && std::strcmp(driver, "pipewire") == 0;
    deviceFill = fill;
    SDL_AudioSpec wanted{};
    wanted.freq = mixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = DeviceFrames(mixRate, bufferMilliseconds);
    wanted.callback = DeviceCallback;
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &deviceSpec, 0);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    firstBufferTaken = false;
    SDL_PauseAudioDevice(device, 0);
    WaitForFirstBuffer();
    return true;
}

void DeviceClose() {
    if (!device) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool DeviceIsOpen() { return device != 0; }

const char* DeviceDriverName() {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "unknown";
}

const SDL_AudioSpec& DeviceSpec() { return deviceSpec; }

double DeviceOutputLatencyFrames() {
    const char* driver = SDL_GetCurrentAudioDriver();
    const char* asked = std::getenv("PULSE_LATENCY_MSEC");
    double buffers = kLatencyBuffers * deviceSpec.samples;
    if (!driver || std::strcmp(driver, "pulseaudio") != 0 || !asked) return buffers;
    double milliseconds = std::atof(asked);
    if (milliseconds <= 0) return buffers;
    return std::max(buffers, milliseconds * deviceSpec.freq / 1000.0 + deviceSpec.samples);
}

bool DeviceStopped() { return SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED; }

DeviceLock::DeviceLock() {
    if (device) SDL_LockAudioDevice(device);
}

DeviceLock::~DeviceLock() {
    if (device) SDL_UnlockAudioDevice(device);
}

}  // namespace driftmark
