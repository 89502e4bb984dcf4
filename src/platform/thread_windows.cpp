// Thread names on Windows through SetThreadDescription (Windows 10 1607 and later,
// looked up at run time so older systems still start); the crash report reads the
// name from its own copy, which it can do without calling the system.
#include "platform/thread.h"

#include "platform/crash_report.h"
#include "platform/crash_report_windows.h"
#include "platform/text_windows.h"

#include <windows.h>

namespace driftmark {

void PlatformEnterThread(const char* name) {
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set) set(GetCurrentThread(), WidePath(name).c_str());
    PlatformSetCrashThreadName(name);
    PlatformInstallThreadCrashStack();
}

}  // namespace driftmark
