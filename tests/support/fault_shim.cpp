// LD_PRELOAD library that makes the disk misbehave for one program run, without
// privileges: write() to files whose path contains DRIFTMARK_FAULT_PATH
//  - fails with ENOSPC once DRIFTMARK_FAULT_ENOSPC_AFTER bytes have gone to such files
//    (what fits is written first, as a full file system does), or
//  - with DRIFTMARK_FAULT_KILL_FILE=K, writes half of the first block of the K-th such
//    file (counted by path, from 1) and then kills the process with SIGKILL, as a power
//    cut or `kill -9` in the middle of that file would.
// And it can hold a thread: with DRIFTMARK_FAULT_HOLD_THREAD=NAME, the thread of that
// name (its comm) is parked at its first write, fopen or madvise until the process
// ends, as a hung disk or a stalled page fault would park it. A thread that lives a
// moment can then be found at work and acted on. Once parked, its calls (its signal
// handler's) go through.
#include <dlfcn.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

struct Fault {
    std::mutex mutex;
    bool configured = false;
    std::string path;
    long long spaceLeft = -1;   // -1: no limit
    long killFile = 0;          // 0: no kill
    std::set<std::string> filesSeen;
};

Fault& TheFault() {
    static Fault fault;
    return fault;
}

WriteFunction RealWrite() {
    static auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    return real;
}

void Configure(Fault& fault) {
    if (fault.configured) return;
    fault.configured = true;
    if (const char* path = std::getenv("DRIFTMARK_FAULT_PATH")) fault.path = path;
    if (const char* after = std::getenv("DRIFTMARK_FAULT_ENOSPC_AFTER")) fault.spaceLeft = std::atoll(after);
    if (const char* kill = std::getenv("DRIFTMARK_FAULT_KILL_FILE")) fault.killFile = std::atol(kill);
}

// Read as the library loads, before the program has threads or sets its environment.
const std::string heldThread = [] {
    const char* name = std::getenv("DRIFTMARK_FAULT_HOLD_THREAD");
    return std::string(name ? name : "");
}();
thread_local bool parked = false;

// Parks the calling thread for good when it is the held one and has not been parked
// yet; signals still reach it.
void HoldIfHeld() {
    if (heldThread.empty() || parked) return;
    char name[17] = "";
    prctl(PR_GET_NAME, name, 0, 0, 0);
    if (heldThread != name) return;
    parked = true;
    for (;;) pause();
}

std::string PathOf(int fd) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t size = readlink(link, target, sizeof target - 1);
    return size > 0 ? std::string(target, static_cast<size_t>(size)) : std::string();
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    HoldIfHeld();
    Fault& fault = TheFault();
    std::unique_lock<std::mutex> lock(fault.mutex);
    Configure(fault);
    if (fault.path.empty() || fd <= 2) {
        lock.unlock();
        return RealWrite()(fd, data, size);
    }
    const std::string path = PathOf(fd);
    if (path.find(fault.path) == std::string::npos) {
        lock.unlock();
        return RealWrite()(fd, data, size);
    }
    if (fault.killFile > 0 && fault.filesSeen.insert(path).second &&
        static_cast<long>(fault.filesSeen.size()) == fault.killFile) {
        RealWrite()(fd, data, size / 2);
        kill(getpid(), SIGKILL);
    }
    if (fault.spaceLeft < 0) return RealWrite()(fd, data, size);
    if (fault.spaceLeft == 0) {
        errno = ENOSPC;
        return -1;
    }
    size_t fits = size < static_cast<unsigned long long>(fault.spaceLeft) ? size : static_cast<size_t>(fault.spaceLeft);
    ssize_t done = RealWrite()(fd, data, fits);
    if (done > 0) fault.spaceLeft -= done;
    return done;
}

extern "C" FILE* fopen(const char* path, const char* mode) {
    HoldIfHeld();
    static auto real = reinterpret_cast<FILE* (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "fopen"));
    return real(path, mode);
}

extern "C" int madvise(void* address, size_t size, int advice) {
    HoldIfHeld();
    static auto real = reinterpret_cast<int (*)(void*, size_t, int)>(dlsym(RTLD_NEXT, "madvise"));
    return real(address, size, advice);
}
