// Global application state: the viewer's options and the shell's own record.
//
// Written by the shell (start-up dialog, command line, frame loop); read everywhere
// else. frameTime is the frame clock of the whole program: nothing but the frame loop
// writes it.
#pragma once

#include <cstdint>
#include <string>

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

// What the command line adds to the dialog's options.
struct RunOptions {
    bool autostart = false;     // act as if "start" was pressed
    bool windowed = false;      // a normal window instead of full screen
    int fixedFps = 0;           // > 0: every frame advances exactly 1/fixedFps s
    std::string capturePath;    // non-empty: write every frame there
};

struct AppState {
    PlatformWindow* dialogWindow = nullptr;
    PlatformWindow* mainWindow = nullptr;
    bool renderingEnabled = false;
    bool loadingActive = false;
    bool resourcesLoaded = false;
    int64_t counterFrequency = 1;
    int64_t startCounter = 0;
    int64_t frameCounter = 0;
    float frameTime = 0.0f;      // seconds since "start", loading included
};

extern StartupOptions startupOptions;
extern RunOptions runOptions;
extern AppState appState;
