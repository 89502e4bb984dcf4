// The guard over glibc: pthread_mutex_destroy waits (at most a second) for a mutex held
// by another thread, then hands it to the next definition in the lookup order (the C
// library's, or a preloaded library's).
#include "platform/mutex_guard.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#if defined(__SANITIZE_THREAD__)
#define DRIFTMARK_NO_MUTEX_GUARD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DRIFTMARK_NO_MUTEX_GUARD 1
#endif
#endif
#if !defined(__GLIBC__)
#define DRIFTMARK_NO_MUTEX_GUARD 1
#endif

#ifndef DRIFTMARK_NO_MUTEX_GUARD

namespace {

using DestroyFunction = int (*)(pthread_mutex_t*);

// Longer than any scheduler delay of a thread that is about to unlock; a holder that
// never lets go (a fault elsewhere) costs this once, then destruction goes on as before.
constexpr time_t kHolderWaitSeconds = 1;

DestroyFunction NextDestroy() {
    static DestroyFunction next = reinterpret_cast<DestroyFunction>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
    return next;
}

// Held by another thread: wait until it lets go, then let go at once. The lock word, not
// the owner field, says whether it is free: an unlock clears the owner first. A mutex
// the caller holds itself (an error the C library reports as EBUSY) is left as it is.
void WaitForHolder(pthread_mutex_t* mutex) {
    if (mutex->__data.__owner == gettid()) return;
    if (pthread_mutex_trylock(mutex) == 0) {
        pthread_mutex_unlock(mutex);
        return;
    }
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += kHolderWaitSeconds;
    if (pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &until) == 0) pthread_mutex_unlock(mutex);
}

}  // namespace

extern "C" int pthread_mutex_destroy(pthread_mutex_t* mutex) noexcept {
    WaitForHolder(mutex);
    DestroyFunction next = NextDestroy();
    return next ? next(mutex) : EINVAL;
}

namespace driftmark {

bool PlatformGuardMutexDestruction() { return NextDestroy() != nullptr; }

}  // namespace driftmark

#else

namespace driftmark {

bool PlatformGuardMutexDestruction() { return false; }

}  // namespace driftmark

#endif
