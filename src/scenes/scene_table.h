// The scene table: which routines run a timeline row of each scene type. The one
// place a new scene type is entered (besides its own module and scenes.h).
#pragma once

#include "core/scene_time.h"

constexpr int kSceneTypes = 11;

// Scene routines by type: sceneTable[N] holds InitSceneN and RenderSceneN (index 0 is
// unused). Filled at start-up; tests may put probes in it. Init runs on the first frame
// of a row, before that frame's render; render draws the frame at the time it is given.
struct SceneRoutines {
    void (*init)();
    void (*render)(const SceneTime& time);
};
extern SceneRoutines sceneTable[kSceneTypes + 1];

// What the scenes share goes back to the start (the cameras' path time), so the show
// can play again from its start (--loop) and look as it did the first time; each scene's
// own state starts afresh in its init.
void RewindScenes();
