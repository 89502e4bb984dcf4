// Display modes over SDL2. SDL restores the desktop mode when a window leaves full
// screen, so "restore" needs no record of the previous mode.
#include "platform/display.h"

#include "platform/platform_internal.h"

namespace driftmark {

namespace {

// A Wayland compositor never switches an output's mode for a client: the other sizes
// SDL lists there are its own emulation, scaled by the compositor without regard to
// the picture's shape. Only the output's own mode is real; the show scales itself.
bool OnlyTheDesktopMode() { return OnWaylandDriver(); }

}  // namespace

bool PlatformEnumDisplayMode(int index, DisplayMode* mode) {
    SDL_DisplayMode sdlMode;
    if (OnlyTheDesktopMode()) {
        if (index != 0 || SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) return false;
    } else {
        if (index < 0 || index >= SDL_GetNumDisplayModes(0)) return false;
        if (SDL_GetDisplayMode(0, index, &sdlMode) != 0) return false;
    }
    mode->width = sdlMode.w;
    mode->height = sdlMode.h;
    // XRGB8888 is "24 bits" to SDL but a 32-bit mode to everyone who asks for one.
    mode->bitsPerPixel = SDL_BYTESPERPIXEL(sdlMode.format) == 4
                             ? 32
                             : static_cast<int>(SDL_BITSPERPIXEL(sdlMode.format));
    mode->refreshRate = sdlMode.refresh_rate;
    mode->index = OnlyTheDesktopMode() ? -1 : index;
    return true;
}

void PlatformDesktopSize(int* width, int* height) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        *width = desktop.w;
        *height = desktop.h;
    }
}

void PlatformEnterFullScreen(PlatformWindow* window, const DisplayMode* mode) {
    if (!window || !window->window) return;
    // Wayland's driver waits for the compositor's answer to each change.
    DisplayCall call("switching to full screen");
    SDL_DisplayMode sdlMode;
    bool switched = mode && mode->index >= 0 && SDL_GetDisplayMode(0, mode->index, &sdlMode) == 0 &&
                    SDL_SetWindowDisplayMode(window->window, &sdlMode) == 0 &&
                    SDL_SetWindowFullscreen(window->window, SDL_WINDOW_FULLSCREEN) == 0;
    // A mode that cannot be switched to leaves the desktop's: the window covers it and
    // the picture is scaled onto it.
    if (!switched) SDL_SetWindowFullscreen(window->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    window->fullscreen = true;
}

void PlatformRestoreDisplayMode(PlatformWindow* window) {
    if (!window || !window->window || !window->fullscreen) return;
    DisplayCall call("leaving full screen");
    SDL_SetWindowFullscreen(window->window, 0);
    window->fullscreen = false;
}

}  // namespace driftmark
