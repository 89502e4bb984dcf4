// Playback range, drawing off for frames played ahead, and the viewing controls.
#include "shell/playback.h"

#include "capture/capture.h"
#include "core/app_state.h"
#include "core/frame_clock.h"
#include "core/settings.h"
#include "platform/events.h"   // PlatformKey
#include "platform/system.h"
#include "shell/command_line.h"
#include "shell/relaunch.h"
#include "timeline/fps_counter.h"
#include "timeline/music.h"
#include "timeline/sequencer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace driftmark {

namespace {

constexpr double kSeekSeconds = 5.0;        // Left / Right
constexpr double kProgressInterval = 2.0;   // seconds between "playing ahead" lines

struct Playback {
    bool started = false;
    bool seeking = false;        // frames are played ahead with drawing off
    double targetTime = 0;       // ... until the first frame at or after it
    int targetRow = -1;          // ... or until this row is current (Page Down)
    bool paused = false;
    bool showOne = false;        // paused: show one more frame ('.', or a seek's target)
    bool stepped = false;        // no fixed step: clock stepped, music held
    bool releaseAfterFrame = false;   // ... until the seek's target frame has run
    bool useDiscard = true;      // GL_RASTERIZER_DISCARD exists; else a zero scissor
    int lastRow = -1;
    double rowStart[kSequenceRows] = {};   // frameTime of each row's first frame
    int64_t seekStartCounter = 0;
    int64_t lastProgressCounter = 0;
    // HUD frame rate: frames shown per second of wall time.
    int64_t hudCounter = 0;
    int hudFrames = 0;
    double hudFps = 0;
};

Playback playback;

double SecondsSince(int64_t counter) {
    return static_cast<double>(PlatformPerformanceCounter() - counter) /
           static_cast<double>(PlatformPerformanceFrequency());
}

// The current frame's time; exact for a fixed step.
double FrameSeconds() {
    if (CurrentSettings().fixedFps > 0) return static_cast<double>(appState.frameNumber) / CurrentSettings().fixedFps;
    return appState.frameTime;
}

void ReportState(const char* what) {
    std::fprintf(stderr, "dev: %s at %.2f s, frame %lld, row %d, scene %d%s\n", what, FrameSeconds(),
                 static_cast<long long>(appState.frameNumber), static_cast<int>(sequencer.currentRow), CurrentSceneType(),
                 playback.paused ? ", paused" : "");
}

// A run without a fixed step: the clock steps and the music is held while frames are
// played ahead or the show stands paused, and both run freely otherwise.
void HoldClock(bool fromZero) {
    if (CurrentSettings().fixedFps > 0 || playback.stepped) return;
    StepFrameClock(kSteppedFps, fromZero);
    MusicHold(fromZero);
    playback.stepped = true;
}

void ReleaseClock() {
    if (!playback.stepped || playback.paused || playback.seeking) return;
    RunFrameClockFreely();
    MusicPlayOn();
    playback.stepped = false;
}

void StartSeeking(double time, int row) {
    playback.seeking = true;
    playback.targetTime = time;
    playback.targetRow = row;
    playback.seekStartCounter = playback.lastProgressCounter = PlatformPerformanceCounter();
    HoldClock(false);
}

void FinishSeeking() {
    playback.seeking = false;
    std::fprintf(stderr, "driftmark: reached %.2f s (frame %lld) in %.1f s of playing ahead\n",
                 NextFrameTime(), static_cast<long long>(appState.frameNumber + 1),
                 SecondsSince(playback.seekStartCounter));
    if (playback.paused) playback.showOne = true;
    // The target frame still runs on the stepped clock, so it has the target's time;
    // real time goes on from there.
    playback.releaseAfterFrame = true;
}

void ShowSeekProgress() {
    if (SecondsSince(playback.lastProgressCounter) < kProgressInterval) return;
    playback.lastProgressCounter = PlatformPerformanceCounter();
    if (playback.targetRow >= 0)
        std::fprintf(stderr, "driftmark: playing ahead to row %d: %.2f s\n", playback.targetRow, FrameSeconds());
    else
        std::fprintf(stderr, "driftmark: playing ahead: %.2f of %.2f s\n", FrameSeconds(), playback.targetTime);
}

bool NextFrameHidden() {
    if (!playback.seeking) return false;
    if (playback.targetRow >= 0) return sequencer.currentRow < playback.targetRow;
    return !AtOrAfter(NextFrameTime(), playback.targetTime);
}

void SetDrawingOff(bool off) {
    if (playback.useDiscard) {
        if (off) glEnable(GL_RASTERIZER_DISCARD);
        else glDisable(GL_RASTERIZER_DISCARD);
        return;
    }
    // Set outside the frame's attribute push, so the frame's pop keeps it.
    if (off) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

bool DriverHasRasterizerDiscard() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::atoi(version) >= 3;
}

void Start() {
    playback.started = true;
    playback.useDiscard = DriverHasRasterizerDiscard();
    playback.paused = runOptions.dev && runOptions.startPaused;
    playback.showOne = playback.paused;
    if (runOptions.fromSeconds > 0) {
        // A replay from the start at the stepped clock, as a fixed-step run has it.
        HoldClock(true);
        StartSeeking(runOptions.fromSeconds, -1);
    }
}

// Seeking ahead plays on; seeking back starts the program again at the target.
void SeekTo(double seconds) {
    seconds = std::max(seconds, 0.0);
    if (AtOrAfter(seconds, NextFrameTime())) {
        StartSeeking(seconds, -1);
        return;
    }
    std::fprintf(stderr, "dev: back to %.2f s: replaying from the start\n", seconds);
    RelaunchFrom(seconds, playback.paused);
}

void TogglePause() {
    playback.paused = !playback.paused;
    playback.showOne = false;
    if (playback.paused)
        HoldClock(false);
    else
        ReleaseClock();
    ReportState(playback.paused ? "paused" : "playing");
}

void CountHudFrame() {
    if (playback.hudCounter == 0) playback.hudCounter = PlatformPerformanceCounter();
    ++playback.hudFrames;
    double elapsed = SecondsSince(playback.hudCounter);
    if (elapsed < 1.0) return;
    playback.hudFps = playback.hudFrames / elapsed;
    playback.hudFrames = 0;
    playback.hudCounter = PlatformPerformanceCounter();
}

}  // namespace

