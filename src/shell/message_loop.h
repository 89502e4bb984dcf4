// The dialog's message loop, which stays in charge for the whole run: it hands each
// message to the window it is addressed to, and whenever the queue is empty and the
// main window is showing, it paints the next frame; with nothing to do it sleeps
// until input or the next timer tick. It returns on the quit message.
//
// Test input: the environment variable DRIFTMARK_TEST_INPUT="KIND@N[,KIND@N...]" posts
// each input, in order, once frame N has been shown (frames played ahead with drawing
// off do not count; a paused show sends the next input at once when its frame has
// been shown). KIND is char, click, close, or key:NAME, a key pressed on the
// desktop's side by its SDL name (key:Space, key:Left, key:PageDown, key:.), so a test
// drives a headless run as a viewer would.
#pragma once

#include "platform/events.h"

#include <string>
#include <vector>

namespace driftmark {

// Runs until the quit message; returns its code.
int RunDialogLoop();

// Hands a message to StartupDialogProc or MainWindowProc by its window.
void DispatchMessage(const Message& message);

struct TestInput {
    MessageType type = MessageType::Char;
    long long frame = -1;   // -1: none
    std::string key;        // key:NAME, pressed through the desktop's events
};

// Reads one KIND@N; frame -1 when it is absent or malformed.
TestInput ParseTestInput(const char* text);

// Reads a whole DRIFTMARK_TEST_INPUT value; empty when any entry is malformed.
std::vector<TestInput> ParseTestInputs(const char* text);

// The entries not yet sent, in DRIFTMARK_TEST_INPUT's form (a relaunch takes them).
std::string RemainingTestInput();

}  // namespace driftmark
