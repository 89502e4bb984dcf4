// What lanternfall draws over or behind a whole picture: a sky of two bands meeting at
// a horizon, a sprinkle of stars, and the dip to and from black at a row's ends.
#pragma once

#include "core/scene_time.h"
#include "timeline/show.h"

namespace driftmark {

namespace lanternfall {

struct Rgb {
    float r, g, b;
};

// Above the horizon (at screen height `horizon`, -1 bottom .. 1 top) from `top` down
// to `glow`; below it from `water` at the horizon to `deep` at the bottom. Drawn first,
// with no depth.
void DrawGradientSky(Rgb top, Rgb glow, Rgb water, Rgb deep, float horizon);

// Small points over the upper sky, twinkling, at `brightness` (0: none).
void DrawStars(float seconds, float brightness, float horizon);

// The black that a row fades up from over its first `inMs` and down into over its
// last `outMs` (the row's first parameter, from the script).
void DrawRowFades(const SceneRow& row, float elapsedMs, float inMs);

}  // namespace lanternfall

}  // namespace driftmark
