// System services: the performance counter, priorities, sleeping, the task bar and
// ending the process.
#pragma once

#include <cstdint>

int64_t PlatformPerformanceCounter();
int64_t PlatformPerformanceFrequency();   // counter ticks per second

// Raises the process and its main thread above normal priority where the system
// allows it; silently keeps the current priority otherwise.
void PlatformRaisePriority();

void PlatformSleep(int milliseconds);

// Keeps freed memory of up to 64 MB blocks for the next allocation instead of giving it
// back to the system at once: loading decodes, rescales and halves one picture after
// another, and every fresh page costs a fault (half of the start-up's CPU time before).
// Call once, before loading.
void PlatformKeepFreedMemory();

// The desktop task bar stays alone on Linux: full-screen windows cover it already.
void PlatformHideTaskBar();
void PlatformShowTaskBar();

// Ends the process at once with code: no clean-up runs.
[[noreturn]] void PlatformExitProcess(int code);

// Hook that runs instead of ending the process, so tests can observe the exit. It
// must not return (it throws); when unset the process ends.
using ExitHandler = void (*)(int code);
void PlatformSetExitHandler(ExitHandler handler);
