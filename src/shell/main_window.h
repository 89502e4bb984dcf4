// Main window: the window and its OpenGL context, one frame per paint message, the
// viewer's abort and the end sequence.
#pragma once

#include "core/settings.h"
#include "platform/display.h"
#include "platform/events.h"

namespace driftmark {

// Handles one message of the main window.
void MainWindowProc(PlatformWindow* window, MessageType message, int param);

// Raises priorities, searches the display mode, creates the hidden window. Failures
// are fatal.
void CreateMainWindow(const Settings& settings);

// Creates the context, logs the extension list and sets up the view and the screen
// target for the chosen picture; from then on
// renderingEnabled is true.
void InitOpenGL(const Settings& settings);

// A stop signal: once the show plays, logs "---- stopped by NAME ----" and runs the end
// sequence, as a key would (true). False before that: there is no show to end.
bool EndShowBySignal(const char* signalName);

// Restores the display, deletes the context and posts the quit message (code 18).
void ShutdownOpenGL();

// Viewport (0, 0, width, height), a 90 degree perspective with near 0.01 and far 110,
// identity model-view and nicest perspective correction, as InitOpenGL leaves them.
void SetUpView(int width, int height);

// The first mode in enumeration order with this size and depth (the refresh rate is
// not looked at). False when none matches; *mode is then left untouched.
using ModeEnumerator = bool (*)(int index, DisplayMode* mode);
bool FindDisplayMode(int width, int height, int bitsPerPixel, ModeEnumerator enumerate,
                     DisplayMode* mode);

}  // namespace driftmark
