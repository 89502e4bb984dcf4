// LD_PRELOAD library that watches the GL driver's rasterizer threads (Mesa's llvmpipe,
// threads named "llvmpipe-N") for a mutex destroyed by another thread while they still
// hold it: their unlock would then write into freed memory. Each one found is written
// to stderr as "driver race: ...". With DRIFTMARK_RACE_SIGNAL_DELAY_US=N a rasterizer
// thread waits N microseconds in pthread_cond_broadcast, which llvmpipe calls with a
// fence's mutex held right after marking the fence finished: the window in which the
// fence can be freed under it, made wide enough to be hit on every run.
//
// Calls the C library's own __pthread_mutex_lock/unlock (no dlsym on that path: dlsym
// locks mutexes itself); pthread_mutex_destroy goes on to the next definition.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int __pthread_mutex_lock(pthread_mutex_t*);
extern "C" int __pthread_mutex_unlock(pthread_mutex_t*);

namespace {

// Destroyed mutexes by address, each with the moment it went (a running count).
constexpr unsigned kSlots = 4096;
std::atomic<uintptr_t> destroyedAt[kSlots];
std::atomic<unsigned long> destroyedWhen[kSlots];
std::atomic<unsigned long> ticks{1};
std::atomic<int> reports{0};

// Per rasterizer thread: the mutexes it holds and since when.
constexpr int kHeld = 8;
thread_local int rasterizer = -1;
thread_local uintptr_t held[kHeld];
thread_local unsigned long heldSince[kHeld];

bool IsRasterizer() {
    if (rasterizer < 0) {
        char name[17] = "";
        prctl(PR_GET_NAME, name, 0, 0, 0);
        rasterizer = std::strncmp(name, "llvmpipe-", 9) == 0;
    }
    return rasterizer == 1;
}

unsigned Slot(uintptr_t address) { return static_cast<unsigned>((address >> 3) * 2654435761u) % kSlots; }

void Report(pthread_mutex_t* mutex) {
    if (reports.fetch_add(1) >= 10) return;
    char text[200];
    int size = std::snprintf(text, sizeof text,
                             "driver race: a rasterizer thread unlocks mutex %p, destroyed by another thread "
                             "while it held it\n",
                             static_cast<void*>(mutex));
    if (size > 0) (void)!write(2, text, static_cast<size_t>(size));
}

}  // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
    int result = __pthread_mutex_lock(mutex);
    if (result == 0 && IsRasterizer()) {
        for (int i = 0; i < kHeld; ++i) {
            if (held[i]) continue;
            held[i] = reinterpret_cast<uintptr_t>(mutex);
            heldSince[i] = ticks.fetch_add(1);
            break;
        }
    }
    return result;
}

extern "C" int pthread_mutex_unlock(pthread_mutex_t* mutex) {
    if (IsRasterizer()) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(mutex);
        for (int i = 0; i < kHeld; ++i) {
            if (held[i] != address) continue;
            const unsigned slot = Slot(address);
            if (destroyedAt[slot].load() == address && destroyedWhen[slot].load() > heldSince[i]) Report(mutex);
            held[i] = 0;
            break;
        }
    }
    return __pthread_mutex_unlock(mutex);
}

extern "C" int pthread_mutex_destroy(pthread_mutex_t* mutex) {
    using Destroy = int (*)(pthread_mutex_t*);
    static Destroy next = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
    const uintptr_t address = reinterpret_cast<uintptr_t>(mutex);
    const unsigned slot = Slot(address);
    destroyedWhen[slot].store(ticks.fetch_add(1));
    destroyedAt[slot].store(address);
    return next(mutex);
}

extern "C" int pthread_cond_broadcast(pthread_cond_t* condition) {
    using Broadcast = int (*)(pthread_cond_t*);
    static Broadcast next = reinterpret_cast<Broadcast>(dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2"));
    static const long delay = [] {
        const char* text = std::getenv("DRIFTMARK_RACE_SIGNAL_DELAY_US");
        return text ? std::atol(text) : 0L;
    }();
    if (delay > 0 && IsRasterizer()) usleep(static_cast<useconds_t>(delay));
    return next(condition);
}
