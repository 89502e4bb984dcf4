// System services: the terminal, the performance counter, priorities, sleeping, the
// heap, appending to a file, the task bar and ending the process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace driftmark {

// Keeps the terminal the program was started from, and no other. A Linux program has
// nothing to do. The Windows build is a console program, so that a console it was
// started from gets its lines and its Ctrl+C; started by a double-click, Windows makes
// it a console of its own, which it lets go at once so that no console window stays
// beside the dialog. Call first thing.
void PlatformUseStartingTerminal();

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

// Maps `bytes` of fresh heap on a second thread while this one goes on (opening windows,
// creating the GL context), freeing each piece as soon as its pages are in: loading then
// finds warm memory for its textures instead of taking a fault per page itself. Call
// once, after PlatformKeepFreedMemory, which keeps the freed pieces in the heap.
void PlatformWarmHeap(size_t bytes);

// Gives the heap's free pages back to the system, whatever PlatformKeepFreedMemory kept,
// and ends the warming: on a busy machine the idle thread may not have finished, and
// pages it faulted in now would only be resident memory that nothing uses.
void PlatformReturnFreedMemory();

// Appends `size` bytes to the file at `path`, creating it when missing: one open in
// append mode, one write, one close, so each call's bytes are in the file when it
// returns. Plain system calls: a buffered stream costs half as much again per line of
// log, and loading writes two thousand. False when the file cannot be opened or written.
bool PlatformAppendToFile(const char* path, const char* data, size_t size);

// What the process holds now: resident memory, the heap in use, open file
// descriptors, threads (from /proc and the allocator; -1 where it cannot be read).
struct ProcessUsage {
    long residentKb = -1;
    long heapInUseKb = -1;   // allocated and not yet freed, all heap arenas
    int openFiles = -1;
    int threads = -1;
};
ProcessUsage PlatformProcessUsage();

// The desktop task bar stays alone on Linux: full-screen windows cover it already.
void PlatformHideTaskBar();
void PlatformShowTaskBar();

// Ends the process at once with code: no clean-up runs.
[[noreturn]] void PlatformExitProcess(int code);

// Hook that runs instead of ending the process, so tests can observe the exit. It
// must not return (it throws); when unset the process ends.
using ExitHandler = void (*)(int code);
void PlatformSetExitHandler(ExitHandler handler);

}  // namespace driftmark
