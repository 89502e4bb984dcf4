// Settings: what the viewer chose (the dialog or its flags) and what the run needs,
// in one record.
//
// The shell builds it once, when "start" is pressed, from the dialog's controls and
// the command line (a capture or the stills pass decides its sizes there); from then
// on it is read-only, a loop of the show included. Whatever can be handed down as an
// argument is; the getter serves the readers the call chain is too long for (the
// frame clock, the music, the loader, the FPS counter). The scenes never read it:
// they ask the screen target for the viewport.
#pragma once

namespace driftmark {

// Width and height in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
};

inline bool operator==(const PixelSize& a, const PixelSize& b) {
    return a.width == b.width && a.height == b.height;
}

struct Settings {
    // The chosen resolution: the size the scenes draw at, and the window's size when
    // windowed (full screen, the display mode's or the desktop's).
    PixelSize picture{800, 600};
    // The size of each frame a capture writes: the picture with black bars around it
    // where the shapes differ. The picture's size outside a capture.
    PixelSize output{800, 600};
    int colorBits = 32;
    int depthBits = 24;
    int fixedFps = 0;         // > 0: every frame advances exactly 1/fixedFps s
    int msaa = 0;             // anti-aliasing samples asked for: 0 (off), 2, 4 or 8
    bool noSound = false;
    bool showFps = false;
    bool windowed = false;    // a normal window instead of full screen
    bool dev = false;         // viewing controls: pause, seek, step, HUD
    bool startPaused = false;
    double fromSeconds = 0;   // the shown range (shell/playback); toSeconds < 0: no end of its own
    double toSeconds = -1;
    int startRow = 0;         // > 0: the timeline row (from 1) the shown frames start at
    bool loop = false;        // play the show again from its start until the viewer ends it
};

// The settings of this run (the defaults before "start").
const Settings& CurrentSettings();

// Fixes the settings of the run: called by "start" (and by tests, to set up a run).
void FreezeSettings(const Settings& settings);

}  // namespace driftmark
