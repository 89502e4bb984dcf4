// What a screenshot of the show says: where its picture is, whether a scene is drawn,
// whether the FPS counter shows. Shared by the tests against a real X server and a
// real Wayland compositor.
#pragma once

#include "support/x_server.h"

// Rectangle on the screen, origin top left (as screenshots count).
struct Area {
    int x, y, width, height;
};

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
