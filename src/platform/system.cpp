// System services over SDL2 and POSIX.
#include "platform/system.h"

#include <SDL.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {
ExitHandler exitHandler = nullptr;
}

int64_t PlatformPerformanceCounter() {
    return static_cast<int64_t>(SDL_GetPerformanceCounter());
}

int64_t PlatformPerformanceFrequency() {
    return static_cast<int64_t>(SDL_GetPerformanceFrequency());
}

void PlatformRaisePriority() {
    // Linux threads carry their own nice value, and the main thread is the process
    // id's thread: one call lifts both. Unprivileged users keep normal priority.
    setpriority(PRIO_PROCESS, 0, -10);
}

void PlatformSleep(int milliseconds) {
    if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

void PlatformKeepFreedMemory() {
    constexpr int kKeptBlock = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, kKeptBlock);
    mallopt(M_TRIM_THRESHOLD, 4 * kKeptBlock);
}

void PlatformHideTaskBar() {}

void PlatformShowTaskBar() {}

void PlatformSetExitHandler(ExitHandler handler) { exitHandler = handler; }

void PlatformExitProcess(int code) {
    if (exitHandler) exitHandler(code);
    std::fflush(nullptr);
    std::_Exit(code);
}
