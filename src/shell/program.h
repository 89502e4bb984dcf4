// The whole program for one show: reads the command line, finds the data, runs the
// start-up dialog, the loading and the show (or a capture, the stills pass, --help ...)
// and ends it. The entry point chooses the show; the shell knows none.
#pragma once

#include "timeline/show.h"

namespace driftmark {

// Returns the process's exit status. `shows` are the shows the program carries, the
// one it plays unless --show names another first; `build` names the program and its
// build ("driftmark 0.2.0 (commit)"): --version prints it, a crash report gives it.
int RunProgram(int argc, char** argv, ShowTable<const Show*> shows, const char* build);

}  // namespace driftmark
