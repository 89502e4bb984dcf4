// Stop signals over sigaction: the handler only records the signal, or, for a second
// one, restores the default action and raises it again.
#include "platform/signals.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace driftmark {

namespace {

volatile sig_atomic_t caught = 0;

void OnStopSignal(int signal) {
    if (caught) {
        // Still ending after the first one: the viewer means it.
        ::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    caught = signal;
}

}  // namespace

void PlatformCatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int PlatformStopSignal() { return caught; }

const char* PlatformSignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: {
            static char name[32];
            std::snprintf(name, sizeof name, "signal %d", signal);
            return name;
        }
    }
}

void PlatformEndBySignal(int signal) {
    std::fflush(nullptr);
    ::signal(signal, SIG_DFL);
    raise(signal);
    std::_Exit(128 + signal);   // a signal that was blocked: the same status by hand
}

}  // namespace driftmark
