// The readers of what the program is started with: the command line (the bytes are the
// arguments, split at NUL as the kernel hands them over) and the test-input variable.
// Whatever the parse accepts must be a run the rest of the program can start.
#include "fuzz_support.h"
#include "targets.h"

#include "shell/command_line.h"
#include "shell/message_loop.h"

#include <string>
#include <vector>

using namespace driftmark;

namespace {

void CheckAccepted(const RunOptions& options) {
    FuzzCheck(options.fixedFps >= 0 && options.fixedFps <= 1000, "frame rate in range");
    FuzzCheck(options.msaa == 0 || options.msaa == 2 || options.msaa == 4 || options.msaa == 8, "MSAA samples");
    FuzzCheck(options.width >= 16 && options.width <= 8192 && options.height >= 16 && options.height <= 8192,
              "resolution in range");
    FuzzCheck(options.fromSeconds >= 0 && (options.toSeconds < 0 || options.toSeconds > options.fromSeconds),
              "playback range ordered");
    FuzzCheck(!options.startPaused || options.dev, "paused only with the viewing controls");
    FuzzCheck(options.videoDriver.empty() || options.videoDriver == "x11" || options.videoDriver == "wayland",
              "known video driver");
}

}  // namespace

int FuzzCommandLine(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (size_t begin = 0; begin < bytes.size();) {
        size_t end = bytes.find('\0', begin);
        if (end == std::string::npos) end = bytes.size();
        args.push_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    CommandLine parsed = ParseCommandLine(args);
    if (parsed.action == CommandLineAction::Run) CheckAccepted(parsed.options);
    if (parsed.action == CommandLineAction::Error) {
        FuzzCheck(!parsed.error.empty(), "an error says what is wrong");
        // It is printed as one line of the terminal: the user's bytes may not break it.
        for (char c : parsed.error) FuzzCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "error is one plain line");
    }
    return 0;
}

int FuzzTestInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;  // an environment value holds none
    for (const TestInput& input : ParseTestInputs(text.c_str())) {
        FuzzCheck(input.frame >= 0, "every input has a frame");
        FuzzCheck((input.type == MessageType::Key) == !input.key.empty(), "a key input names its key");
    }
    return 0;
}
