// Relaunch: the program's own arguments, adjusted, and an exec of its own binary.
#include "shell/relaunch.h"

#include "core/app_state.h"
#include "core/log.h"
#include "loading/data_location.h"
#include "platform/window.h"
#include "shell/message_loop.h"
#include "timeline/music.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace driftmark {

namespace {

// How this run was started, one record: the program and its arguments as given.
struct LaunchState {
    std::string programPath;
    std::vector<std::string> originalArguments;
};
LaunchState launch;

// Flags the relaunch sets itself, with whether a value follows them. --row goes too: the
// time sought already lies past the row's start, and it does not go with --from.
bool Replaced(const std::string& arg, bool* takesValue) {
    *takesValue = arg == "--from" || arg == "--row";
    return *takesValue || arg.rfind("--from=", 0) == 0 || arg.rfind("--row=", 0) == 0 || arg == "--paused" ||
           arg == "--autostart";
}

}  // namespace

void SetRelaunchArguments(int argc, char** argv) {
    launch.programPath = argc > 0 ? argv[0] : "driftmark";
    launch.originalArguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::vector<std::string> RelaunchArguments(const std::vector<std::string>& original, double seconds,
                                           bool paused) {
    std::vector<std::string> args;
    for (size_t i = 0; i < original.size(); ++i) {
        bool takesValue = false;
        if (Replaced(original[i], &takesValue)) {
            if (takesValue) ++i;
            continue;
        }
        args.push_back(original[i]);
    }
    char from[32];
    std::snprintf(from, sizeof from, "%.6f", seconds);
    args.insert(args.end(), {"--autostart", "--from", from});
    if (paused) args.push_back("--paused");
    return args;
}

void RelaunchFrom(double seconds, bool paused) {
    std::vector<std::string> args = RelaunchArguments(launch.originalArguments, seconds, paused);
    std::string remaining = RemainingTestInput();
    if (remaining.empty())
        unsetenv("DRIFTMARK_TEST_INPUT");
    else
        setenv("DRIFTMARK_TEST_INPUT", remaining.c_str(), 1);
    // Nothing of this process may outlive the exec: the sound device, the context and
    // the windows (their display connection would keep the old window on screen).
    MusicClose();
    appState.renderingEnabled = false;
    PlatformDeleteGLContext(appState.mainWindow);
    PlatformQuitVideo();
    std::fflush(nullptr);
    // The arguments are the ones first given, relative to where the program started.
    ReturnToStartDirectory();

    std::vector<char*> argv;
    std::string self = "/proc/self/exe";
    argv.push_back(launch.programPath.data());
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(self.c_str(), argv.data());
    execv(launch.programPath.c_str(), argv.data());
    FatalError("Cant restart %s!", launch.programPath.c_str());
}

}  // namespace driftmark
