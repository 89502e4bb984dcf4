// Global application state: the viewer's options and the shell's own record.
//
// Written by the shell (start-up dialog, command line, frame loop); read everywhere
// else. frameTime is the frame clock of the whole program: nothing but the frame
// clock (core/frame_clock) writes it.
//
// Fixed-step runs: when runOptions.fixedFps > 0, frame number k (appState.frameNumber,
// counted from 0 at the first painted frame) has frameTime = k / fixedFps exactly, and
// nothing in the run depends on the wall clock. Whatever else keeps time in such a run
// (the music position) follows appState.frameTime.
#pragma once

#include "platform/display.h"

#include <cstdint>
#include <string>

namespace driftmark {

struct PlatformWindow;

// Filled by the "start" button (or the command line); read by other modules.
struct StartupOptions {
    int width = 800;
    int height = 600;
    int colorBits = 32;
    int depthBits = 24;
    bool noSound = false;
    bool showFps = false;
};

// What the command line adds to the dialog's options. Written once by main().
struct RunOptions {
    bool autostart = false;     // act as if "start" was pressed; no dialog on screen
    bool windowed = false;      // a normal window instead of full screen
    int fixedFps = 0;           // > 0: every frame advances exactly 1/fixedFps s
    int msaa = 0;               // anti-aliasing samples asked for: 0 (off), 2, 4 or 8
    std::string capturePath;    // non-empty: write every frame there
    std::string stillsDir;      // non-empty: render the scene stills there instead of the show
    std::string dataArchive;    // non-empty: the archive to read instead of the default one
    // Playback range (shell/playback): frames before fromSeconds run with drawing off;
    // the run ends before the first frame at or after toSeconds (< 0: no end of its own).
    double fromSeconds = 0;
    double toSeconds = -1;
    bool dev = false;           // viewing controls: pause, seek, step, HUD
    bool startPaused = false;   // --dev: stop on the first shown frame
    bool pcmAudio = false;      // a .mkv capture keeps the music as 16-bit PCM
    bool showLength = false;    // print the timeline's length and exit
    std::string videoDriver;    // "x11" or "wayland"; empty: SDL's choice (SDL_VIDEODRIVER)
    bool loop = false;          // play the show again from its start until the viewer ends it
    // Preset of the dialog's controls (the viewer may still change them).
    int width = 800;
    int height = 600;
    bool noSound = false;
    bool showFps = false;
};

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

extern StartupOptions startupOptions;
extern RunOptions runOptions;
extern AppState appState;

}  // namespace driftmark
