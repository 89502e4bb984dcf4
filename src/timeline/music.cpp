// Music stream: fixed start-up of the sound layer, the open-and-wait, play and a close
// that acts once. The log lines keep the sound library's traditional "FMOD:" prefix.
#include "timeline/music.h"

#include <chrono>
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
    soundStarted = false;
}

int MusicGetTime() { return musicStream ? SoundStreamGetTime(musicStream) : 0; }

void MusicSetPosition(int milliseconds) {
    if (musicStream) SoundStreamSetPosition(musicStream, milliseconds);
}
