// Start-up dialog: its layout, the "start" button and the loading timer.
#include "shell/startup_dialog.h"

#include "core/app_state.h"
#include "core/frame_clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "loading/loader.h"
#include "platform/dialog/dialog.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/shell_hooks.h"
#include "shell/start_settings.h"
#include "shell/title_picture.h"

namespace driftmark {

namespace {

// Dialog 119, in resource order.
const DialogControl kControls[] = {
    {kStartButton, ControlKind::PushButton, "start", 2, 129, 29, 12, false},
    {kRadio640x480, ControlKind::RadioButton, "640 x 480", 7, 85, 47, 12, false},
    {kRadio800x600, ControlKind::RadioButton, "800 x 600", 7, 97, 48, 12, false},
    {kRadio1024x768, ControlKind::RadioButton, "1024 x 768", 7, 109, 51, 12, false},
    {-1, ControlKind::GroupBox, "Display", 2, 75, 61, 51, false},
    {kNoSoundCheck, ControlKind::CheckBox, "No Sound", 65, 79, 45, 10, false},
    {kShowFpsCheck, ControlKind::CheckBox, "Show FPS", 65, 93, 45, 10, false},
    {-1, ControlKind::StaticText, "(c) 2026", 66, 130, 44, 12, true},
    {kExitButton, ControlKind::PushButton, "exit", 34, 129, 29, 12, false},
    {kTitlePicture, ControlKind::Picture, "", 0, 0, 115, 62, false},
    {kProgressBar, ControlKind::ProgressBar, "Progress1", 1, 65, 113, 8, false},
};

// The control count comes from the array's size, so a row added to kControls is counted without a
// second edit.
const DialogTemplate kTemplate = {"driftmark", 115, 143, kControls,
                                  static_cast<int>(sizeof(kControls) / sizeof(kControls[0])),
                                  kStartButton, kExitButton};

// Ties a radio button to its size in pixels. The table is read both ways: ReadChoice goes from the
// checked id to a size, OpenStartupDialog from a size on the command line to an id.
struct ResolutionButton {
    int id;
    int width;
    int height;
};

// Tested in this order; the first selected one wins.
const ResolutionButton kResolutionButtons[] = {
    {kRadio640x480, 640, 480}, {kRadio800x600, 800, 600}, {kRadio1024x768, 1024, 768}};

// With no resolution button checked, the choice keeps DialogChoice's default of 800 x 600.
DialogChoice ReadChoice(PlatformWindow* dialog) {
    DialogChoice choice;
    choice.noSound = PlatformIsButtonChecked(dialog, kNoSoundCheck);
    choice.showFps = PlatformIsButtonChecked(dialog, kShowFpsCheck);
    for (const ResolutionButton& button : kResolutionButtons) {
        if (PlatformIsButtonChecked(dialog, button.id)) {
            choice.resolution = PixelSize{button.width, button.height};
            break;
        }
    }
    return choice;
}

// The resolution line is put together by three calls, and only the last ends it. The size logged
// is the picture's, which a capture or the stills pass may have set apart from the dialog's
// choice.
void RestartLog(const Settings& settings) {
    DeleteLog();
    LogText("%s\n", "---- started ----");
    LogInt("Display resolution: %ix", settings.picture.width);
    LogInt("%i ", settings.picture.height);
    LogInt("%ibits\n", settings.colorBits);
}

// The order matters: the settings are frozen before anything reads them, the window exists before
// OpenGL is set up on it, and the timer starts last, so the first loading stage finds a context.
void PressStart(PlatformWindow* dialog) {
    // A second "start" while loading would build a second window over the first one.
    if (appState.mainWindow) return;
    // The settings are fixed here for the whole run.
    FreezeSettings(SettingsAtStart(runOptions, ReadChoice(dialog)));
    const Settings& settings = CurrentSettings();
    RestartLog(settings);
    shellHooks.startLoading();
    CreateMainWindow(settings);
    InitOpenGL(settings);
    StartFrameClock(settings.fixedFps);
    PlatformSetTimer(dialog, kLoadingTimer, kLoadingTimerPeriodMs);
    // LoadingTick ignores timer messages until this is set.
    appState.loadingActive = true;
}

// In windowed mode the desktop's mode is left alone. Otherwise the display mode found earlier is
// passed on, or null when there was none.
void GoFullScreen() {
    if (CurrentSettings().windowed) return;
    PlatformEnterFullScreen(appState.mainWindow,
                            appState.displayModeFound ? &appState.displayMode : nullptr);
}

// Runs one stage and returns to the message loop, so the dialog can handle other messages between
// stages. The tick whose stage reports the end also swaps the dialog for the show.
void LoadingTick(PlatformWindow* dialog) {
    // A timer message still queued after the last stage stops here, so loading is not entered
    // again.
    if (!appState.loadingActive) return;
    appState.resourcesLoaded = shellHooks.loadNextStage();
    if (!appState.resourcesLoaded) return;
    PlatformKillTimer(dialog, kLoadingTimer);
    GoFullScreen();
    // Hiding is enough, and destroying would be wrong: a Destroy message makes StartupDialogProc
    // end the process.
    PlatformShowWindow(dialog, false);
    PlatformShowWindow(appState.mainWindow, true);
    PlatformHideTaskBar();
    appState.loadingActive = false;
}

}  // namespace

const DialogTemplate& StartupDialogTemplate() { return kTemplate; }

// Stores the dialog in appState on every message, InitDialog included, which is where
// SetDialogProgress finds it. Close and Destroy share one exit with code 0; RunProgram sends
// Destroy itself when the loop is over.
void StartupDialogProc(PlatformWindow* dialog, MessageType message, int param) {
    appState.dialogWindow = dialog;
    switch (message) {
        case MessageType::InitDialog:
            // The first two ids bound the radio group and the third is the one to check, so the
            // three ids must stay consecutive.
            PlatformCheckRadioButton(dialog, kRadio640x480, kRadio1024x768, kRadio800x600);
            break;
        case MessageType::Command:
            if (param == kExitButton) PlatformExitProcess(0);
            if (param == kStartButton) PressStart(dialog);
            break;
        case MessageType::Timer:
            LoadingTick(dialog);
            break;
        case MessageType::Close:
        case MessageType::Destroy:
            PlatformExitProcess(0);
        default:
            break;
    }
}

// InitDialog must come before the command line's presets, since it checks 800 x 600 and would
// overwrite them. The controls are set even when the dialog stays off screen, because an
// unattended start reads its choice from them as well.
PlatformWindow* OpenStartupDialog(bool onScreen) {
    PlatformWindow* dialog = PlatformCreateDialog(kTemplate, onScreen);
    if (!dialog) return nullptr;
    std::vector<uint8_t> picture = MakeTitlePicture();
    PlatformSetDialogPicture(dialog, kTitlePicture, kTitlePictureWidth, kTitlePictureHeight, picture.data());
    StartupDialogProc(dialog, MessageType::InitDialog, 0);
    // Width and height must both match: 1024 and 768 check the third button, while 1920 and 1080
    // match none and leave 800 x 600 checked.
    for (const ResolutionButton& button : kResolutionButtons)
        if (runOptions.width == button.width && runOptions.height == button.height)
            PlatformCheckRadioButton(dialog, kRadio640x480, kRadio1024x768, button.id);
    PlatformSetButtonChecked(dialog, kNoSoundCheck, runOptions.noSound);
    PlatformSetButtonChecked(dialog, kShowFpsCheck, runOptions.showFps);
    SetProgressDisplay(SetDialogProgress);
    if (onScreen) PlatformShowWindow(dialog, true);
    return dialog;
}

void SetDialogProgress(int position) {
    PlatformSetProgressPosition(appState.dialogWindow, kProgressBar, position);
}

}  // namespace driftmark
