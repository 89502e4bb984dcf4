// Stop signals: Ctrl+C in the terminal (SIGINT), a polite kill (SIGTERM) and a closed
// terminal (SIGHUP) become a request that the message loop reads between frames, so
// the show ends the way a key press ends it. A second stop signal while the first is
// being handled ends the process at once, as the signal would have.
#pragma once

namespace driftmark {

// Installs the handlers. Call once, before the first window opens.
void PlatformCatchStopSignals();

// The stop signal caught so far, or 0. Safe to poll every frame.
int PlatformStopSignal();

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
const char* PlatformSignalName(int signal);

// Ends the process by `signal` with its default action, so the parent sees the
// signal (a shell reports status 128 + signal and stops its script or loop).
[[noreturn]] void PlatformEndBySignal(int signal);

}  // namespace driftmark
