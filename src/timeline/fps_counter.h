// FPS counter: the frames-per-second figure in the top right corner, drawn with the
// texture font "./data/font/terminal.glf"; green above 25 fps, red at or below.
#pragma once

#include "timeline/glf_font.h"

// Counter state, written only by InitFonts and DrawFpsCounter.
extern GlfFont fpsFont;
extern char fpsText[256];    // "FPS:%.1f", empty until the first refresh
extern float fps;            // the last refreshed rate
extern int frameCount;       // frames since the last refresh
extern float lastFpsTime;    // frameTime of the last refresh
extern bool fpsTimeStarted;  // lastFpsTime holds the first call's time

// Creates a texture name and loads the counter's font into fpsFont.
void InitFonts();

// Counts one frame at `time` (frameTime), refreshes the text when more than one second
// has passed since the last refresh, draws it; returns the current rate.
float DrawFpsCounter(float time);
