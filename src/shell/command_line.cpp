// Command-line parsing: flags into RunOptions, or one error line.
#include "shell/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace driftmark {

// Turns the argument list into a CommandLine: an action, the filled options and, on failure, one
// error line. ParseCommandLine walks the words once, handing each value to a small parser that
// checks it and writes the option only if it is acceptable. Rules that involve several options
// wait until all words are read, so the order of flags does not matter to them. Failures go
// through Fail, with user text passed through Shown first. Nothing here assigns this global; the
// parser fills and returns its own copy of the options.
RunOptions runOptions;

namespace {

// One size the dialog offers, with the exact spelling that ParseResolution matches and the numbers
// that IsDialogResolution compares.
struct Resolution {
    const char* text;
    int width;
    int height;
};

// The dialog offers these three; no other size exists for the show.
const Resolution kResolutions[] = {{"640x480", 640, 480}, {"800x600", 800, 600}, {"1024x768", 1024, 768}};

// The error text for --fixed-fps and the usage text spell this limit out as 1000, so a change here
// must be made there too.
constexpr int kMaxFixedFps = 1000;
// Smallest and largest side, both inclusive, for width and height alike. kResolutionHelp repeats
// the two numbers as text.
constexpr int kMinCaptureSize = 16;
constexpr int kMaxCaptureSize = 8192;
// Ends both resolution errors: the one for text that cannot be parsed, and the later one for a
// valid size that needs --capture.
const char* const kResolutionHelp =
    "(use 640x480, 800x600 or 1024x768; with --capture any WxH from 16x16 to 8192x8192)";

// Used after all flags are read, when it is known whether a capture path makes other sizes
// acceptable.
bool IsDialogResolution(int width, int height) {
    for (const Resolution& r : kResolutions)
        if (width == r.width && height == r.height) return true;
    return false;
}

// Any "WxH"; sizes the dialog does not offer are only for a capture (checked later).
bool ParseResolution(const std::string& text, RunOptions* options) {
    for (const Resolution& r : kResolutions) {
        if (text == r.text) {
            options->width = r.width;
            options->height = r.height;
            return true;
        }
    }
    // The split is at the first 'x'. A second one, as in "640x480x2", lands in the height part and
    // fails the digit check below.
    size_t x = text.find('x');
    // Each side must have 1 to 5 characters. The cap keeps the number at 99999 or less, so the
    // atoi calls below cannot overflow.
    if (x == std::string::npos || x == 0 || x > 5 || text.size() - x - 1 == 0 || text.size() - x - 1 > 5)
        return false;
    std::string width = text.substr(0, x);
    std::string height = text.substr(x + 1);
    // atoi would skip leading blanks, accept a sign and stop quietly at the first stray character,
    // so only pure digits may reach it.
    if (width.find_first_not_of("0123456789") != std::string::npos ||
        height.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int w = std::atoi(width.c_str());
    int h = std::atoi(height.c_str());
    // The range is tested before anything is stored, so a refused size leaves the options as they
    // were.
    if (w < kMinCaptureSize || h < kMinCaptureSize || w > kMaxCaptureSize || h > kMaxCaptureSize) return false;
    options->width = w;
    options->height = h;
    return true;
}

// Accepts 1 to kMaxFixedFps. Zero is refused because in RunOptions it means that no fixed step was
// asked for.
bool ParseFixedFps(const std::string& text, int* fps) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtol reports overflow through errno but never clears it, so an older error would otherwise
    // make a good number look bad.
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value < 1 || value > kMaxFixedFps) return false;
    *fps = static_cast<int>(value);
    return true;
}

