// What lanternfall draws over or behind a whole picture: a sky of two bands meeting at
// a horizon, a sprinkle of stars, a haze along the horizon, and the dip to and from
// black at a row's ends.
#pragma once

#include "core/scene_time.h"
#include "timeline/show.h"

namespace driftmark {

namespace lanternfall {

struct Rgb {
    float r, g, b;
    Rgb operator*(float f) const { return {r * f, g * f, b * f}; }
};

// Above the horizon (at screen height `horizon`, -1 bottom .. 1 top) from `top` down
// to `glow`; below it from `water` at the horizon to `deep` at the bottom. Drawn first,
// with no depth.
void DrawGradientSky(Rgb top, Rgb glow, Rgb water, Rgb deep, float horizon);

// Small points over the upper sky, twinkling, at `brightness` (0: none), as seen by an
// eye turned `yawDegrees` about the vertical (they lie far away: only turning moves them).
void DrawStars(float seconds, float brightness, float horizon, float yawDegrees = 0);

// A soft band of light added along the horizon: `colour` level across the line, fading
// to nothing a little above and below it (nothing is drawn for black).
void DrawHorizonHaze(Rgb colour, float horizon);

// The black that a row fades up from over its first `inMs` and down into over its
// last `outMs` (the row's first parameter, from the script).
void DrawRowFades(const SceneRow& row, float elapsedMs, float inMs);

}  // namespace lanternfall

}  // namespace driftmark
