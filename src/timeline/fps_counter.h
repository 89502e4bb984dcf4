// FPS counter: the frames-per-second figure in the top right corner, drawn with the
// texture font "./data/font/terminal.glf"; green above 25 fps, red at or below.
#pragma once

#include "timeline/glf_font.h"

namespace driftmark {

// The counter's font, loaded by InitFonts (the viewer's HUD line uses it too). A GL
// object, so it stays out of the record below: assigning a fresh record must not drop
// its texture.
GlfFont& FpsFont();

// Counter state, written only by DrawFpsCounter. One record, so `fpsCounter =
// FpsCounterState();` starts counting afresh.
struct FpsCounterState {
    char fpsText[256] = "";      // "FPS:%.1f", empty until the first refresh
    float fps = 0.0f;            // the last refreshed rate
    int frameCount = 0;          // frames since the last refresh
    float lastFpsTime = 0.0f;    // frameTime of the last refresh
    bool fpsTimeStarted = false; // lastFpsTime holds the first call's time
};
extern FpsCounterState fpsCounter;

// Creates a texture name and loads the counter's font (FpsFont).
void InitFonts();

// Counts one frame at `time` (frameTime), refreshes the text when more than one second
// has passed since the last refresh, draws it; returns the current rate.
float DrawFpsCounter(float time);

}  // namespace driftmark
