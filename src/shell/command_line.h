// Command line: every dialog option as a flag, so the show can run unattended.
//
//   --autostart          skip the dialog, as if "start" was pressed
//   --resolution WxH     640x480, 800x600 (default) or 1024x768; any size with --capture
//   --no-sound           tick "No Sound"
//   --show-fps           tick "Show FPS"
//   --windowed           a window of the chosen size instead of full screen
//   --fixed-fps N        fixed-step clock: each frame advances exactly 1/N s (1..1000)
//   --msaa N             anti-aliasing with 2, 4 or 8 samples (graphics/screen_target)
//   --capture PATH       write every frame there (capture/capture)
//   --make-stills DIR    the content builder's stills pass (capture/capture_stills)
//   --from S, --to S     show only the frames from S seconds on and before T (shell/playback)
//   --dev                viewing controls (windowed): pause, seek, step, a one-line HUD
//   --paused             with --dev: start paused
//   --pcm-audio          a .mkv capture keeps the music as 16-bit PCM (for joining)
//   --show-length        print the timeline's length in seconds and exit
//   --video-driver D     x11 or wayland instead of SDL's own choice
//   --data FILE          read this data archive (loading/data_location)
//   --help, --version
// A value may follow its flag as the next word or after "=".
#pragma once

#include "core/app_state.h"

#include <string>
#include <vector>

namespace driftmark {

enum class CommandLineAction { Run, Help, Version, Error };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    RunOptions options;
    std::string error;   // one line, for Error
};

// Parses the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed by --help and after an error.
const char* UsageText();

}  // namespace driftmark
