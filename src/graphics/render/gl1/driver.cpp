// gl1 back end: the driver's own strings.
#include "graphics/render/driver.h"

#include "graphics/render/gl1/gl_names.h"
#include "platform/window.h"

#include <cstdlib>

namespace driftmark::render {

namespace {
std::string DriverString(GLenum name) {
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString gives null without a current context, and a std::string must not be built from
    // null.
    return text ? text : "";
}
}  // namespace

std::string DriverVersion() { return DriverString(GL_VERSION); }
std::string DriverExtensions() { return DriverString(GL_EXTENSIONS); }

int DriverMajorVersion() {
    const std::string version = DriverVersion();
    // atoi stops at the first character that is not a digit, so "4.5 (Compatibility Profile)"
    // gives 4; text that starts with a letter gives 0.
    return version.empty() ? 0 : std::atoi(version.c_str());
}

void Finish() { glFinish(); }
void Flush() { glFlush(); }

namespace {

// Sync objects are GL 3.2 (or ARB_sync): looked up, not linked, so a driver without
// them still runs.
struct SyncCalls {
    // Separate from the pointers, so a lookup that found nothing is not repeated on each call.
    bool looked = false;
    PFNGLFENCESYNCPROC fence = nullptr;
    PFNGLCLIENTWAITSYNCPROC wait = nullptr;
    PFNGLDELETESYNCPROC remove = nullptr;
};
SyncCalls sync;

// Waits in slices so a driver that ignores the timeout cannot hang the caller forever.
constexpr GLuint64 kWaitSliceNs = 1000000000ull;

const SyncCalls& Sync() {
    if (sync.looked) return sync;
    sync.looked = true;
    sync.fence = reinterpret_cast<PFNGLFENCESYNCPROC>(PlatformGetProcAddress("glFenceSync"));
    sync.wait = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(PlatformGetProcAddress("glClientWaitSync"));
    sync.remove = reinterpret_cast<PFNGLDELETESYNCPROC>(PlatformGetProcAddress("glDeleteSync"));
    // All three calls or none: fence alone is what the functions below test before using any of
    // them.
    if (!sync.fence || !sync.wait || !sync.remove) sync.fence = nullptr;
    return sync;
}

// The handle is the GLsync pointer itself, with no table behind it, so a deleted fence must not be
// passed in again.
GLsync SyncOf(FenceId fence) { return reinterpret_cast<GLsync>(fence); }

}  // namespace

FenceId InsertFence() {
    if (!Sync().fence) return 0;
    return reinterpret_cast<FenceId>(Sync().fence(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

void WaitFence(FenceId fence) {
    if (!fence || !Sync().fence) return;
    GLenum result;
    do {
        // The flush bit sends the fence to the driver if it is still queued; otherwise the wait
        // could go on for a signal that never comes. An expired slice starts another, while any
        // other result, GL_WAIT_FAILED included, ends the loop.
        result = Sync().wait(SyncOf(fence), GL_SYNC_FLUSH_COMMANDS_BIT, kWaitSliceNs);
    } while (result == GL_TIMEOUT_EXPIRED);
}

void DeleteFence(FenceId fence) {
    if (fence && Sync().fence) Sync().remove(SyncOf(fence));
}

// Clearing looked as well makes the next Sync() resolve the pointers again.
void ForgetFenceCalls() { sync = SyncCalls(); }

ObjectCounts CountObjects(uint32_t probed) {
    ObjectCounts counts;
    // Name 0 is skipped as GL's reserved name, and a probed of 0 or 1 counts nothing. Meshes are
    // display lists here.
    for (GLuint name = 1; name < probed; ++name) {
        if (glIsTexture(name) == GL_TRUE) ++counts.textures;
        if (glIsList(name) == GL_TRUE) ++counts.meshes;
        if (glIsBuffer(name) == GL_TRUE) ++counts.buffers;
    }
    return counts;
}

}  // namespace driftmark::render
