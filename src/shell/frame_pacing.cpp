// Frame pacing with one sync object per frame.
#include "shell/frame_pacing.h"

#include "platform/window.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace driftmark {

namespace {

// The looked flag tells "not looked up yet" from "looked up and absent", so a driver without sync
// objects is asked only once per context.
struct SyncCalls {
    bool looked = false;
    PFNGLFENCESYNCPROC fence = nullptr;
    PFNGLCLIENTWAITSYNCPROC wait = nullptr;
    PFNGLDELETESYNCPROC remove = nullptr;
};

SyncCalls calls;
GLsync previous = nullptr;

// Waits in slices so a driver that ignores the timeout cannot hang the loop forever.
constexpr GLuint64 kWaitSliceNs = 1000000000ull;

void LookUpSyncCalls() {
    calls.looked = true;
    calls.fence = reinterpret_cast<PFNGLFENCESYNCPROC>(PlatformGetProcAddress("glFenceSync"));
    calls.wait = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(PlatformGetProcAddress("glClientWaitSync"));
    calls.remove = reinterpret_cast<PFNGLDELETESYNCPROC>(PlatformGetProcAddress("glDeleteSync"));
    // One missing entry point rules out all three, so EndFrameInFlight need only test fence.
    if (!calls.fence || !calls.wait || !calls.remove) calls.fence = nullptr;
}

}  // namespace

void EndFrameInFlight() {
    if (!calls.looked) LookUpSyncCalls();
    if (!calls.fence) {
        glFinish();
        return;
    }
    GLsync current = calls.fence(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (previous) {
        GLenum result;
        do {
            // The flush bit submits pending commands, without which the fence might never signal.
            // Only a timeout repeats the wait; GL_WAIT_FAILED leaves the loop too.
            result = calls.wait(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitSliceNs);
        } while (result == GL_TIMEOUT_EXPIRED);
        calls.remove(previous);
    }
    previous = current;
    // Without a fence the next call has nothing to wait for, so this frame is finished here.
    if (!current) glFinish();
}

void ResetFramePacing() {
    previous = nullptr;
    calls = SyncCalls();
}

}  // namespace driftmark
