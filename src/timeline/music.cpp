// Music stream: fixed start-up of the sound layer, the open-and-wait, play and a close
// that acts once. The log lines keep the sound library's traditional "FMOD:" prefix.
#include "timeline/music.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/sound.h"
#include "shell/app_state.h"
#include "shell/log.h"

SoundStream* musicStream = nullptr;
bool soundStarted = false;

namespace {

// Mixing buffer length, and the sleep of the open-wait loop, in milliseconds.
constexpr int kBufferSize = 80;
constexpr int kMixRate = 44100;

// With a fixed frame rate the music position is driven by the frame clock.
double FrameClock() { return appState.frameTime; }

// MusicHold: the position is heldStartMs at frameTime heldClockStart, and follows.
bool held = false;
int heldStartMs = 0;
double heldClockStart = 0;

int HeldTime() {
    double milliseconds = std::round((FrameClock() - heldClockStart) * 1000.0) + heldStartMs;
    return static_cast<int>(std::min(std::max(milliseconds, 0.0), 2147483647.0));
}

}  // namespace

void MusicOpen(const char* path, int output) {
    if (soundStarted) return;
    SoundSetOutput(output);
    SoundSetBufferSize(kBufferSize);
    if (!SoundInit(kMixRate)) FatalError("FMOD: Init Error!");
    soundStarted = true;
    LogText("FMOD: Using %s\n", SoundGetDriverName());
    SoundSetClockSource(runOptions.fixedFps > 0 ? FrameClock : nullptr);

    musicStream = SoundStreamOpen(path);
    int state = SoundStreamGetOpenState(musicStream);
    if (state == kSoundStreamFailed) FatalError("Cant find %s!", path);
    while (state == kSoundStreamOpening) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBufferSize));
        LogInt("FMOD: Stream is openning... waiting %dms\n", kBufferSize);
        state = SoundStreamGetOpenState(musicStream);
    }
}

void MusicPlay() {
    LogInt("FMOD: Unpausing...\n", 0);
    SoundStreamPlay(musicStream);
}

void MusicClose() {
    if (!soundStarted) return;
    // Our layer's stop and close cannot fail on an open stream; closing everything
    // regardless also frees a stream that never became ready.
    SoundStreamStop(musicStream);
    SoundStreamClose(musicStream);
    SoundClose();
    musicStream = nullptr;
    held = false;
    soundStarted = false;
}

int MusicGetTime() {
    if (!musicStream) return 0;
    return held ? HeldTime() : SoundStreamGetTime(musicStream);
}

void MusicSetPosition(int milliseconds) {
    if (!musicStream) return;
    if (held) {
        heldStartMs = std::max(milliseconds, 0);
        heldClockStart = FrameClock();
        return;
    }
    SoundStreamSetPosition(musicStream, milliseconds);
}

void MusicHold(bool fromZero) {
    if (!musicStream || held || runOptions.fixedFps > 0) return;
    heldStartMs = fromZero ? 0 : MusicGetTime();
    heldClockStart = fromZero ? 0.0 : FrameClock();
    SoundStreamStop(musicStream);
    held = true;
}

void MusicPlayOn() {
    if (!musicStream || !held) return;
    int position = HeldTime();
    held = false;
    // Play restarts the stream's clock at 0; the position then moves it to where the
    // held clock stood.
    SoundStreamPlay(musicStream);
    SoundStreamSetPosition(musicStream, position);
}
