// Start settings: the run's settings made from the dialog's controls and the flags,
// when "start" is pressed. Pure functions: nothing here writes a global.
#pragma once

#include "capture/capture.h"
#include "core/settings.h"
#include "shell/command_line.h"

namespace driftmark {

// What the dialog's controls said when "start" was pressed.
struct DialogChoice {
    PixelSize resolution{800, 600};
    bool noSound = false;
    bool showFps = false;
};

// The dialog's choice merged with the flags. A capture takes its output size from
// the flags (a size no button offers) and draws the largest 4:3 picture inside it;
// the stills pass draws 800 x 600.
Settings SettingsAtStart(const RunOptions& flags, const DialogChoice& choice);

// What the flags ask of a capture (an empty path: none).
CaptureRequest CaptureRequestOf(const RunOptions& flags);

// No dialog on screen, "start" pressed at once: --autostart, a capture, the stills pass.
bool StartsUnattended(const RunOptions& flags);

}  // namespace driftmark
