// Frame pacing: at most one frame in flight behind the one being drawn.
//
// A driver that renders on the CPU (Mesa llvmpipe) queues frames without limit when
// nothing waits for them, as under the offscreen video driver: memory then grows and
// the next read-back of the frame buffer waits for the whole queue. After each swap
// the frame loop fences the frame and waits for the fence of the frame before it, so
// drawing frame k + 1 still overlaps the rasterising of frame k.
#pragma once

namespace driftmark {

// After the swap of each frame, with the show's context current. Uses the driver's
// fences and waits for the whole frame where it has none.
void EndFrameInFlight();

// A new context: forgets the fence of the old one (never waited on or deleted).
void ResetFramePacing();

}  // namespace driftmark
