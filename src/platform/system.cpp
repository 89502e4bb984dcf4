// System services over SDL2 and POSIX.
#include "platform/system.h"

#include "platform/thread.h"

#include <SDL.h>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace driftmark {

namespace {
// The layer's state, one record: the exit handler handed down, and whether the heap's
// warming is over (set once loading is done: heap warmed after that is only resident
// memory nobody uses).
struct SystemState {
    ExitHandler exitHandler = nullptr;
    std::atomic<bool> warmingOver{false};
};
SystemState systemState;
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

namespace {

// Writes one byte per page. Asking the kernel to populate the range first takes its
// share of each fault in one call (about half their cost here); where that is not
// supported, the writes fault the pages in one by one.
void FaultIn(char* piece, size_t bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    char* first = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(piece) + page - 1) & ~(page - 1));
#ifdef MADV_POPULATE_WRITE
    if (first < piece + bytes)
        madvise(first, static_cast<size_t>(piece + bytes - first) / page * page, MADV_POPULATE_WRITE);
#endif
    for (char* p = first; p < piece + bytes; p += page) *static_cast<volatile char*>(p) = 0;
}

}  // namespace

void PlatformWarmHeap(size_t bytes) {
    // Pieces well under the kept-block size come from the main heap, not from mmap, and
    // they are allocated here so that they belong to the arena the GL thread uses.
    constexpr size_t kPiece = 4 << 20;
    std::vector<char*> pieces;
    for (size_t done = 0; done < bytes; done += kPiece)
        if (char* piece = static_cast<char*>(std::malloc(kPiece))) pieces.push_back(piece);
    PlatformStartThread("dm-warmheap", [pieces] {
        // Idle time only: when the picture decoder needs the second core it comes first,
        // and the GL thread maps what is left itself while it would wait anyway.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        for (char* piece : pieces) {
            if (!systemState.warmingOver.load(std::memory_order_relaxed)) FaultIn(piece, kPiece);
            std::free(piece);
        }
    }).detach();
}

void PlatformReturnFreedMemory() {
    systemState.warmingOver = true;
    malloc_trim(0);
}

bool PlatformAppendToFile(const char* path, const char* data, size_t size) {
    int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0) return false;
    bool written = true;
    while (size > 0) {
        ssize_t done = write(file, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            written = false;
            break;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    close(file);
    return written;
}

namespace {

int CountDirectoryEntries(const char* path) {
    DIR* directory = opendir(path);
    if (!directory) return -1;
    int count = 0;
    while (dirent* entry = readdir(directory))
        if (entry->d_name[0] != '.') ++count;
    closedir(directory);
    return count;
}

}  // namespace

ProcessUsage PlatformProcessUsage() {
    ProcessUsage usage;
    if (FILE* statm = std::fopen("/proc/self/statm", "re")) {
        long size = 0, resident = 0;
        if (std::fscanf(statm, "%ld %ld", &size, &resident) == 2)
            usage.residentKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
        std::fclose(statm);
    }
    struct mallinfo2 heap = mallinfo2();
    usage.heapInUseKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    // The directory being read holds one descriptor of its own.
    int files = CountDirectoryEntries("/proc/self/fd");
    usage.openFiles = files > 0 ? files - 1 : files;
    usage.threads = CountDirectoryEntries("/proc/self/task");
    return usage;
}

void PlatformUseStartingTerminal() {}

void PlatformHideTaskBar() {}

void PlatformShowTaskBar() {}

void PlatformSetExitHandler(ExitHandler handler) { systemState.exitHandler = handler; }

void PlatformExitProcess(int code) {
    if (systemState.exitHandler) systemState.exitHandler(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace driftmark
