// Main window: creation, OpenGL set-up, the paint-driven frame and the end sequence.
#include "shell/main_window.h"

#include "capture/capture.h"
#include "core/app_state.h"
#include "core/frame_clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "graphics/render/driver.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"
#include "graphics/screen_target.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/frame_pacing.h"
#include "shell/playback.h"
#include "shell/shell_hooks.h"
#include "shell/show_loop.h"
#include "timeline/frame_painter.h"

namespace driftmark {

namespace {

constexpr int kEscape = 27;

// The scenes draw at the chosen resolution whatever the drawable's size turned out to
// be (desktop-sized full screen, a scaled desktop): the screen target scales it.
void BeginFrameTarget(PlatformWindow* window) {
    int width = 0, height = 0;
    PlatformDrawableSize(window, &width, &height);
    BeginScreenFrame(width, height);
}

void PaintWindowFrame(PlatformWindow* window) {
    if (!appState.renderingEnabled) return;
    if (!PlaybackWantsFrame()) return;   // paused: the loop waits for input
    PlatformShowWindow(window, true);
    // Another window (the dialog, a screen grab) may have bound its own context.
    PlatformMakeCurrent(window);
    BeginFrameTarget(window);
    // Frames before the shown range are played with drawing off (shell/playback).
    const bool hidden = BeginPlaybackFrame();
    AdvanceFrameClock();
    const bool ended = PaintFrame([] { return PlaybackRangeEnded() || shellHooks.runFrame(); });
    // --loop: the frame that ended the show is not shown; the next one starts it again.
    if (ended && RestartShowLoop()) return;
    if (ended) MainWindowProc(window, MessageType::Destroy, 0);
    // After the end sequence no context is current: nothing left to show.
    if (!appState.renderingEnabled) return;
    EndPlaybackFrame(hidden);
    if (hidden) return;
    if (CaptureActive()) CaptureFrame();
    NoteShownFrame();
    DrawPlaybackHud();
    PresentScreenFrame();
    PlatformSwapBuffers(window);
    EndFrameInFlight();
}

// Runs once, and only when everything was loaded.
void EndSequence(PlatformWindow* window) {
    if (!appState.resourcesLoaded || appState.endSequenceDone) return;
    appState.endSequenceDone = true;
    FlushCapture();   // its last pictures are still in the context
    shellHooks.releaseResources();
    PlatformMinimizeWindow(window);
    PlatformShowTaskBar();
    LogText("%s\n", "---- ended ----");
    ShutdownOpenGL();
}

// A stop signal during the show: its own line, then the end sequence as for a key.
void StopBySignal(PlatformWindow* window, const char* signalName) {
    if (appState.endSequenceDone) return;
    LogText("---- stopped by %s ----\n", signalName);
    EndSequence(window);
}

void UserAbort(PlatformWindow* window) {
    if (appState.endSequenceDone) return;
    LogText("%s\n", appState.resourcesLoaded ? "---- user abort ----"
                                             : "---- user abort [IGNORED WHILE LOADING] ----");
    EndSequence(window);
}

// Full screen: the window's size is the mode's, or the desktop's when no mode matched.
// Windowed: the chosen resolution.
void MainWindowSize(const Settings& settings, int* width, int* height) {
    *width = settings.picture.width;
    *height = settings.picture.height;
    if (settings.windowed) return;
    if (appState.displayModeFound) {
        *width = appState.displayMode.width;
        *height = appState.displayMode.height;
    } else {
        PlatformDesktopSize(width, height);
    }
}

}  // namespace

bool EndShowBySignal(const char* signalName) {
    if (!appState.mainWindow || !appState.resourcesLoaded) return false;
    StopBySignal(appState.mainWindow, signalName);
    return true;
}

void MainWindowProc(PlatformWindow* window, MessageType message, int param) {
    switch (message) {
        case MessageType::Create:
            LogInt("created!->>\n", 0);
            break;
        case MessageType::Paint:
            PaintWindowFrame(window);
            break;
        case MessageType::Char:
            // --dev: Space and '.' are viewing controls, and only Escape ends the show.
            if (PlaybackChar(param)) break;
            if (CurrentSettings().dev && param != kEscape) break;
            UserAbort(window);
            break;
        case MessageType::LeftButtonDown:
            if (!CurrentSettings().dev) UserAbort(window);
            break;
        case MessageType::Key:
            PlaybackKey(param);
            break;
        case MessageType::Close:
            // Full screen swallows close and system commands (Alt+F4 does nothing); a
            // framed window's close button ends the show like a click.
            if (CurrentSettings().windowed) UserAbort(window);
            break;
        case MessageType::Destroy:
            EndSequence(window);
            break;
        default:
            break;
    }
}

bool FindDisplayMode(int width, int height, int bitsPerPixel, ModeEnumerator enumerate,
                     DisplayMode* mode) {
    DisplayMode candidate;
    for (int index = 0; enumerate(index, &candidate); ++index) {
        if (candidate.width == width && candidate.height == height &&
            candidate.bitsPerPixel == bitsPerPixel) {
            *mode = candidate;
            return true;
        }
    }
    return false;
}

void CreateMainWindow(const Settings& settings) {
    // A fixed-step run renders offline: higher priority buys it nothing.
    if (settings.fixedFps == 0) PlatformRaisePriority();
    appState.displayModeFound = FindDisplayMode(settings.picture.width, settings.picture.height,
                                                settings.colorBits, PlatformEnumDisplayMode,
                                                &appState.displayMode);
    if (!PlatformInitVideo()) FatalError("Cant register %s!", "window class");
    GLWindowSettings windowSettings;
    windowSettings.title = "driftmark";
    MainWindowSize(settings, &windowSettings.width, &windowSettings.height);
    windowSettings.colorBits = settings.colorBits;
    windowSettings.depthBits = settings.depthBits;
    windowSettings.decorated = settings.windowed;
    windowSettings.pixelSized = true;   // the screen target scales the picture onto every pixel
    PlatformWindow* window = PlatformCreateWindow(windowSettings);
    if (!window) FatalError("Cant create %s!\r\n", "Window");
    appState.mainWindow = window;
    MainWindowProc(window, MessageType::Create, 0);
}

void InitOpenGL(const Settings& settings) {
    PlatformShowWindow(appState.mainWindow, false);
    PlatformShowCursor(false);
    if (!PlatformCreateGLContext(appState.mainWindow)) FatalError("Cant create %s!\r\n", "OpenGL context");
    ResetFramePacing();
    LogText("---- supported OpenGL extensions ----\n%s\n---- end of list ----\n",
            render::DriverExtensions().c_str());
    SetUpView(settings.picture.width, settings.picture.height);
    ConfigureScreenTarget(settings.picture.width, settings.picture.height, settings.msaa);
    appState.renderingEnabled = true;
}

void SetUpView(int width, int height) {
    render::SetViewport({0, 0, width, height});
    render::SelectMatrix(render::MatrixStack::Projection);
    render::LoadIdentity();
    render::Perspective(90.0, static_cast<double>(width) / static_cast<double>(height), 0.01, 110.0);
    render::SelectMatrix(render::MatrixStack::ModelView);
    render::LoadIdentity();
    render::Translate(0.0f, 0.0f, 0.0f);
    render::PreferNicestInterpolation();
}

void ShutdownOpenGL() {
    appState.renderingEnabled = false;
    PlatformRestoreDisplayMode(appState.mainWindow);
    ReleaseScreenTarget();
    PlatformDeleteGLContext(appState.mainWindow);
    PlatformPostQuitMessage(18);
}

}  // namespace driftmark
