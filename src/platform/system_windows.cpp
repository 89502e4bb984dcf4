// System services over SDL2 and the Win32 API.
#include "platform/system.h"

#include "platform/text_windows.h"

#include <SDL.h>

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

namespace driftmark {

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
    // Above normal, not high: the sound's and the system's own threads still come first.
    SetPriorityClass(GetCurrentProcess(), ABOVE_NORMAL_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
}

void PlatformSleep(int milliseconds) {
    if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

// The Windows heap keeps freed blocks for reuse on its own and maps large ones
// directly; there is nothing to tune, warm or trim.
void PlatformKeepFreedMemory() {}

void PlatformWarmHeap(size_t) {}

void PlatformReturnFreedMemory() { HeapCompact(GetProcessHeap(), 0); }

bool PlatformAppendToFile(const char* path, const char* data, size_t size) {
    HANDLE file = CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = true;
    while (size > 0) {
        DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(file, data, chunk, &done, nullptr) || done == 0) {
            written = false;
            break;
        }
        data += done;
        size -= done;
    }
    CloseHandle(file);
    return written;
}

namespace {

int CountThreads() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self) ++count;
    CloseHandle(snapshot);
    return count;
}

}  // namespace

// Open handles stand in for open file descriptors; the heap in use is not counted.
ProcessUsage PlatformProcessUsage() {
    ProcessUsage usage;
    PROCESS_MEMORY_COUNTERS memory = {};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory))
        usage.residentKb = static_cast<long>(memory.WorkingSetSize / 1024);
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles)) usage.openFiles = static_cast<int>(handles);
    usage.threads = CountThreads();
    return usage;
}

// A console whose only process is this one was made for it: nobody reads it.
void PlatformUseStartingTerminal() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

// SDL's full-screen window already covers the task bar.
void PlatformHideTaskBar() {}

void PlatformShowTaskBar() {}

void PlatformSetExitHandler(ExitHandler handler) { exitHandler = handler; }

void PlatformExitProcess(int code) {
    if (exitHandler) exitHandler(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace driftmark
