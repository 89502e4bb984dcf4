// The dialog's message loop, which stays in charge for the whole run: it hands each
// message to the window it is addressed to, and whenever the queue is empty and the
// main window is showing, it paints the next frame; with nothing to do it sleeps
// until input or the next timer tick. It returns on the quit message.
//
// Test input: the environment variable DRIFTMARK_TEST_INPUT="KIND@N" (KIND one of
// char, click, close) posts that input to the main window once frame N has been
// painted, so a test can end a headless run as a viewer would.
#pragma once

#include "platform/events.h"

// Runs until the quit message; returns its code.
int RunDialogLoop();

// Hands a message to StartupDialogProc or MainWindowProc by its window.
void DispatchMessage(const Message& message);

struct TestInput {
    MessageType type = MessageType::Char;
    long long frame = -1;   // -1: none
};

// Reads a DRIFTMARK_TEST_INPUT value; frame -1 when it is absent or malformed.
TestInput ParseTestInput(const char* text);
