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
//   --row N              show the frames from the first one of timeline row N (from 1) on
//   --dev                viewing controls (windowed): pause, seek, step, a one-line HUD
//   --paused             with --dev: start paused
//   --pcm-audio          a .mkv capture keeps the music as 16-bit PCM (for joining)
//   --lossless           a .mkv capture for an archive: FFV1 in RGB and FLAC
//   --show-length        print the timeline's length in seconds and exit
//   --video-driver D     x11 or wayland instead of SDL's own choice
//   --data FILE          read this data archive (loading/data_location)
//   --show NAME          play the show of that name (the entry point's list), from its archive
//   --help, --version
// A value may follow its flag as the next word or after "=".
#pragma once

#include <string>
#include <vector>

namespace driftmark {

// What the flags said. Written once by main(), never rewritten; only the shell reads
// it, as one input of the settings built at "start" (shell/start_settings).
struct RunOptions {
    bool autostart = false;     // act as if "start" was pressed; no dialog on screen
    bool windowed = false;      // a normal window instead of full screen
    int fixedFps = 0;           // > 0: every frame advances exactly 1/fixedFps s
    int msaa = 0;               // anti-aliasing samples asked for: 0 (off), 2, 4 or 8
    std::string capturePath;    // non-empty: write every frame there
    std::string stillsDir;      // non-empty: render the scene stills there instead of the show
    std::string dataArchive;    // non-empty: the archive to read instead of the default one
    std::string showName;       // non-empty: the show to play instead of the first one
    // Playback range (shell/playback): frames before fromSeconds run with drawing off;
    // the run ends before the first frame at or after toSeconds (< 0: no end of its own).
    double fromSeconds = 0;
    double toSeconds = -1;
    // > 0: frames before the first one of this timeline row (counted from 1, as the
    // script's warnings count) run with drawing off, as before fromSeconds.
    int startRow = 0;
    bool dev = false;           // viewing controls: pause, seek, step, HUD
    bool startPaused = false;   // --dev: stop on the first shown frame
    bool pcmAudio = false;      // a .mkv capture keeps the music as 16-bit PCM
    bool lossless = false;      // a .mkv capture keeps every pixel (FFV1) and the music (FLAC)
    bool showLength = false;    // print the timeline's length and exit
    std::string videoDriver;    // "x11" or "wayland"; empty: SDL's choice (SDL_VIDEODRIVER)
    bool loop = false;          // play the show again from its start until the viewer ends it
    // Preset of the dialog's controls (the viewer may still change them).
    int width = 800;
    int height = 600;
    bool noSound = false;
    bool showFps = false;
};


extern RunOptions runOptions;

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

// An argument as an error line quotes it: control characters (a newline, an escape
// sequence) would break the line or drive the terminal, so they show as '?'.
std::string Shown(const std::string& argument);

}  // namespace driftmark
