// What a screenshot of the show says: where its picture is, whether a scene is drawn,
// whether the FPS counter shows. Shared by the tests against a real X server and a
// real Wayland compositor.
#pragma once

#include "support/x_server.h"

#include <string>

// Rectangle on the screen, origin top left (as screenshots count).
struct Area {
    int x, y, width, height;
};

// How long the tests against a real display server wait for each step, in seconds; a
// run takes a few seconds on llvmpipe, at a coarse fixed step (half a second a frame) so
// the dark opening gives way to its first picture after a few frames.
constexpr double kWindowTimeout = 20.0;
constexpr double kPictureTimeout = 30.0;
constexpr double kExitTimeout = 20.0;

// The log ends with these lines.
inline bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Pixels that are not pure black inside the area.
int LitPixels(const Screenshot& shot, Area area);

// The frame overlay's two full-width rails cross the picture at 6 % and 92.5 % of its
// height, from its left edge to its right one, in every frame of the show. Where they
// are seen on the screen tells where the picture is and how it was scaled.
bool RailsSpan(const Screenshot& shot, Area picture);

// A scene is drawn between the rails: more than a line of text is lit. (The opening is
// dark: a faint figure and a line of the poem.)
bool SceneShows(const Screenshot& shot, Area picture);

// Pixels of the FPS counter's colours in the picture's top right corner.
int CounterPixels(const Screenshot& shot, Area picture);
