// Global application state: the shell's own record (windows, loading, the frame
// clock's counters). The viewer's choices are the run's settings (core/settings).
//
// Written by the shell (start-up dialog, main window, frame loop); read everywhere
// else. frameTime is the frame clock of the whole program: nothing but the frame
// clock (core/frame_clock) writes it.
//
// Fixed-step runs: when the frame clock was started at fixedFps > 0, frame number k (appState.frameNumber,
// counted from 0 at the first painted frame) has frameTime = k / fixedFps exactly, and
// nothing in the run depends on the wall clock. Whatever else keeps time in such a run
// (the music position) follows appState.frameTime.
#pragma once

#include "platform/display.h"

#include <cstdint>

namespace driftmark {

struct PlatformWindow;

// The shell's record. Written by the start-up dialog, the main window and the frame
// clock only.
struct AppState {
    PlatformWindow* dialogWindow = nullptr;
    PlatformWindow* mainWindow = nullptr;
    DisplayMode displayMode;          // the mode found for the chosen resolution
    bool displayModeFound = false;    // false: full screen keeps the desktop mode
    bool renderingEnabled = false;
    bool loadingActive = false;
    bool resourcesLoaded = false;
    bool endSequenceDone = false;     // the end sequence runs once
    int64_t counterFrequency = 1;
    int64_t startCounter = 0;
    int64_t frameCounter = 0;
    int64_t frameNumber = -1;         // the current frame, 0 for the first; -1 before it
    float frameTime = 0.0f;           // seconds since "start", loading included
};

extern AppState appState;

}  // namespace driftmark
