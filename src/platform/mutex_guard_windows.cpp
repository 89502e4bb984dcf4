// The mutex guard is not built on Windows: the GL driver there is a DLL that binds to
// its own C runtime's mutexes, which a definition in the program cannot stand in for.
#include "platform/mutex_guard.h"

namespace driftmark {

bool PlatformGuardMutexDestruction() { return false; }

}  // namespace driftmark