// Seconds of the show: a plain non-negative decimal number ("12", "12.5").
constexpr double kMaxSeconds = 1e6;
// The character check leaves out signs, exponents and words such as "inf" or "nan", all of which
// strtod would accept: "1e3" and "-1" are refused. The upper bound kMaxSeconds is itself allowed.
bool ParseSeconds(const std::string& text, double* seconds) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // The end pointer must reach the end of the text. For "1.2.3" strtod stops after "1.2", and
    // for "." it converts nothing, so both are refused here.
    if (errno != 0 || end != text.c_str() + text.size() || !(value >= 0) || value > kMaxSeconds)
        return false;
    *seconds = value;
    return true;
}

// A timeline row, counted from 1; whether the script has it is known once it is read.
constexpr long kMaxRow = 100000;
bool ParseRow(const std::string& text, int* row) {
    // Six characters are enough for kMaxRow (100000) and keep strtol far from overflow, so errno
    // is not needed here. Leading zeros count towards the length: "0000001" is refused.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < 1 || value > kMaxRow) return false;
    *row = static_cast<int>(value);
    return true;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size test must come first: the sizes are unsigned, so a text shorter than the suffix
    // would make the subtraction wrap round to a huge position. The comparison is case-sensitive,
    // so "a.MKV" does not end with ".mkv".
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ParseSamples(const std::string& text, int* samples) {
    // An exact match with the three words also rules out forms such as "04" or "+4".
    if (text != "2" && text != "4" && text != "8") return false;
    *samples = std::atoi(text.c_str());
    return true;
}

// Starts from a fresh CommandLine, so the options read before the error are dropped and the caller
// gets defaults with the message.
CommandLine Fail(const std::string& message) {
    CommandLine result;
    result.action = CommandLineAction::Error;
    result.error = message;
    return result;
}

}  // namespace

std::string Shown(const std::string& argument) {
    std::string shown = argument;
    // Works on bytes. The cast matters where char is signed: bytes from 0x80 up would be negative
    // and fall below 0x20, turning every UTF-8 letter into question marks.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return shown;
}

