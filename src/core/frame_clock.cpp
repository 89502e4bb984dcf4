// Frame clock: performance counter or fixed step.
#include "core/frame_clock.h"

#include "platform/system.h"

#include <cmath>

namespace driftmark {

// Holds the one clock record, whose time comes from the first source that applies: the fixed step,
// then the stepped clock, then the performance counter. AdvanceFrameClock and NextFrameTime test
// them in that order.
FrameClockState frameClock;

namespace {

constexpr double kFrameSlack = 1e-6;   // seconds

// Divides by stepFps, so callers check that it is above 0 first. With base frame 100 at 2.0 s and
// 50 fps, frame 125 reads 2.5 s.
double SteppedTime(int64_t frame) {
    return frameClock.stepBaseTime + static_cast<double>(frame - frameClock.stepBaseFrame) / frameClock.stepFps;
}

}  // namespace

void StartFrameClock(int fixedFps) {
    frameClock.fixedStep = fixedFps > 0 ? fixedFps : 0;
    frameClock.stepFps = 0;
    frameClock.counterFrequency = PlatformPerformanceFrequency();
    frameClock.startCounter = PlatformPerformanceCounter();
    frameClock.frameCounter = frameClock.startCounter;
    // One before the first frame, since AdvanceFrameClock increments before it computes the time.
    frameClock.frameNumber = -1;
    frameClock.frameTime = 0.0f;
}

void AdvanceFrameClock() {
    ++frameClock.frameNumber;
    if (frameClock.fixedStep > 0) {
        // Computed from the frame number, never accumulated: no drift over a long run.
        frameClock.frameTime = static_cast<float>(static_cast<double>(frameClock.frameNumber) /
                                                frameClock.fixedStep);
        return;
    }
    if (frameClock.stepFps > 0) {
        frameClock.frameTime = static_cast<float>(SteppedTime(frameClock.frameNumber));
        return;
    }
    frameClock.frameCounter = PlatformPerformanceCounter();
    frameClock.frameTime = static_cast<float>(
        static_cast<double>(frameClock.frameCounter - frameClock.startCounter) /
        static_cast<double>(frameClock.counterFrequency));
}

void StepFrameClock(int fps, bool fromZero) {
    if (frameClock.fixedStep > 0 || fps <= 0) return;
    frameClock.stepFps = fps;
    // From zero, the base is the coming frame, so the next advance reads 0; otherwise the current
    // frame keeps its time and the next adds 1 / fps.
    frameClock.stepBaseFrame = fromZero ? frameClock.frameNumber + 1 : frameClock.frameNumber;
    frameClock.stepBaseTime = fromZero ? 0.0 : frameClock.frameTime;
}

void RunFrameClockFreely() {
    if (frameClock.fixedStep > 0 || frameClock.stepFps == 0) return;
    frameClock.stepFps = 0;
    frameClock.frameCounter = PlatformPerformanceCounter();
    // Moves the start back by the time already shown, so the counter resumes without a jump: at
    // 2.5 s and 1000 counts a second, 2500 counts before now.
    frameClock.startCounter = frameClock.frameCounter -
        static_cast<int64_t>(static_cast<double>(frameClock.frameTime) * frameClock.counterFrequency);
}

int FrameClockFixedFps() { return frameClock.fixedStep; }

double CurrentFrameTime() {
    if (frameClock.fixedStep > 0) return static_cast<double>(frameClock.frameNumber) / frameClock.fixedStep;
    return frameClock.frameTime;
}

double NextFrameTime() {
    if (frameClock.fixedStep > 0)
        return static_cast<double>(frameClock.frameNumber + 1) / frameClock.fixedStep;
    if (frameClock.stepFps > 0) return SteppedTime(frameClock.frameNumber + 1);
    return frameClock.frameTime;
}

bool AtOrAfter(double frameSeconds, double seconds) { return frameSeconds >= seconds - kFrameSlack; }

int64_t FrameAtOrAfter(double seconds, int fps) {
    if (fps <= 0 || seconds <= 0) return 0;
    // The slack is in seconds, so it is scaled to frames: 0.3333337 s at 60 fps is 20.000022
    // frames, less 0.00006, which rounds up to 20 rather than 21.
    return static_cast<int64_t>(std::ceil(seconds * fps - kFrameSlack * fps));
}

}  // namespace driftmark
