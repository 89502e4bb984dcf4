// Windowing layer over SDL2: windows, GL contexts, visibility, buffer swap and
// entry-point lookup.
#include "platform/window.h"

#include "platform/platform_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace driftmark {

namespace {

// Every live window, so the event pump can find the target of an SDL event.
std::vector<PlatformWindow*> windows;

// SDL keeps these attributes globally and reads them while creating a window, so they must be set
// before SDL_CreateWindow. They also persist, which is why each one is set again for each window.
void SetPixelFormat(const GLWindowSettings& settings) {
    // A compatibility context: the renderer is fixed-function OpenGL 1.1.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // 32 colour bits request 8 bits of alpha and 24 request none; red, green and blue ask for 8
    // bits whatever colorBits says.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, settings.colorBits >= 32 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.depthBits);
}

// The displays the environment names, "NAME=value, ..."; empty when none.
std::string NamedDisplays() {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) named += (named.empty() ? "" : ", ") + std::string(name) + "=" + value;
    }
    return named;
}

// SDL falls back to rendering offscreen when no display driver starts. That is the
// way to run with no display at all; but where a display is named and no driver was
// asked for, the viewer expects the show on it, and a show played where nobody sees
// it would end with status 0 as if it had been shown.
bool NamedDisplayUnusable() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !(asked && *asked) && !NamedDisplays().empty();
}

}  // namespace

void RegisterWindow(PlatformWindow* window) { windows.push_back(window); }

void UnregisterWindow(PlatformWindow* window) {
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

// Null means the id belongs to no registered window, as for an event still queued when its window
// was destroyed, so callers must check.
PlatformWindow* FindWindowById(Uint32 windowId) {
    for (PlatformWindow* window : windows)
        if (window->window && SDL_GetWindowID(window->window) == windowId) return window;
    return nullptr;
}

// SDL returns no driver name until video is started, so before PlatformInitVideo the answer is
// false.
bool OnWaylandDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "wayland") == 0;
}

// Override priority is what beats the environment variable; a hint set at normal priority would
// lose to it.
void PlatformChooseVideoDriver(const std::string& name) {
    if (!name.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
}

bool PlatformInitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Ctrl+C and SIGTERM keep their usual meaning instead of becoming SDL_QUIT events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    BeginDisplayCall("starting video");
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    EndDisplayCall();
    if (!started) {
        std::fprintf(stderr, "driftmark: no video device: %s (%s)\n", SDL_GetError(), DisplayDescription().c_str());
        return false;
    }
    if (NamedDisplayUnusable()) {
        std::fprintf(stderr,
                     "driftmark: cannot use the display (%s): no video driver for it started; "
                     "SDL_VIDEODRIVER=offscreen renders without one\n",
                     NamedDisplays().c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    WatchDisplayConnection();
    return true;
}

void PlatformQuitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PlatformWindow* PlatformCreateWindow(const GLWindowSettings& settings) {
    if (!PlatformInitVideo()) return nullptr;
    SetPixelFormat(settings);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!settings.decorated) flags |= SDL_WINDOW_BORDERLESS;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    if (settings.pixelSized) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    BeginDisplayCall("creating a window");
    SDL_Window* sdlWindow = SDL_CreateWindow(settings.title, SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, settings.width,
                                             settings.height, flags);
    EndDisplayCall();
    if (!sdlWindow) {
        std::fprintf(stderr, "driftmark: no window of %dx%d: %s (%s)\n", settings.width, settings.height,
                     SDL_GetError(), DisplayDescription().c_str());
        return nullptr;
    }
    auto* window = new PlatformWindow;
    window->window = sdlWindow;
    window->fullscreen = settings.fullscreen;
    RegisterWindow(window);
    if (settings.visible) PlatformShowWindow(window, true);
    return window;
}

bool PlatformCreateGLContext(PlatformWindow* window) {
    if (!window || !window->window) return false;
    {
        DisplayCall call("creating an OpenGL context");
        window->context = SDL_GL_CreateContext(window->window);
    }
    if (!window->context) {
        std::fprintf(stderr, "driftmark: no OpenGL context: %s (%s)\n", SDL_GetError(), DisplayDescription().c_str());
        return false;
    }
    SDL_GL_MakeCurrent(window->window, window->context);
    return true;
}

// Binding null releases whichever context is current on this thread, even another window's; call
// PlatformMakeCurrent before drawing elsewhere. Clearing the pointer makes a second call harmless.
void PlatformDeleteGLContext(PlatformWindow* window) {
    if (!window || !window->context) return;
    SDL_GL_MakeCurrent(window->window, nullptr);
    SDL_GL_DeleteContext(window->context);
    window->context = nullptr;
}

PlatformWindow* PlatformCreateGLWindow(const GLWindowSettings& settings) {
    PlatformWindow* window = PlatformCreateWindow(settings);
    if (window && !PlatformCreateGLContext(window)) {
        PlatformDestroyWindow(window);
        return nullptr;
    }
    return window;
}

// The context goes first, while its SDL window still exists. Unregistering before the delete keeps
// FindWindowById from returning a freed pointer.
void PlatformDestroyWindow(PlatformWindow* window) {
    if (!window) return;
    PlatformDeleteGLContext(window);
    UnregisterWindow(window);
    if (window->window) SDL_DestroyWindow(window->window);
    delete window;
}

void PlatformShowWindow(PlatformWindow* window, bool show) {
    if (!window || window->visible == show) return;
    window->visible = show;
    if (!window->window) return;
    if (show) {
        // Wayland's driver waits here for the compositor to place the window.
        DisplayCall call("showing a window");
        SDL_ShowWindow(window->window);
        SDL_RaiseWindow(window->window);
    } else {
        SDL_HideWindow(window->window);
    }
}

// Reports the stored flag rather than asking SDL; PlatformMinimizeWindow does not change that
// flag.
bool PlatformIsWindowVisible(const PlatformWindow* window) {
    return window && window->visible;
}

void PlatformMinimizeWindow(PlatformWindow* window) {
    if (window && window->window) SDL_MinimizeWindow(window->window);
}

void PlatformShowCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void PlatformSwapBuffers(PlatformWindow* window) {
    if (!window || !window->window || !window->context) return;
    DisplayCall call("presenting a frame");
    AwaitDisplayAnswer(window->window);
    SDL_GL_SwapWindow(window->window);
}

// Both pointers must be valid, as they are zeroed first. A missing window therefore yields 0 by 0,
// which a caller computing an aspect ratio has to catch.
void PlatformDrawableSize(PlatformWindow* window, int* width, int* height) {
    *width = *height = 0;
    if (window && window->window) SDL_GL_GetDrawableSize(window->window, width, height);
}

void PlatformMakeCurrent(PlatformWindow* window) {
    // SDL returns at once when this pair is current already.
    if (window && window->window && window->context)
        SDL_GL_MakeCurrent(window->window, window->context);
}

bool PlatformContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

// Look entry points up once a context is current: on Windows the addresses can depend on it.
void* PlatformGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace driftmark