// Stops at the first error, or at --help or --version. A flag given twice simply overwrites:
// "--msaa 2 --msaa 8" ends with 8.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    // A reference into the result, so each flag stored below is already in what gets returned.
    RunOptions& options = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool hasInlineValue = false;
        size_t equals = flag.find('=');
        // Only words that begin with "--" are split, and only at the first '=', so "--capture=a=b"
        // keeps "a=b" as its path.
        if (flag.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
            hasInlineValue = true;
        }
        // A new flag with a value must be entered here as well as in the chain below; otherwise
        // its value stays empty and the next word is read as an argument of its own.
        bool takesValue = flag == "--resolution" || flag == "--fixed-fps" || flag == "--capture" ||
                          flag == "--make-stills" || flag == "--from" || flag == "--to" ||
                          flag == "--msaa" || flag == "--video-driver" || flag == "--data" ||
                          flag == "--show" || flag == "--row";
        // hasInlineValue, not an empty value, decides whether to take the next word: "--capture="
        // is an empty path, refused below, and does not swallow what follows.
        if (takesValue && !hasInlineValue) {
            if (i + 1 >= args.size()) return Fail(Shown(flag) + " needs a value");
            // The increment makes the loop skip the value. The word is taken as it is, even if it
            // looks like a flag.
            value = args[++i];
        } else if (!takesValue && hasInlineValue) {
            return Fail(Shown(flag) + " takes no value");
        }

        if (flag == "--help") {
            // Returns at once, so later words are not looked at and the combination rules below do
            // not apply. An error in an earlier word still wins.
            result.action = CommandLineAction::Help;
            return result;
        } else if (flag == "--version") {
            result.action = CommandLineAction::Version;
            return result;
        } else if (flag == "--autostart") {
            options.autostart = true;
        } else if (flag == "--no-sound") {
            options.noSound = true;
        } else if (flag == "--show-fps") {
            options.showFps = true;
        } else if (flag == "--windowed") {
            options.windowed = true;
        } else if (flag == "--resolution") {
            if (!ParseResolution(value, &options))
                return Fail("bad resolution '" + Shown(value) + "' " + kResolutionHelp);
        } else if (flag == "--fixed-fps") {
            if (!ParseFixedFps(value, &options.fixedFps))
                return Fail("bad frame rate '" + Shown(value) + "' (a whole number from 1 to 1000)");
        } else if (flag == "--msaa") {
            if (!ParseSamples(value, &options.msaa))
                return Fail("bad anti-aliasing '" + Shown(value) + "' (--msaa takes 2, 4 or 8 samples)");
        } else if (flag == "--capture") {
            if (value.empty()) return Fail("--capture needs a path");
            options.capturePath = value;
        } else if (flag == "--make-stills") {
            if (value.empty()) return Fail("--make-stills needs a directory");
            options.stillsDir = value;
        } else if (flag == "--data") {
            if (value.empty()) return Fail("--data needs a file");
            options.dataArchive = value;
        } else if (flag == "--show") {
            if (value.empty()) return Fail("--show needs a show's name");
            options.showName = value;
        } else if (flag == "--from" || flag == "--to") {
            // Both times share one parser; the flag only picks the field that receives the result.
            if (!ParseSeconds(value, flag == "--from" ? &options.fromSeconds : &options.toSeconds))
                return Fail("bad time '" + Shown(value) + "' for " + flag + " (seconds, for example 12.5)");
        } else if (flag == "--row") {
            if (!ParseRow(value, &options.startRow))
                return Fail("bad row '" + Shown(value) + "' for --row (a row of the script, from 1)");
        } else if (flag == "--dev") {
            options.dev = true;
            // Set together with dev, so --dev gives a window without --windowed.
            options.windowed = true;
        } else if (flag == "--paused") {
            options.startPaused = true;
        } else if (flag == "--pcm-audio") {
            options.pcmAudio = true;
        } else if (flag == "--lossless") {
            options.lossless = true;
        } else if (flag == "--show-length") {
            options.showLength = true;
        } else if (flag == "--video-driver") {
            if (value != "x11" && value != "wayland")
                return Fail("bad video driver '" + Shown(value) + "' (--video-driver takes x11 or wayland)");
            options.videoDriver = value;
        } else if (flag == "--loop") {
            options.loop = true;
        } else if (flag.rfind("-", 0) == 0) {
            return Fail("unknown option '" + Shown(flag) + "'");
        } else {
            return Fail("unexpected argument '" + Shown(flag) + "'");
        }
    }
    // toSeconds starts at -1, so any value from 0 up means --to was given. fromSeconds starts at
    // 0, so an explicit "--from 0" counts as not given and may stand beside --row.
    if (options.startRow > 0 && (options.fromSeconds > 0 || options.toSeconds >= 0))
        return Fail("--row does not go with --from or --to (it sets where the shown frames start)");
    if (options.startRow > 0 && !options.stillsDir.empty()) return Fail("--row does not go with --make-stills");
    // Equal times are refused too, since the range would hold no frame: "--from 5 --to 5" fails,
    // and so does "--to 0" alone.
    if (options.toSeconds >= 0 && options.toSeconds <= options.fromSeconds)
        return Fail("--to must come after --from");
    if (options.startPaused && !options.dev) return Fail("--paused needs --dev");
    if (options.dev && !options.capturePath.empty()) return Fail("--dev and --capture do not go together");
    if (options.loop && (!options.capturePath.empty() || !options.stillsDir.empty()))
        return Fail("--loop does not go with --capture or --make-stills (they would never end)");
    // Without --capture the path is empty and the suffix test fails, so this one check covers both
    // a missing capture and a wrong file type.
    if (options.pcmAudio && !EndsWith(options.capturePath, ".mkv"))
        return Fail("--pcm-audio needs a --capture path ending in .mkv");
    if (options.lossless && !EndsWith(options.capturePath, ".mkv"))
        return Fail("--lossless needs a --capture path ending in .mkv");
    // ParseResolution accepted the size without knowing about --capture. For example, 1920x1080
    // passes there and is refused here unless a capture path was given.
    if (!IsDialogResolution(options.width, options.height) && options.capturePath.empty())
        return Fail("bad resolution '" + std::to_string(options.width) + "x" + std::to_string(options.height) +
                    "' " + kResolutionHelp);
    return result;
}

