// Relaunch: the program starts itself again at a point of the show, for a seek back
// in --dev. A fresh process is the one state that is certainly the state of a run
// from the start; --from then plays up to the point with drawing off.
#pragma once

#include <string>
#include <vector>

namespace driftmark {

// The arguments the program was started with (main keeps them for a relaunch).
void SetRelaunchArguments(int argc, char** argv);

// The same arguments with --from `seconds`, --autostart and, when `paused`, --paused,
// after the window, the context and the sound are closed. Test input not yet sent
// goes along. Does not return; fatal when the program cannot be started.
[[noreturn]] void RelaunchFrom(double seconds, bool paused);

// The relaunch's argument list (without the program name).
std::vector<std::string> RelaunchArguments(const std::vector<std::string>& original, double seconds,
                                           bool paused);

}  // namespace driftmark
