// Threads of our own: every one starts here, with a short name and a stack for the
// crash report, so a crash or a stack overflow on it is reported and the report's
// 'in thread "NAME"' line says which thread it was (top, gdb and /proc show the name
// too).
#pragma once

#include <future>
#include <string>
#include <thread>
#include <utility>

namespace driftmark {

// Names the calling thread (the kernel keeps 15 characters: "dm-decoder") and gives
// it the crash report's stack (PlatformInstallThreadCrashStack), freed as it ends.
void PlatformEnterThread(const char* name);

// Runs `work` on a new thread named `name`.
template <typename Work>
std::thread PlatformStartThread(const char* name, Work work) {
    return std::thread([name = std::string(name), work = std::move(work)]() mutable {
        PlatformEnterThread(name.c_str());
        work();
    });
}

// Runs `work` on a new thread named `name`; its result comes through the future, whose
// get() waits for the thread to end, as std::async's does.
template <typename Work>
auto PlatformStartTask(const char* name, Work work) {
    return std::async(std::launch::async, [name = std::string(name), work = std::move(work)]() mutable {
        PlatformEnterThread(name.c_str());
        return work();
    });
}

}  // namespace driftmark
