// The sound device: SDL's audio device, or on PipeWire's own protocol our own stream;
// its buffer, the headroom asked of a sound server, and the latency the heard clock
// subtracts.
#include "platform/audio/sound_device.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/audio/pipewire_output.h"
#include "platform/crash_report.h"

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

// The open output device, one record: its id (0: none), the format it gave, what
// fills its buffers and whether its callback has run since it opened.
struct OpenDevice {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec deviceSpec{};
    DeviceFill deviceFill = nullptr;
    std::atomic<bool> firstBufferTaken{false};  // the callback has run since the device opened
};
OpenDevice openDevice;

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

// Runs on SDL's audio thread or PipeWire's real-time thread: the first call gives that
// thread a stack for the crash report (one allocation), later ones only check.
void Fill(Uint8* out, int length) {
    PlatformInstallThreadCrashStack();
    std::memset(out, 0, static_cast<size_t>(length));
    openDevice.firstBufferTaken.store(true, std::memory_order_release);
    openDevice.deviceFill(out, length);
}

void SDLCALL DeviceCallback(void*, Uint8* out, int length) { Fill(out, length); }

// Playing through our own PipeWire stream rather than an SDL device.
bool Native() { return PipeWireOutputIsOpen(); }

// Where SDL picked its PipeWire back end, the show plays through its own stream
// instead (see pipewire_output.h); the format record is what SDL would report, with
// the graph's cycle as the buffer once the first one has run.
bool OpenNative(int mixRate, Uint16 frames) {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "pipewire") != 0) return false;
    if (!PipeWireOutputOpen(mixRate, kDeviceChannels, frames, Fill)) return false;
    openDevice.deviceSpec = DeviceFormat(mixRate, frames);
    return true;
}

bool OpenSdlDevice(int mixRate, Uint16 frames) {
    SDL_AudioSpec wanted = DeviceFormat(mixRate, frames);
    wanted.callback = DeviceCallback;
    openDevice.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &openDevice.deviceSpec, 0);
    if (!openDevice.device) return false;
    SDL_PauseAudioDevice(openDevice.device, 0);
    return true;
}

// A sound server may drop the first few milliseconds of a new stream as it starts it
// (PulseAudio under load: 150-170 frames). Once the device has taken a buffer of
// silence, a track never starts in that first buffer, so none of the track is lost.
void WaitForFirstBuffer() {
    for (int waited = 0; !openDevice.firstBufferTaken.load(std::memory_order_acquire) && waited < kFirstBufferWaitMilliseconds;
         ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

SDL_AudioSpec DeviceFormat(int mixRate, Uint16 frames) {
    SDL_AudioSpec format{};
    format.freq = mixRate;
    format.format = AUDIO_S16SYS;
    format.channels = kDeviceChannels;
    format.samples = frames;
    return format;
}

bool DeviceOpen(int mixRate, int bufferMilliseconds, DeviceFill fill) {
    AskServerForHeadroom();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    openDevice.deviceFill = fill;
    openDevice.firstBufferTaken = false;
    Uint16 frames = DeviceFrames(mixRate, bufferMilliseconds);
    if (!OpenNative(mixRate, frames) && !OpenSdlDevice(mixRate, frames)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    WaitForFirstBuffer();
    if (Native() && PipeWireOutputCycleFrames() > 0) openDevice.deviceSpec.samples = static_cast<Uint16>(PipeWireOutputCycleFrames());
    return true;
}

void DeviceClose() {
    if (!DeviceIsOpen()) return;
    if (Native()) PipeWireOutputClose();
    else SDL_CloseAudioDevice(openDevice.device);
    openDevice.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool DeviceIsOpen() { return openDevice.device != 0 || Native(); }

const char* DeviceDriverName() {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "unknown";
}

const SDL_AudioSpec& DeviceSpec() { return openDevice.deviceSpec; }

double DeviceOutputLatencyFrames() {
    const char* driver = SDL_GetCurrentAudioDriver();
    const char* asked = std::getenv("PULSE_LATENCY_MSEC");
    double buffers = kLatencyBuffers * openDevice.deviceSpec.samples;
    if (!driver || std::strcmp(driver, "pulseaudio") != 0 || !asked) return buffers;
    double milliseconds = std::atof(asked);
    if (milliseconds <= 0) return buffers;
    return std::max(buffers, milliseconds * openDevice.deviceSpec.freq / 1000.0 + openDevice.deviceSpec.samples);
}

bool DeviceStopped() {
    if (Native()) return PipeWireOutputStopped();
    return SDL_GetAudioDeviceStatus(openDevice.device) == SDL_AUDIO_STOPPED;
}

DeviceLock::DeviceLock() {
    if (Native()) PipeWireOutputLock();
    else if (openDevice.device) SDL_LockAudioDevice(openDevice.device);
}

DeviceLock::~DeviceLock() {
    if (Native()) PipeWireOutputUnlock();
    else if (openDevice.device) SDL_UnlockAudioDevice(openDevice.device);
}

}  // namespace driftmark
