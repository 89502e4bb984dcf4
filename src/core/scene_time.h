// Scene time: what a scene and everything it draws know of the clock.
//
// Made once per frame by the timeline from the frame clock and handed down as an
// argument; nothing below the timeline reads a clock of its own, so the same time
// given twice draws the same frame.
#pragma once

namespace driftmark {

struct SceneTime {
    float now = 0.0f;         // the frame's time: seconds since "start"
    float sceneStart = 0.0f;  // `now` on the first frame of the scene's row

    // Milliseconds into the scene, the time every track and path is keyed in.
    float ElapsedMs() const { return (now - sceneStart) * 1000.0f; }
};

}  // namespace driftmark
