// Stop signals on Windows: the console's control events stand for the POSIX signals,
// with the same names in the log. Ctrl+C and Ctrl+Break are SIGINT; the console window
// closed is SIGHUP (its terminal went away); log-off and shut-down are SIGTERM. The
// handler runs on a thread of the system's own; for a close, log-off or shut-down the
// system ends the process as soon as the handler returns, so it waits there (at most
// the few seconds the system allows) until the show has ended.
#include "platform/signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace driftmark {

namespace {

// POSIX numbers, so that a status of 128 + signal means what it means on Linux.
constexpr int kSigHup = 1;
constexpr int kSigInt = 2;
constexpr int kSigTerm = 15;

// The system waits 5 s after a close before it ends the process itself.
constexpr DWORD kCloseWaitMilliseconds = 4500;

std::atomic<int> caught{0};
HANDLE showEnded = nullptr;

int SignalForEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: return kSigInt;
        case CTRL_CLOSE_EVENT: return kSigHup;
        default: return kSigTerm;   // log-off, shut-down
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int signal = SignalForEvent(event);
    int none = 0;
    if (!caught.compare_exchange_strong(none, signal)) {
        // Still ending after the first one: the viewer means it.
        std::fflush(nullptr);
        ExitProcess(128 + signal);
    }
    if (signal != kSigInt && showEnded) WaitForSingleObject(showEnded, kCloseWaitMilliseconds);
    return TRUE;
}

}  // namespace

void PlatformCatchStopSignals() {
    showEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int PlatformStopSignal() { return caught.load(); }

const char* PlatformSignalName(int signal) {
    switch (signal) {
        case kSigInt: return "SIGINT";
        case kSigTerm: return "SIGTERM";
        case kSigHup: return "SIGHUP";
        default: {
            static char name[32];
            std::snprintf(name, sizeof name, "signal %d", signal);
            return name;
        }
    }
}

// Windows has no death by signal: the exit code is the one a POSIX shell would show.
void PlatformEndBySignal(int signal) {
    std::fflush(nullptr);
    if (showEnded) SetEvent(showEnded);
    ExitProcess(static_cast<UINT>(128 + signal));
}

}  // namespace driftmark
