// Internal to src/platform: what window, events and dialog share. Includes SDL, so
// nothing outside this directory may include it.
#pragma once

#include <SDL.h>

#include <string>

namespace driftmark {

struct DialogView;

// One window of the program: the main GL window, or a dialog. A dialog created
// without a screen (--autostart, tests) has no SDL window and only keeps its controls.
struct PlatformWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    DialogView* dialog = nullptr;
    bool visible = false;
    bool fullscreen = false;
};

// Hands an SDL event that belongs to a dialog window to that dialog. True when the
// event was the dialog's (it then may have posted messages).
bool DialogHandleEvent(const SDL_Event& event);

// Repaints every visible dialog that has something new to show.
void PaintDialogs();

// Whether SDL runs on its Wayland driver (video started).
bool OnWaylandDriver();

// Starts watching the display connection of the video driver SDL runs on, so that a
// lost display server ends the run (see PlatformSetDisplayLostHandler).
void WatchDisplayConnection();

// Before a frame of `window` is presented: on Wayland, waits until the compositor has
// answered what was asked of it so far (call it inside a display call, which bounds
// the wait); a connection found broken ends the run as a lost display. Elsewhere
// returns at once.
void AwaitDisplayAnswer(SDL_Window* window);

// The display the program uses or was pointed at, for messages: the driver and the
// DISPLAY / WAYLAND_DISPLAY it reaches.
std::string DisplayDescription();

// Marks a call that waits on the display server's answer (`call` names it): one that
// has not returned within a bounded time ends the run with a message and status 1.
// Calls do not nest. Only the drivers with a server (X11, Wayland) are watched.
void BeginDisplayCall(const char* call);
void EndDisplayCall();

// A display call for the extent of a scope.
class DisplayCall {
public:
    explicit DisplayCall(const char* call) { BeginDisplayCall(call); }
    ~DisplayCall() { EndDisplayCall(); }
    DisplayCall(const DisplayCall&) = delete;
    DisplayCall& operator=(const DisplayCall&) = delete;
};

// The window that owns an SDL window id, or null.
PlatformWindow* FindWindowById(Uint32 windowId);
void RegisterWindow(PlatformWindow* window);
void UnregisterWindow(PlatformWindow* window);

}  // namespace driftmark
