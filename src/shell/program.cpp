// The program's run: the command line, then the start-up dialog's loop until the show
// ends, for the show the entry point hands in.
#include "shell/program.h"

#include "capture/capture.h"
#include "capture/capture_stills.h"
#include "content/data_tree.h"
#include "core/app_state.h"
#include "core/log.h"
#include "loading/archive.h"
#include "loading/data_location.h"
#include "platform/crash_report.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/mutex_guard.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/command_line.h"
#include "shell/message_loop.h"
#include "shell/relaunch.h"
#include "shell/shell_hooks.h"
#include "shell/start_settings.h"
#include "shell/startup_dialog.h"
#include "timeline/sequencer.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace driftmark {

namespace {

// About what loading adds to the heap before the first frame: textures with their
// mipmaps, models, sky boxes (93 MB measured). Warming more than is used afterwards
// only adds to the peak.
constexpr size_t kWarmHeapBytes = 96 << 20;

// A fatal error during the show must not leave the desktop in the show's display
// mode: give the desktop its mode back, then end as FatalError does.
[[noreturn]] void RestoreDisplayAndExit(const char* message) {
    PlatformRestoreDisplayMode(appState.mainWindow);
    std::fprintf(stderr, "driftmark: %s\n", message);
    std::fflush(nullptr);
    std::_Exit(1);
}

// The display server is gone: only the log can still be written.
void LogLostDisplay(const char* message) {
    // Before "start" the log on disk is the last run's.
    if (appState.mainWindow) LogText("Lost the display (%s)!\n", message);
}

// --show-length: where the timeline's last scene row ends, in seconds of music (the
// archive is unpacked to read the script, as the first loading stage does).
int PrintShowLength() {
    ExtractArchive();
    LoadSequence();
    std::printf("%.3f\n", ShowEndMs() / 1000.0);
    return 0;
}

// Chooses the archive and the working directory; prints why not.
bool FindWorkingDirectory(const RunOptions& options, DataLocation* location) {
    std::string error;
    if (FindDataLocation(options.dataArchive, location, &error)) return true;
    std::fprintf(stderr, "driftmark: %s\n", error.c_str());
    return false;
}

// Paths given on the command line keep meaning what they meant where the program was
// started, whichever directory it works in.
void AnchorCommandLinePaths(RunOptions* options) {
    options->capturePath = StartRelativePath(options->capturePath);
    options->stillsDir = StartRelativePath(options->stillsDir);
}

bool EnterWorkingDirectory(const DataLocation& location) {
    std::string error;
    if (EnterDataLocation(location, &error)) return true;
    std::fprintf(stderr, "driftmark: %s\n", error.c_str());
    return false;
}

// True when the archive's entries hold every file of the show's data tree.
bool ArchiveHoldsShow(const std::vector<std::string>& entries, const Show& show) {
    if (!show.dataFiles) return false;
    for (const std::string& file : show.dataFiles())
        if (std::find(entries.begin(), entries.end(), "data/" + content::TreePath(file.c_str())) == entries.end())
            return false;
    return true;
}

// How much of a show the current directory holds: the files of its tree that are its
// own (not the script and fonts every show's tree has), then whether its archive is
// there. A tree unpacked in place outweighs another show's archive beside it.
std::pair<int, bool> ShowHere(const Show& show) {
    const char* const common[] = {content::kScriptFile, content::kTerminalFontFile, content::kArialFontFile,
                                  content::kTextFontFile};
    int files = 0;
    if (show.dataFiles)
        for (const std::string& file : show.dataFiles())
            if (std::find(std::begin(common), std::end(common), file) == std::end(common) && PlatformFileExists(file))
                ++files;
    return {files, PlatformFileExists(std::string("./") + show.archive)};
}

// The show to play: the one --show names; else the one whose files the --data archive
// holds; else the one the current directory holds most of (the first of equals);
// else the first. Null when --show names none the program has.
const Show* ChooseShow(ShowTable<const Show*> shows, const RunOptions& options) {
    if (shows.count == 0) return nullptr;
    if (!options.showName.empty()) {
        for (const Show* show : shows)
            if (options.showName == show->name) return show;
        return nullptr;
    }
    if (!options.dataArchive.empty()) {
        const std::vector<std::string> entries = ArchiveEntryNames(options.dataArchive);
        for (const Show* show : shows)
            if (ArchiveHoldsShow(entries, *show)) return show;
        return shows[0];
    }
    const Show* best = shows[0];
    std::pair<int, bool> most = ShowHere(*best);
    for (const Show* show : shows) {
        const std::pair<int, bool> here = ShowHere(*show);
        if (here > most) {
            best = show;
            most = here;
        }
    }
    return best;
}

std::string ShowNames(ShowTable<const Show*> shows) {
    std::string names;
    for (const Show* show : shows) names += (names.empty() ? "" : ", ") + std::string(show->name);
    return names;
}

}  // namespace

