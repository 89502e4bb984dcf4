// Start settings: the flags and the dialog's choice into one record, then what a
// capture or the stills pass needs on top.
#include "shell/start_settings.h"

#include "capture/capture_stills.h"

namespace driftmark {

namespace {

// Resolution, sound and the frame-rate display come from the dialog's choice alone, the rest from
// the flags; a Settings field not assigned here keeps its default.
Settings ChosenSettings(const RunOptions& flags, const DialogChoice& choice) {
    Settings settings;
    // Picture and output start out equal: a choice of 1024 x 768 sets both to that.
    settings.picture = settings.output = choice.resolution;
    settings.noSound = choice.noSound;
    settings.showFps = choice.showFps;
    settings.fixedFps = flags.fixedFps;
    settings.msaa = flags.msaa;
    settings.windowed = flags.windowed;
    settings.dev = flags.dev;
    settings.startPaused = flags.startPaused;
    settings.fromSeconds = flags.fromSeconds;
    settings.toSeconds = flags.toSeconds;
    settings.startRow = flags.startRow;
    settings.loop = flags.loop;
    return settings;
}

}  // namespace

Settings SettingsAtStart(const RunOptions& flags, const DialogChoice& choice) {
    const Settings chosen = ChosenSettings(flags, choice);
    // The capture is tested first, so with both paths given the stills settings are not applied.
    if (!flags.capturePath.empty()) return CaptureSettings(chosen, CaptureRequestOf(flags));
    if (!flags.stillsDir.empty()) return StillsSettings(chosen);
    return chosen;
}

CaptureRequest CaptureRequestOf(const RunOptions& flags) {
    CaptureRequest request;
    request.path = flags.capturePath;
    // Built from the flags alone, so the dialog's resolution has no part in the request.
    request.output = PixelSize{flags.width, flags.height};
    request.fixedFps = flags.fixedFps;
    request.pcmAudio = flags.pcmAudio;
    request.lossless = flags.lossless;
    request.fromSeconds = flags.fromSeconds;
    request.toSeconds = flags.toSeconds;
    return request;
}

// Tests the same two paths as SettingsAtStart; either one implies an unattended start even without
// --autostart.
bool StartsUnattended(const RunOptions& flags) {
    return flags.autostart || !flags.capturePath.empty() || !flags.stillsDir.empty();
}

}  // namespace driftmark
