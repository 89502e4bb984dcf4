// Frame clock: frameClock.frameTime, seconds since "start" as a 32-bit float, the
// clock of the whole program.
//
// Two sources behind one interface. Real time (the default) reads the performance
// counter: frameTime = (frameCounter - startCounter) / counterFrequency, loading time
// included. Fixed step (started with fixedFps = N > 0) ignores the wall clock: frame k
// (frameClock.frameNumber, counted from 0 at the first painted frame) has frameTime =
// k / N exactly, so a run is frame-exact and repeatable. Anything that must stay in
// step with the picture in a fixed-step run (the music position) reads
// frameClock.frameTime rather than a clock of its own.
#pragma once

#include <cstdint>

namespace driftmark {

// The clock's state, one record that only this module writes; read anywhere as
// `frameClock.frameTime`, `frameClock.frameNumber`.
struct FrameClockState {
    int64_t frameNumber = -1;    // the current frame, 0 for the first; -1 before it
    float frameTime = 0.0f;      // seconds since "start", loading included
    // The performance counter: its rate, and its readings at "start" and this frame.
    int64_t counterFrequency = 1;
    int64_t startCounter = 0;
    int64_t frameCounter = 0;
    int fixedStep = 0;  // frames a second of a fixed-step run; 0 for the performance counter
    // The stepped clock: 0 runs on the performance counter (or the fixed step).
    int stepFps = 0;
    int64_t stepBaseFrame = 0;
    double stepBaseTime = 0;
};
extern FrameClockState frameClock;

// "start" was pressed: the clock begins at zero, on the performance counter, or at a
// fixed step of `fixedFps` frames a second when that is above 0.
void StartFrameClock(int fixedFps);

// The fixed step the clock was started with; 0 on the performance counter.
int FrameClockFixedFps();

// A frame begins: advances frameClock.frameNumber and sets frameClock.frameTime.
void AdvanceFrameClock();

// Stepped clock, for frames played ahead (drawing off) or stepped while paused in a
// run without a fixed step: from the current frame on, frame k has frameTime =
// (time of the current frame) + (k - current) / fps. fromZero (before the first
// frame): frame k reads k / fps, as in a fixed-step run at fps. A fixed-step run keeps its own step; fps 0 changes nothing.
void StepFrameClock(int fps, bool fromZero);

// Back to the performance counter, going on from the current frameTime.
void RunFrameClockFreely();

// The current frame's time in seconds: frameTime, but exact for a fixed step (the
// float frameTime is not).
double CurrentFrameTime();

// frameTime the next frame will have, in seconds; for the performance counter, the
// current one.
double NextFrameTime();

// A frame at `frameSeconds` counts as at or after `seconds` (a microsecond of slack,
// so times given in decimals land on the frame they name).
bool AtOrAfter(double frameSeconds, double seconds);

// The first frame at or after `seconds` at a fixed step of fps.
int64_t FrameAtOrAfter(double seconds, int fps);

}  // namespace driftmark
