// The message loop: dispatch, back-to-back paints, idle waits.
#include "shell/message_loop.h"

#include "platform/window.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/startup_dialog.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Longest sleep while idle in the dialog; input wakes the loop earlier.
constexpr int kIdleWaitMs = 50;

void PostTestInput(const TestInput& input) {
    if (input.frame < 0 || appState.frameNumber != input.frame) return;
    PlatformPostMessage(appState.mainWindow, input.type, input.type == MessageType::Char ? 'q' : 0);
}

}  // namespace

TestInput ParseTestInput(const char* text) {
    TestInput input;
    if (!text) return input;
    std::string value = text;
    size_t at = value.find('@');
    if (at == std::string::npos) return input;
    std::string kind = value.substr(0, at);
    std::string frame = value.substr(at + 1);
    if (frame.empty() || frame.size() > 9 || frame.find_first_not_of("0123456789") != std::string::npos)
        return input;
    if (kind == "char") input.type = MessageType::Char;
    else if (kind == "click") input.type = MessageType::LeftButtonDown;
    else if (kind == "close") input.type = MessageType::Close;
    else return input;
    input.frame = std::atoll(frame.c_str());
    return input;
}

void DispatchMessage(const Message& message) {
    if (!message.window) return;
    if (message.window == appState.dialogWindow)
        StartupDialogProc(message.window, message.type, message.param);
    else if (message.window == appState.mainWindow)
        MainWindowProc(message.window, message.type, message.param);
}

int RunDialogLoop() {
    const TestInput testInput = ParseTestInput(std::getenv("DRIFTMARK_TEST_INPUT"));
    Message message;
    for (;;) {
        if (PlatformPeekMessage(&message)) {
            if (message.type == MessageType::Quit) return message.param;
            DispatchMessage(message);
        } else if (appState.renderingEnabled && PlatformIsWindowVisible(appState.mainWindow)) {
            MainWindowProc(appState.mainWindow, MessageType::Paint, 0);
            PostTestInput(testInput);
        } else {
            PlatformWaitMessage(kIdleWaitMs);
        }
    }
}
