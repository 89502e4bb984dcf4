// Thread names over prctl, which keeps the first 15 characters where
// pthread_setname_np would refuse a longer name outright.
#include "platform/thread.h"

#include "platform/crash_report.h"

#include <sys/prctl.h>

namespace driftmark {

void PlatformEnterThread(const char* name) {
    prctl(PR_SET_NAME, name, 0, 0, 0);
    PlatformInstallThreadCrashStack();
}

}  // namespace driftmark
