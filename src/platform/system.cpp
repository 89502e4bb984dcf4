// System services over SDL2 and POSIX.
#include "platform/system.h"

#include <SDL.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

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

void PlatformRestartWithLargePages(char** argv) {
    constexpr const char* kTunable = "glibc.malloc.hugetlb";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, kTunable)) return;
    // "always" gives huge pages without asking, "never" refuses them: only "madvise" needs it.
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    if (mode.find("[madvise]") == std::string::npos) return;
    std::string value = tunables && tunables[0] ? std::string(tunables) + ":" : std::string();
    value += std::string(kTunable) + "=1";
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Not run again: go on as before, and leave children the environment they had.
    if (tunables) setenv("GLIBC_TUNABLES", tunables, 1);
    else unsetenv("GLIBC_TUNABLES");
}

void PlatformHideTaskBar() {}

void PlatformShowTaskBar() {}

void PlatformSetExitHandler(ExitHandler handler) { exitHandler = handler; }

void PlatformExitProcess(int code) {
    if (exitHandler) exitHandler(code);
    std::fflush(nullptr);
    std::_Exit(code);
}
