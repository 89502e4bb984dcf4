// Every test binary runs headless unless told otherwise: SDL's offscreen video driver
// (Mesa llvmpipe through EGL) and its dummy audio driver. Compiled into each binary so
// the settings hold under plain ctest as well as under test.sh. A run that works in the
// per-user directory uses one in the build tree, never the tester's own cache.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("XDG_CACHE_HOME", DRIFTMARK_BUILD_DIR "/test-cache", 1);
    }
} headlessEnvironment;

}  // namespace
