// Start-up dialog: the viewer picks a resolution and two options; "start" creates the
// main window and the OpenGL context and starts the loading timer, whose ticks run the
// loading stages one by one; after the last one the show goes full screen.
//
// The dialog is never ended, only hidden: its message loop (shell/message_loop) stays
// in charge for the whole run.
#pragma once

#include "platform/events.h"

namespace driftmark {

struct DialogTemplate;

// Control ids of the dialog (the loader moves the progress bar through them).
constexpr int kStartButton = 1079;
constexpr int kExitButton = 2;
constexpr int kRadio640x480 = 1075;
constexpr int kRadio800x600 = 1076;
constexpr int kRadio1024x768 = 1077;
constexpr int kNoSoundCheck = 1078;
constexpr int kShowFpsCheck = 1080;
constexpr int kTitlePicture = 124;
constexpr int kProgressBar = 1081;

// The loading timer: id 1, every 10 ms.
constexpr int kLoadingTimer = 1;
constexpr int kLoadingTimerPeriodMs = 10;

// The dialog's layout: 115 x 143 dialog units.
const DialogTemplate& StartupDialogTemplate();

// Creates the dialog (on screen, or without a window for --autostart), sets its
// title picture, selects "800 x 600" and then the presets of the command line, and
// makes the loader's progress move its bar.
// Null when the dialog's window cannot be made.
PlatformWindow* OpenStartupDialog(bool onScreen);

// Handles one message of the dialog.
void StartupDialogProc(PlatformWindow* dialog, MessageType message, int param);

// Moves the progress bar (0..100); the loader's SetProgress calls it.
void SetDialogProgress(int position);

}  // namespace driftmark
