// The sound device: SDL's audio output opened at a mixing rate (or, where SDL would
// play through PipeWire's own protocol, our own PipeWire stream: pipewire_output.h),
// the buffer size it was given, what it and the sound server hold (for the heard
// clock), and the lock its callback runs under.
//
// The device plays silence except for what the fill function writes. The fill function
// runs on the device's thread under the device lock and never waits for anything.
#pragma once

#include <SDL.h>

namespace driftmark {

using DeviceFill = void (*)(Uint8* out, int length);

// Opens and starts the default device with a buffer near `bufferMilliseconds`, then
// waits until it has taken its first buffer (or a second has passed). False when SDL
// has no device to give.
bool DeviceOpen(int mixRate, int bufferMilliseconds, DeviceFill fill);

// The format every output plays: 16-bit stereo at `mixRate`, `frames` a buffer (what the
// decoder converts to, with or without a device open).
SDL_AudioSpec DeviceFormat(int mixRate, Uint16 frames);
void DeviceClose();  // waits for a running callback

bool DeviceIsOpen();
const char* DeviceDriverName();  // the SDL audio driver in use, or "unknown"
const SDL_AudioSpec& DeviceSpec();

// Frames between the last delivered and the one heard, on average: the server's share
// for a sound server, else what the device itself holds.
double DeviceOutputLatencyFrames();

// True once SDL reports the device gone (the server died, the card was unplugged).
bool DeviceStopped();

// Holds the device lock for a scope; does nothing without a device.
class DeviceLock {
public:
    DeviceLock();
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

}  // namespace driftmark
