// Music stream: fixed start-up of the sound layer, the open-and-wait, play and a close
// that acts once. The log lines keep the sound library's traditional "FMOD:" prefix.
#include "timeline/music.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/frame_clock.h"
#include "core/log.h"
#include "platform/audio/sound.h"

namespace driftmark {

MusicState musicState;

namespace {

// Mixing buffer length, and the sleep of the open-wait loop, in milliseconds.
constexpr int kBufferSize = 80;
constexpr int kMixRate = 44100;
// The device buffer: 1,024 frames at 44.1 kHz. The stream is decoded far ahead on a
// thread of its own, so the device buffer only sets the latency; this is the smallest
// that played through PulseAudio without a gap with both cores busy.
constexpr int kDeviceBufferMilliseconds = 23;

// Test-only trace of the timeline clock (musicState.clockTrace): with
// DRIFTMARK_MUSIC_TRACE=path, every MusicGetTime appends the steady-clock seconds
// halfway through the reading, the reading, and how long it took in milliseconds.

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double FrameClock() { return frameClock.frameTime; }

bool FollowsFrameClock() { return musicState.held || musicState.stepped; }

void FollowFrameClockFrom(int milliseconds) {
    musicState.followStartMs = std::max(milliseconds, 0);
    musicState.followClockStart = FrameClock();
}

int FollowedTimeAt(double frameTime) {
    // Rounded, so a fixed step lands on whole milliseconds despite float steps.
    double milliseconds =
        std::round((frameTime - musicState.followClockStart) * 1000.0) + musicState.followStartMs;
    return static_cast<int>(std::min(std::max(milliseconds, 0.0), 2147483647.0));
}

int FollowedTime() { return FollowedTimeAt(FrameClock()); }

}  // namespace

void MusicOpen(const char* path, MusicOutput output) {
    if (musicState.soundStarted) return;
    SoundSetOutput(output == MusicOutput::Sound ? SoundOutput::Device : SoundOutput::Silent);
    SoundSetBufferSize(kDeviceBufferMilliseconds);
    if (!SoundInit(kMixRate)) FatalError("FMOD: Init Error!");
    musicState.soundStarted = true;
    LogText("FMOD: Using %s\n", SoundGetDriverName());

    musicState.musicStream = SoundStreamOpen(path);
    SoundOpenState state = SoundStreamGetOpenState(musicState.musicStream);
    if (state == SoundOpenState::Failed) FatalError("Cant find %s!", path);
    while (state == SoundOpenState::Opening) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBufferSize));
        LogInt("FMOD: Stream is openning... waiting %dms\n", kBufferSize);
        state = SoundStreamGetOpenState(musicState.musicStream);
    }
}

void MusicPlay() {
    LogInt("FMOD: Unpausing...\n", 0);
    const char* trace = std::getenv("DRIFTMARK_MUSIC_TRACE");
    // A show that plays again (--loop) goes on in the same trace.
    if (trace && *trace && !musicState.clockTrace)
        musicState.clockTrace = std::fopen(trace, musicState.traceStarted ? "a" : "w");
    musicState.traceStarted = musicState.traceStarted || musicState.clockTrace;
    SoundStreamPlay(musicState.musicStream);
    if (FrameClockFixedFps() > 0) {
        musicState.stepped = true;
        FollowFrameClockFrom(0);
    }
}

void MusicClose() {
    if (!musicState.soundStarted) return;
    // Our layer's stop and close cannot fail on an open stream; closing everything
    // regardless also frees a stream that never became ready.
    SoundStreamStop(musicState.musicStream);
    SoundStreamClose(musicState.musicStream);
    SoundClose();
    musicState.musicStream = nullptr;
    musicState.held = false;
    musicState.stepped = false;
    musicState.soundStarted = false;
    if (musicState.clockTrace) std::fclose(musicState.clockTrace);
    musicState.clockTrace = nullptr;
}

int MusicGetTime() {
    if (!musicState.musicStream) return 0;
    double before = musicState.clockTrace ? SteadySeconds() : 0;
    int milliseconds = FollowsFrameClock() ? FollowedTime() : SoundStreamGetTime(musicState.musicStream);
    if (musicState.clockTrace) {
        double after = SteadySeconds();
        std::fprintf(musicState.clockTrace, "%.6f %d %.3f\n", (before + after) / 2, milliseconds,
                     (after - before) * 1000);
    }
    return milliseconds;
}

int MusicTimeAtFrame(float frameTime) {
    if (!musicState.musicStream) return 0;
    return FollowsFrameClock() ? FollowedTimeAt(frameTime) : MusicGetTime();
}

void MusicSetPosition(int milliseconds) {
    if (!musicState.musicStream) return;
    if (FollowsFrameClock()) FollowFrameClockFrom(milliseconds);
    if (musicState.held) return;  // silent: MusicPlayOn starts the stream where the clock stands
    SoundStreamSetPosition(musicState.musicStream, milliseconds);
}

void MusicHold(bool fromZero) {
    if (!musicState.musicStream || musicState.held || FrameClockFixedFps() > 0) return;
    musicState.followStartMs = fromZero ? 0 : MusicGetTime();
    musicState.followClockStart = fromZero ? 0.0 : FrameClock();
    SoundStreamStop(musicState.musicStream);
    musicState.held = true;
}

void MusicPlayOn() {
    if (!musicState.musicStream || !musicState.held) return;
    int position = FollowedTime();
    musicState.held = false;
    // Play restarts the stream's clock at 0; the position then moves it to where the
    // musicState.held clock stood.
    SoundStreamPlay(musicState.musicStream);
    SoundStreamSetPosition(musicState.musicStream, position);
}

}  // namespace driftmark
