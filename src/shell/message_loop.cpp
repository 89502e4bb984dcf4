// The message loop: dispatch, back-to-back paints, idle waits.
#include "shell/message_loop.h"

#include "core/app_state.h"
#include "core/frame_clock.h"
#include "platform/signals.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "shell/playback.h"
#include "shell/show_loop.h"
#include "shell/startup_dialog.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace driftmark {

namespace {

// Longest sleep while idle in the dialog; input wakes the loop earlier.
constexpr int kIdleWaitMs = 50;

// The loop's state, one record: the test-only input (DRIFTMARK_TEST_INPUT), its events
// and the next one due, and whether a stop signal has been handled.
struct MessageLoopState {
    std::vector<TestInput> testInputs;
    size_t nextTestInput = 0;
    bool stopSignalHandled = false;
};
MessageLoopState messageLoop;

std::string FormatTestInput(const TestInput& input) {
    std::string kind = input.type == MessageType::Char             ? "char"
                       : input.type == MessageType::LeftButtonDown ? "click"
                       : input.type == MessageType::Close          ? "close"
                                                                   : "key:" + input.key;
    return kind + "@" + std::to_string(input.frame);
}

// One input per look, once its frame has been shown and no frames are being played ahead.
void PostTestInput() {
    if (messageLoop.nextTestInput >= messageLoop.testInputs.size() || PlaybackSeeking()) return;
    const TestInput& input = messageLoop.testInputs[messageLoop.nextTestInput];
    if (FramesBeforeThisLoop() + frameClock.frameNumber < input.frame) return;
    ++messageLoop.nextTestInput;
    if (input.type == MessageType::Key)
        PlatformSimulateKey(appState.mainWindow, input.key.c_str());
    else
        PlatformPostMessage(appState.mainWindow, input.type, input.type == MessageType::Char ? 'q' : 0);
}

// A stop signal ends a playing show as a key does (its end sequence posts the quit);
// before the show, or once it has ended, the loop returns at once and main ends the
// run by the signal.
bool HandleStopSignal() {
    const int signal = PlatformStopSignal();
    if (!signal || messageLoop.stopSignalHandled) return false;
    messageLoop.stopSignalHandled = true;
    if (!EndShowBySignal(PlatformSignalName(signal))) PlatformPostQuitMessage(128 + signal);
    return true;
}

}  // namespace

TestInput ParseTestInput(const char* text) {
    TestInput input;
    if (!text) return input;
    std::string value = text;
    size_t at = value.rfind('@');
    if (at == std::string::npos) return input;
    std::string kind = value.substr(0, at);
    std::string frame = value.substr(at + 1);
    if (frame.empty() || frame.size() > 9 || frame.find_first_not_of("0123456789") != std::string::npos)
        return input;
    if (kind == "char") input.type = MessageType::Char;
    else if (kind == "click") input.type = MessageType::LeftButtonDown;
    else if (kind == "close") input.type = MessageType::Close;
    else if (kind.rfind("key:", 0) == 0 && kind.size() > 4) {
        input.type = MessageType::Key;
        input.key = kind.substr(4);
    } else return input;
    input.frame = std::atoll(frame.c_str());
    return input;
}

std::vector<TestInput> ParseTestInputs(const char* text) {
    std::vector<TestInput> inputs;
    if (!text) return inputs;
    std::string value = text;
    for (size_t begin = 0; begin <= value.size();) {
        size_t end = value.find(',', begin);
        if (end == std::string::npos) end = value.size();
        TestInput input = ParseTestInput(value.substr(begin, end - begin).c_str());
        if (input.frame < 0) return {};
        inputs.push_back(input);
        begin = end + 1;
    }
    return inputs;
}

std::string RemainingTestInput() {
    std::string text;
    for (size_t i = messageLoop.nextTestInput; i < messageLoop.testInputs.size(); ++i)
        text += (text.empty() ? "" : ",") + FormatTestInput(messageLoop.testInputs[i]);
    return text;
}

void DispatchMessage(const Message& message) {
    if (!message.window) return;
    if (message.window == appState.dialogWindow)
        StartupDialogProc(message.window, message.type, message.param);
    else if (message.window == appState.mainWindow)
        MainWindowProc(message.window, message.type, message.param);
}

int RunDialogLoop() {
    messageLoop.testInputs = ParseTestInputs(std::getenv("DRIFTMARK_TEST_INPUT"));
    messageLoop.nextTestInput = 0;
    Message message;
    for (;;) {
        if (HandleStopSignal()) continue;
        if (PlatformPeekMessage(&message)) {
            if (message.type == MessageType::Quit) return message.param;
            DispatchMessage(message);
        } else if (appState.renderingEnabled && PlatformIsWindowVisible(appState.mainWindow)) {
            MainWindowProc(appState.mainWindow, MessageType::Paint, 0);
            PostTestInput();
            // Paused (--dev): nothing to paint until input arrives.
            if (!PlaybackWantsFrame()) PlatformWaitMessage(kIdleWaitMs);
        } else {
            PlatformWaitMessage(kIdleWaitMs);
        }
    }
}

}  // namespace driftmark