const char* UsageText() {
    // Adjacent literals join into one constant string, so the caller has nothing to free. The
    // flags, limits and defaults are written out by hand and must follow changes to the parser and
    // RunOptions.
    return "usage: driftmark [options]\n"
           "  --autostart          skip the start-up dialog, as if \"start\" was pressed\n"
           "  --resolution WxH     640x480, 800x600 (default) or 1024x768; any WxH with --capture\n"
           "  --no-sound           play without sound\n"
           "  --show-fps           show the frames-per-second counter\n"
           "  --windowed           play in a window instead of full screen\n"
           "  --fixed-fps N        fixed-step clock: every frame advances exactly 1/N s\n"
           "  --msaa N             anti-aliasing with N samples (2, 4 or 8), also for --capture\n"
           "  --capture PATH       render offline to PATH: a directory gets PNG frames and\n"
           "                       music.wav, a .mp4 or .mkv file a video with the music\n"
           "                       (needs ffmpeg); 60 fps unless --fixed-fps says otherwise\n"
           "  --make-stills DIR    for the content builder: render the scene stills\n"
           "  --from SECONDS       start showing there: the frames before it are played\n"
           "                       with drawing off, so everything is as in a full run\n"
           "  --to SECONDS         end before the first frame at or after SECONDS\n"
           "  --row N              start showing at the first frame of the script's row N,\n"
           "                       counted from 1 as its warnings count (rows have numbers,\n"
           "                       not names); played up to there like --from; a capture\n"
           "                       numbers its frames from 0 there\n"
           "  --dev                viewing controls in a window: Space pause/resume,\n"
           "                       Left/Right seek 5 s, Page Up/Down previous/next row,\n"
           "                       '.' one frame while paused, Escape ends; a HUD line\n"
           "  --paused             with --dev: start paused\n"
           "  --pcm-audio          a .mkv capture keeps the music as 16-bit PCM\n"
           "                       (what scripts/render-parallel.sh joins)\n"
           "  --lossless           a .mkv capture for an archive: every pixel as drawn\n"
           "                       (FFV1 in RGB) and the music as FLAC; about twenty\n"
           "                       times the size of the default H.264 and AAC\n"
           "  --loop               play the show again from its start when it ends, until\n"
           "                       a key, a click or a signal (with --from/--to: the range)\n"
           "  --show-length        print the length of the show's timeline and exit\n"
           "  --video-driver D     x11 or wayland: the display to play on; without it SDL\n"
           "                       chooses (X11, also through XWayland, where it can) and\n"
           "                       honours SDL_VIDEODRIVER\n"
           "  --data FILE          read the data archive FILE instead of the installed one\n"
           "  --show NAME          play another show this program carries, from its own\n"
           "                       archive (an unknown NAME lists them); without it the\n"
           "                       show is the one whose files the --data archive holds,\n"
           "                       or whose tree or archive is in the current directory\n"
           "  --help               show this text\n"
           "  --version            show the version and the commit it was built from\n"
           "Files: where ./driftmark.dat (or an unpacked ./data tree) is in the current\n"
           "directory, the program unpacks it into ./data and writes ./demo.log there.\n"
           "Otherwise it reads the installed archive, ../share/driftmark/driftmark.dat\n"
           "beside the program (/usr/share/driftmark/driftmark.dat when installed), or\n"
           "the --data FILE, and unpacks it into $XDG_CACHE_HOME/driftmark/data (default\n"
           "~/.cache/driftmark/data), with demo.log in $XDG_CACHE_HOME/driftmark/.\n"
           "Exit status: 0 when the show ends, 1 on a fatal error, 2 on a bad option.\n";
}

}  // namespace driftmark
