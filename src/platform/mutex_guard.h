// Mutex guard: a mutex destroyed while another thread still holds it is destroyed only
// once that thread has let it go.
//
// Mesa's llvmpipe frees a finished fence while the rasterizer thread that finished it
// may still be inside pthread_mutex_unlock on the fence's own mutex: the fence reads as
// finished (an unlocked read of its count) before that thread has released it. The late
// unlock then writes a zero into freed heap, usually harmlessly, once in a while into
// a free chunk's list pointer, and a later allocation dies of it. The program defines
// pthread_mutex_destroy (exported, so the driver binds to it) to wait for the holder
// first, briefly and with a time limit.
#pragma once

namespace driftmark {

// Resolves the C library's own pthread_mutex_destroy now, before other threads start.
// False where the guard is not built in (a thread-sanitizer build, which has its own
// pthread_mutex_destroy; a C library other than glibc).
bool PlatformGuardMutexDestruction();

}  // namespace driftmark