bool PlaybackWantsFrame() {
    return !playback.started || !playback.paused || playback.seeking || playback.showOne;
}

bool BeginPlaybackFrame() {
    if (!playback.started) Start();
    if (playback.seeking && !NextFrameHidden()) FinishSeeking();
    if (!playback.seeking) return false;
    ShowSeekProgress();
    SetDrawingOff(true);
    return true;
}

bool PlaybackRangeEnded() {
    return runOptions.toSeconds >= 0 && AtOrAfter(FrameSeconds(), runOptions.toSeconds);
}

void EndPlaybackFrame(bool hidden) {
    if (sequencer.currentRow != playback.lastRow && sequencer.currentRow >= 0 && sequencer.currentRow < kSequenceRows) {
        playback.rowStart[sequencer.currentRow] = FrameSeconds();
        playback.lastRow = sequencer.currentRow;
    }
    if (hidden) {
        SetDrawingOff(false);
        if (CaptureActive()) CaptureHiddenFrame();
        return;
    }
    if (playback.releaseAfterFrame) {
        playback.releaseAfterFrame = false;
        ReleaseClock();
    }
    if (playback.paused && playback.showOne) {
        playback.showOne = false;
        ReportState("showing");
    }
}

void DrawPlaybackHud() {
    if (!runOptions.dev) return;
    CountHudFrame();
    char line[160];
    char rate[32] = "-- fps";   // until a second has been measured
    if (playback.hudFps > 0) std::snprintf(rate, sizeof rate, "%.1f fps", playback.hudFps);
    std::snprintf(line, sizeof line, "%.2f s  frame %lld  row %d  scene %d  %s%s", FrameSeconds(),
                  static_cast<long long>(appState.frameNumber), static_cast<int>(sequencer.currentRow), CurrentSceneType(),
                  rate, playback.paused ? "  paused" : "");
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 0.6f, 1.0f);
    fpsFont.Begin();
    // Top left, one unit below the top edge, like the FPS counter on the right.
    GlfFont::DrawString(line, -34.0f, -25.0f, -26.0f);
    GlfFont::End();
    glPopMatrix();
    glPopAttrib();
}

bool PlaybackChar(int character) {
    if (!runOptions.dev) return false;
    if (character == ' ') {
        TogglePause();
        return true;
    }
    if (character == '.') {
        if (playback.paused && !playback.seeking) playback.showOne = true;
        return true;
    }
    return false;
}

bool PlaybackKey(int key) {
    if (!runOptions.dev || !playback.started) return false;
    switch (key) {
        case kKeyLeft:
            SeekTo(FrameSeconds() - kSeekSeconds);
            return true;
        case kKeyRight:
            SeekTo(FrameSeconds() + kSeekSeconds);
            return true;
        case kKeyPageUp: {
            int row = std::max(static_cast<int>(sequencer.currentRow) - 1, 0);
            SeekTo(playback.rowStart[row]);
            return true;
        }
        case kKeyPageDown:
            if (sequencer.currentRow + 1 < kSequenceRows) StartSeeking(0, sequencer.currentRow + 1);
            return true;
        default:
            return false;
    }
}

bool PlaybackSeeking() { return playback.seeking; }

void RestartPlayback() {
    SetDrawingOff(false);   // the last frame may have been played with drawing off
    playback = Playback();
}

}  // namespace driftmark
