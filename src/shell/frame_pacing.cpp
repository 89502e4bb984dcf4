// Frame pacing with one sync object per frame.
#include "shell/frame_pacing.h"

#include "platform/window.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace driftmark {

namespace {

struct SyncCalls {
    bool looked = false;
    PFNGLFENCESYNCPROC fence = nullptr;
    PFNGLCLIENTWAITSYNCPROC wait = nullptr;
    PFNGLDELETESYNCPROC remove = nullptr;
};

// The pacing's state, one record: the fence calls, and the fence of the frame before.
struct FramePacing {
    SyncCalls calls;
    GLsync previous = nullptr;
};
FramePacing pacing;

// Waits in slices so a driver that ignores the timeout cannot hang the loop forever.
constexpr GLuint64 kWaitSliceNs = 1000000000ull;

void LookUpSyncCalls() {
    pacing.calls.looked = true;
    pacing.calls.fence = reinterpret_cast<PFNGLFENCESYNCPROC>(PlatformGetProcAddress("glFenceSync"));
    pacing.calls.wait = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(PlatformGetProcAddress("glClientWaitSync"));
    pacing.calls.remove = reinterpret_cast<PFNGLDELETESYNCPROC>(PlatformGetProcAddress("glDeleteSync"));
    if (!pacing.calls.fence || !pacing.calls.wait || !pacing.calls.remove) pacing.calls.fence = nullptr;
}

}  // namespace

void EndFrameInFlight() {
    if (!pacing.calls.looked) LookUpSyncCalls();
    if (!pacing.calls.fence) {
        glFinish();
        return;
    }
    GLsync current = pacing.calls.fence(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (pacing.previous) {
        GLenum result;
        do {
            result = pacing.calls.wait(pacing.previous, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitSliceNs);
        } while (result == GL_TIMEOUT_EXPIRED);
        pacing.calls.remove(pacing.previous);
    }
    pacing.previous = current;
    if (!current) glFinish();
}

void ResetFramePacing() {
    pacing.previous = nullptr;
    pacing.calls = SyncCalls();
}

}  // namespace driftmark
