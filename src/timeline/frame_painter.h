// The frame painter: one frame drawn the way the show draws every frame, shared by the
// show's loop, the capture (which reads the show's frames back) and the stills pass.
// The colour and depth buffers are cleared first, and the matrix and the render
// state are saved around the drawing, so nothing a scene sets leaks into the next one.
#pragma once

#include <functional>

namespace driftmark {

// Clears, saves the state, runs draw, restores the state; returns what draw returned
// (for the timeline: true once its end row has been reached).
bool PaintFrame(const std::function<bool()>& draw);

}  // namespace driftmark
