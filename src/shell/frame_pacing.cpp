// Frame pacing with one sync object per frame.
#include "shell/frame_pacing.h"

#include "graphics/render/driver.h"

namespace driftmark {

namespace {

// The fence of the frame before.
render::FenceId previous = 0;

}  // namespace

void EndFrameInFlight() {
    const render::FenceId current = render::InsertFence();
    if (!current) {
        // No fences here, or none could be made: wait for the whole frame instead.
        if (previous) render::DeleteFence(previous);
        previous = 0;
        render::Finish();
        return;
    }
    if (previous) {
        render::WaitFence(previous);
        render::DeleteFence(previous);
    }
    previous = current;
}

void ResetFramePacing() {
    previous = 0;
    render::ForgetFenceCalls();
}

}  // namespace driftmark
