// A real Wayland compositor for a test: sway on wlroots' headless back end (software
// rendering, no input devices) with one output of a chosen size and scale, its own
// runtime directory, started by the test and stopped when it is done. XWayland comes
// with it for X11 clients. Screenshots with grim, keys with wtype (a virtual keyboard),
// clicks with a virtual pointer the fixture holds, windows from sway's tree.
//
// sway refuses to start as root, and tests run as root here and in CI: the compositor
// then runs as the unprivileged user "nobody", which every Debian system has, in a
// runtime directory that user owns; the tests' clients (root) reach its sockets all the
// same. Nothing is added to the system for it.
#pragma once

#include "support/x_server.h"

#include <sys/types.h>

#include <string>
#include <vector>

// Empty when sway (with swaymsg and swaybg), grim, wtype, XWayland and xhost are
// installed; otherwise which are missing.
std::string MissingWaylandTools();

// A window in sway's tree, in the output's logical coordinates.
struct WaylandWindow {
    int x = 0, y = 0, width = 0, height = 0;
    std::string shell;   // "xdg_shell" (native) or "xwayland"
};

class WaylandServer {
public:
    WaylandServer() = default;
    WaylandServer(const WaylandServer&) = delete;
    WaylandServer& operator=(const WaylandServer&) = delete;
    ~WaylandServer();

    // Starts sway with one output of width x height pixels at `scale`; false with the
    // reason (and sway's log).
    bool Start(int width, int height, int scale, std::string* error);
    void Stop();

    // What a client needs to reach the compositor: "NAME=value" entries, DISPLAY among
    // them (XWayland's) when withX is set, and removed otherwise.
    std::vector<std::string> ClientEnvironment(bool withX) const;

    // The whole output in its own pixels (scale times the logical size).
    Screenshot Grab() const;
    // swaymsg with these arguments; its standard output.
    std::string SwayMsg(const std::string& arguments) const;
    // Every window titled exactly `title` now on screen.
    std::vector<WaylandWindow> Windows(const std::string& title) const;
    // Moves the pointer to (x, y) (logical) and clicks the left button.
    void ClickAt(int x, int y) const;
    // Presses and releases a key (an XKB key name: Return, Escape, ...).
    void PressKey(const std::string& key) const;
    // Stops the compositor where it is (SIGSTOP), as a hung one: its sockets stay open
    // and nothing answers; false lets it go on.
    void Freeze(bool frozen) const;
    // Kills the compositor at once (SIGKILL), as a crash would: its clients lose it.
    void Kill();

private:
    std::string Prefix() const;   // environment for the tools, as a shell prefix
    bool LetThisUserOnX(double deadline, std::string* error);
    // sway has no pointer without input devices: a virtual one, held by a child.
    bool StartPointer(double deadline, std::string* error);

    pid_t pid_ = -1;
    pid_t pointerPid_ = -1;
    int pointerInput_ = -1;   // its commands: one click a line
    int layoutWidth_ = 0;     // the output in logical pixels
    int layoutHeight_ = 0;
    std::string dir_;
    std::string runtime_;
    std::string waylandDisplay_;
    std::string swaySocket_;
    std::string xDisplay_;
};
