// The scene table: which routines run a timeline row of each scene type. The one
// place a new scene type is entered (besides its own module and scenes.h).
#pragma once

#include "core/scene_time.h"

namespace driftmark {

constexpr int kSceneTypes = 11;

// Scene routines by type: sceneTable[N] holds InitSceneN and RenderSceneN (index 0 is
// unused). Filled at start-up; tests may put probes in it. Init runs on the first frame
// of a row, before that frame's render; render draws the frame at the time it is given.
struct SceneRoutines {
    void (*init)();
    void (*render)(const SceneTime& time);
    void (*rewind)() = nullptr;   // RewindSceneN: its animation state back to the start
};
extern SceneRoutines sceneTable[kSceneTypes + 1];

// Every scene's rewind, and the cameras' shared path time back to 0: the show can play
// again from its start (--loop) and look as it did the first time. A row that runs a
// scene type a second time in one show does not rewind it: its poem has been told.
void RewindScenes();

}  // namespace driftmark
