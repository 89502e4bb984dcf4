// Playback range, drawing off for frames played ahead, and the viewing controls.
#include "shell/playback.h"

#include "capture/capture.h"
#include "core/frame_clock.h"   // NextFrameTime, AtOrAfter
#include "core/log.h"           // FatalError
#include "core/settings.h"
#include "graphics/render/driver.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"
#include "platform/events.h"   // PlatformKey
#include "platform/system.h"
#include "shell/relaunch.h"
#include "timeline/fps_counter.h"
#include "timeline/sequencer.h"   // ScriptRowCount, DescribeRow
#include "timeline/show_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace driftmark {

namespace {

constexpr double kSeekSeconds = 5.0;        // Left / Right
constexpr double kProgressInterval = 2.0;   // seconds between "playing ahead" lines

struct Playback {
    bool started = false;
    bool showOne = false;        // paused: show one more frame ('.', or a seek's target)
    bool useDiscard = true;      // the driver can discard primitives; else a zero scissor
    // When the seek under way began, and when it last reported progress.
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

void ReportState(const char* what) {
    std::fprintf(stderr, "dev: %s at %.2f s, frame %lld, row %d, scene %d%s\n", what, ShowSeconds(),
                 static_cast<long long>(frameClock.frameNumber), ShowRow(), CurrentSceneType(),
                 ShowPaused() ? ", paused" : "");
}

// A seek has begun on the show clock: its progress lines start counting.
void NoteSeekStarted() {
    // Setting both counters together puts the first progress line a full kProgressInterval after
    // the seek began.
    playback.seekStartCounter = playback.lastProgressCounter = PlatformPerformanceCounter();
}

void ReportSeekDone() {
    std::fprintf(stderr, "driftmark: reached %.2f s (frame %lld) in %.1f s of playing ahead\n",
                 NextFrameTime(), static_cast<long long>(frameClock.frameNumber + 1),
                 SecondsSince(playback.seekStartCounter));
    if (ShowPaused()) playback.showOne = true;
}

void ShowSeekProgress() {
    if (SecondsSince(playback.lastProgressCounter) < kProgressInterval) return;
    playback.lastProgressCounter = PlatformPerformanceCounter();
    if (ShowSeekTargetRow() >= 0)
        // Counted from 1, as --row and the script's warnings count.
        std::fprintf(stderr, "driftmark: playing ahead to row %d: %.2f s\n", ShowSeekTargetRow() + 1, ShowSeconds());
    else
        std::fprintf(stderr, "driftmark: playing ahead: %.2f of %.2f s\n", ShowSeconds(), ShowSeekTargetSeconds());
}

void SetDrawingOff(bool off) {
    if (playback.useDiscard) {
        render::SetEnabled(render::Feature::RasterizerDiscard, off);
        return;
    }
    // Set outside the frame's attribute push, so the frame's pop keeps it.
    if (off) {
        render::Enable(render::Feature::ScissorTest);
        render::SetScissor(render::Rect{0, 0, 0, 0});
    } else {
        render::Disable(render::Feature::ScissorTest);
    }
}

bool DriverHasRasterizerDiscard() {
    return render::DriverMajorVersion() >= 3;
}

// --row names a row of the script, which is read by the first frame: one past its
// last row ends the run before anything plays.
void CheckStartRow(int row) {
    const int rows = ScriptRowCount();
    if (row <= rows) return;
    const std::string message = "--row " + std::to_string(row) + ": the script has " +
                                (rows == 0 ? std::string("no rows before its end row")
                                           : std::to_string(rows) + " rows before its end row (use 1 to " +
                                                 std::to_string(rows) + ")");
    FatalError("%s", message.c_str());
}

void Start() {
    playback.started = true;
    playback.useDiscard = DriverHasRasterizerDiscard();
    const Settings& settings = CurrentSettings();
    const bool paused = settings.dev && settings.startPaused;
    playback.showOne = paused;
    if (settings.startRow > 0) {
        CheckStartRow(settings.startRow);
        StartShowClockAtRow(settings.fixedFps, settings.startRow - 1, paused);
    } else {
        StartShowClock(settings.fixedFps, settings.fromSeconds, paused);
    }
    if (ShowSeeking()) NoteSeekStarted();
}

// Seeking ahead plays on; seeking back starts the program again at the target.
void SeekTo(double seconds) {
    // Left at 3 s asks for -2 s and lands on 0.
    seconds = std::max(seconds, 0.0);
    if (SeekShow(seconds)) {
        NoteSeekStarted();
        return;
    }
    std::fprintf(stderr, "dev: back to %.2f s: replaying from the start\n", seconds);
    // The pause state goes along, so a paused viewer is still paused after the replay.
    RelaunchFrom(seconds, ShowPaused());
}

void SeekToNextRow() {
    if (SeekShowToRow(ShowRow() + 1)) NoteSeekStarted();
}

void TogglePause() {
    // Drops a step still pending, which would otherwise let one more frame through after pausing.
    playback.showOne = false;
    if (ShowPaused())
        ResumeShow();
    else
        PauseShow();
    ReportState(ShowPaused() ? "paused" : "playing");
}

// Averages over at least one second: 61 frames in 1.02 s read 59.8 fps. Only shown frames get
// here, so playing ahead does not count.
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

// The first frame must pass even for a paused start, because painting it is what runs Start. A
// seek under way also plays on while paused.
bool PlaybackWantsFrame() {
    return !playback.started || !ShowPaused() || ShowSeeking() || playback.showOne;
}

bool BeginPlaybackFrame() {
    if (!playback.started) Start();
    if (ShowSeekDone()) ReportSeekDone();
    if (!ShowSeeking()) return false;
    ShowSeekProgress();
    SetDrawingOff(true);
    return true;
}

bool PlaybackRangeEnded() {
    // With --fixed-fps 25 and --to 10, frame 249 (9.96 s) is the last one played and frame 250
    // ends the run.
    return CurrentSettings().toSeconds >= 0 && AtOrAfter(ShowSeconds(), CurrentSettings().toSeconds);
}

void EndPlaybackFrame(bool hidden) {
    EndShowFrame(!hidden);
    if (hidden) {
        // Drawing is switched back on after each hidden frame; the next BeginPlaybackFrame decides
        // afresh.
        SetDrawingOff(false);
        if (CaptureActive()) CaptureHiddenFrame();
        return;
    }
    // Only a shown frame uses up the step; hidden frames returned above and leave it pending.
    if (ShowPaused() && playback.showOne) {
        playback.showOne = false;
        ReportState("showing");
    }
}

void DrawPlaybackHud() {
    if (!CurrentSettings().dev) return;
    CountHudFrame();
    char line[160];
    char rate[32] = "-- fps";   // until a second has been measured
    if (playback.hudFps > 0) std::snprintf(rate, sizeof rate, "%.1f fps", playback.hudFps);
    std::snprintf(line, sizeof line, "%.2f s  frame %lld  %s  %s%s", ShowSeconds(),
                  static_cast<long long>(frameClock.frameNumber), DescribeRow(ShowRow()).c_str(), rate,
                  ShowPaused() ? "  paused" : "");
    render::PushState();
    render::SelectMatrix(render::MatrixStack::ModelView);
    render::PushMatrix();
    render::LoadIdentity();
    render::Disable(render::Feature::Lighting);
    render::Disable(render::Feature::DepthTest);
    render::Enable(render::Feature::Texture2D);
    render::Enable(render::Feature::Blend);
    render::SetBlendFunc({render::BlendFactor::SrcAlpha, render::BlendFactor::OneMinusSrcAlpha});
    render::Color(1.0f, 1.0f, 0.6f, 1.0f);
    FpsFont().Begin();
    // Top left, one unit below the top edge, like the FPS counter on the right.
    GlfFont::DrawString(line, -34.0f, -25.0f, -26.0f);
    GlfFont::End();
    render::PopMatrix();
    render::PopState();
}

bool PlaybackChar(int character) {
    if (!CurrentSettings().dev) return false;
    if (character == ' ') {
        TogglePause();
        return true;
    }
    if (character == '.') {
        // While playing or seeking the key changes nothing, but it still counts as handled.
        if (ShowPaused() && !ShowSeeking()) playback.showOne = true;
        return true;
    }
    return false;
}

bool PlaybackKey(int key) {
    // Keys before the first frame are ignored: the show clock has not been started yet.
    if (!CurrentSettings().dev || !playback.started) return false;
    switch (key) {
        case kKeyLeft:
            SeekTo(ShowSeconds() - kSeekSeconds);
            return true;
        case kKeyRight:
            SeekTo(ShowSeconds() + kSeekSeconds);
            return true;
        case kKeyPageUp:
            // From row 5 this goes to the start of row 4; from row 0 it replays row 0.
            SeekTo(RowStartSeconds(std::max(ShowRow() - 1, 0)));
            return true;
        case kKeyPageDown:
            SeekToNextRow();
            return true;
        default:
            return false;
    }
}

bool PlaybackSeeking() { return ShowSeeking(); }

void RestartPlayback() {
    // Must come before the reset: it reads useDiscard, which the reset sets back to true, and a
    // zero scissor would then stay on.
    SetDrawingOff(false);   // the last frame may have been played with drawing off
    playback = Playback();
    RestartShowClock();
}

}  // namespace driftmark
