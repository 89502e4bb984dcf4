// Frame clock: appState.frameTime, seconds since "start" as a 32-bit float.
//
// Two sources behind one interface. Real time (the default) reads the performance
// counter: frameTime = (frameCounter - startCounter) / counterFrequency, loading time
// included. Fixed step (runOptions.fixedFps = N > 0) ignores the wall clock: frame k
// (appState.frameNumber) has frameTime = k / N, so a run is frame-exact and
// repeatable. Anything that must stay in step with the picture in a fixed-step run
// (the music position) reads appState.frameTime rather than a clock of its own.
#pragma once

// "start" was pressed: the clock begins at zero.
void StartFrameClock();

// A frame begins: advances appState.frameNumber and sets appState.frameTime.
void AdvanceFrameClock();
