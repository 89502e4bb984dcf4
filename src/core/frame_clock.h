// Frame clock: appState.frameTime, seconds since "start" as a 32-bit float.
//
// Two sources behind one interface. Real time (the default) reads the performance
// counter: frameTime = (frameCounter - startCounter) / counterFrequency, loading time
// included. Fixed step (started with fixedFps = N > 0) ignores the wall clock: frame k
// (appState.frameNumber) has frameTime = k / N, so a run is frame-exact and
// repeatable. Anything that must stay in step with the picture in a fixed-step run
// (the music position) reads appState.frameTime rather than a clock of its own.
#pragma once

#include <cstdint>

namespace driftmark {

// "start" was pressed: the clock begins at zero, on the performance counter, or at a
// fixed step of `fixedFps` frames a second when that is above 0.
void StartFrameClock(int fixedFps);

// The fixed step the clock was started with; 0 on the performance counter.
int FrameClockFixedFps();

// A frame begins: advances appState.frameNumber and sets appState.frameTime.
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
