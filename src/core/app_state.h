// Global application state: the shell's own record (windows, loading). The viewer's
// choices are the run's settings (core/settings); the frame's number and time are the
// frame clock's (core/frame_clock).
//
// Written by the shell (start-up dialog, main window, frame loop); read everywhere
// else.
#pragma once

#include "platform/display.h"

#include <cstdint>

namespace driftmark {

struct PlatformWindow;

// The shell's record. Written by the shell only (start-up dialog, main window, and the
// relaunch that hands the window over).
struct AppState {
    PlatformWindow* dialogWindow = nullptr;
    PlatformWindow* mainWindow = nullptr;
    DisplayMode displayMode;          // the mode found for the chosen resolution
    bool displayModeFound = false;    // false: full screen keeps the desktop mode
    bool renderingEnabled = false;
    bool loadingActive = false;
    bool resourcesLoaded = false;
    bool endSequenceDone = false;     // the end sequence runs once
};

extern AppState appState;

}  // namespace driftmark
