// Frame clock: performance counter or fixed step.
#include "core/frame_clock.h"

#include "core/app_state.h"
#include "platform/system.h"

#include <cmath>

namespace driftmark {

namespace {

constexpr double kFrameSlack = 1e-6;   // seconds

// The clock's own state, one record (the frame's number and time it writes into the
// shell's record, which every layer reads).
struct FrameClockState {
    int fixedStep = 0;  // frames a second of a fixed-step run; 0 for the performance counter
    // The stepped clock: 0 runs on the performance counter (or the fixed step).
    int stepFps = 0;
    int64_t stepBaseFrame = 0;
    double stepBaseTime = 0;
};
FrameClockState frameClock;

double SteppedTime(int64_t frame) {
    return frameClock.stepBaseTime + static_cast<double>(frame - frameClock.stepBaseFrame) / frameClock.stepFps;
}

}  // namespace

void StartFrameClock(int fixedFps) {
    frameClock.fixedStep = fixedFps > 0 ? fixedFps : 0;
    frameClock.stepFps = 0;
    appState.counterFrequency = PlatformPerformanceFrequency();
    appState.startCounter = PlatformPerformanceCounter();
    appState.frameCounter = appState.startCounter;
    appState.frameNumber = -1;
    appState.frameTime = 0.0f;
}

void AdvanceFrameClock() {
    ++appState.frameNumber;
    if (frameClock.fixedStep > 0) {
        // Computed from the frame number, never accumulated: no drift over a long run.
        appState.frameTime = static_cast<float>(static_cast<double>(appState.frameNumber) /
                                                frameClock.fixedStep);
        return;
    }
    if (frameClock.stepFps > 0) {
        appState.frameTime = static_cast<float>(SteppedTime(appState.frameNumber));
        return;
    }
    appState.frameCounter = PlatformPerformanceCounter();
    appState.frameTime = static_cast<float>(
        static_cast<double>(appState.frameCounter - appState.startCounter) /
        static_cast<double>(appState.counterFrequency));
}

void StepFrameClock(int fps, bool fromZero) {
    if (frameClock.fixedStep > 0 || fps <= 0) return;
    frameClock.stepFps = fps;
    frameClock.stepBaseFrame = fromZero ? appState.frameNumber + 1 : appState.frameNumber;
    frameClock.stepBaseTime = fromZero ? 0.0 : appState.frameTime;
}

void RunFrameClockFreely() {
    if (frameClock.fixedStep > 0 || frameClock.stepFps == 0) return;
    frameClock.stepFps = 0;
    appState.frameCounter = PlatformPerformanceCounter();
    appState.startCounter = appState.frameCounter -
        static_cast<int64_t>(static_cast<double>(appState.frameTime) * appState.counterFrequency);
}

int FrameClockFixedFps() { return frameClock.fixedStep; }

double CurrentFrameTime() {
    if (frameClock.fixedStep > 0) return static_cast<double>(appState.frameNumber) / frameClock.fixedStep;
    return appState.frameTime;
}

double NextFrameTime() {
    if (frameClock.fixedStep > 0)
        return static_cast<double>(appState.frameNumber + 1) / frameClock.fixedStep;
    if (frameClock.stepFps > 0) return SteppedTime(appState.frameNumber + 1);
    return appState.frameTime;
}

bool AtOrAfter(double frameSeconds, double seconds) { return frameSeconds >= seconds - kFrameSlack; }

int64_t FrameAtOrAfter(double seconds, int fps) {
    if (fps <= 0 || seconds <= 0) return 0;
    return static_cast<int64_t>(std::ceil(seconds * fps - kFrameSlack * fps));
}

}  // namespace driftmark