int RunProgram(int argc, char** argv, ShowTable<const Show*> shows, const char* build) {
    PlatformUseStartingTerminal();
    CommandLine commandLine = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    const Show* show = ChooseShow(shows, commandLine.options);
    if (commandLine.action == CommandLineAction::Run && !show) {
        commandLine.action = CommandLineAction::Error;
        commandLine.error = "no show named '" + Shown(commandLine.options.showName) + "' (this program plays " +
                            ShowNames(shows) + ")";
    }
    if (show) UseShow(*show);
    switch (commandLine.action) {
        case CommandLineAction::Help:
            std::fputs(UsageText(), stdout);
            return 0;
        case CommandLineAction::Version:
            std::puts(build);
            return 0;
        case CommandLineAction::Error:
            std::fprintf(stderr, "driftmark: %s\n%s", commandLine.error.c_str(), UsageText());
            return 2;
        case CommandLineAction::Run:
            break;
    }
    RunOptions flags = commandLine.options;
    SetRelaunchArguments(argc, argv);
    DataLocation location;
    if (!FindWorkingDirectory(flags, &location)) return 1;
    if (!location.inPlace) AnchorCommandLinePaths(&flags);
    runOptions = flags;   // what the flags said; not changed from here on
    if (runOptions.showLength) {
        if (!EnterWorkingDirectory(location)) return 1;
        SetFatalHandler(RestoreDisplayAndExit);
        return PrintShowLength();
    }
    std::string error;
    if (!PrepareCapture(CaptureRequestOf(runOptions), &error) ||
        !PrepareStills(runOptions.stillsDir, !runOptions.capturePath.empty(), &error)) {
        std::fprintf(stderr, "driftmark: %s\n", error.c_str());
        return 2;
    }
    if (!EnterWorkingDirectory(location)) return 1;
    // The stills pass takes the place of the timeline's frame.
    if (!runOptions.stillsDir.empty()) shellHooks.runFrame = MakeStillsFrame;

    SetFatalHandler(RestoreDisplayAndExit);
    PlatformInstallCrashReport(build);
    PlatformGuardMutexDestruction();   // before the GL driver starts its threads
    PlatformCatchStopSignals();
    PlatformSetDisplayLostHandler(LogLostDisplay);
    PlatformKeepFreedMemory();
    PlatformWarmHeap(kWarmHeapBytes);
    PlatformChooseVideoDriver(runOptions.videoDriver);
    if (!PlatformInitVideo()) return 1;   // the reason is on stderr already
    const bool unattended = StartsUnattended(runOptions);
    PlatformWindow* dialog = OpenStartupDialog(!unattended);
    if (!dialog) {
        std::fprintf(stderr, "driftmark: cannot open the start-up dialog\n");
        return 1;
    }
    if (unattended) PlatformPostMessage(dialog, MessageType::Command, kStartButton);
    RunDialogLoop();
    const bool captured = FinishCapture();
    // Ended by a stop signal: the end sequence (if the show played) has run; the
    // parent is told by the signal itself, so a script or a shell loop stops too.
    if (int signal = PlatformStopSignal()) {
        PlatformRestoreDisplayMode(appState.mainWindow);
        PlatformEndBySignal(signal);
    }
    if (!captured) return 1;
    // The loop ended on the quit message of the end sequence; the dialog goes with it,
    // and its destruction ends the process with code 0.
    StartupDialogProc(dialog, MessageType::Destroy, 0);
    return 0;
}

}  // namespace driftmark
