// A real X server for a test: Xvfb on a free display number with a chosen screen
// size, started by the test and stopped when it is done; the program under test run
// against it as a child process; real input through xdotool (XTEST); pictures of the
// whole screen taken from the server with XGetImage.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Empty when Xvfb and xdotool are installed; otherwise which of them is missing.
std::string MissingXTools();

// The screen as the server shows it: RGB, top row first.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    // Writes it as a PNG under build/artifacts/<folder>/ for a look; returns the path.
    std::string Save(const std::string& name, const std::string& folder = "x11") const;
};

// A window on the server, from xdotool.
struct XWindow {
    std::string id;
    int x = 0, y = 0, width = 0, height = 0;
};

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    // Starts Xvfb with one screen of width x height at 24 bits; false with the reason.
    bool Start(int width, int height, std::string* error);
    void Stop();
    // Kills the server at once (SIGKILL), as a crash would: its clients lose it mid-call.
    void Kill();
    const std::string& display() const { return display_; }

    Screenshot Grab() const;

    // xdotool with these arguments against this server; its standard output.
    std::string XDoTool(const std::string& arguments) const;
    // The first visible window whose title is exactly `title`, waiting up to
    // timeoutSeconds for it; false when none showed up.
    bool WaitForWindow(const std::string& title, double timeoutSeconds, XWindow* window) const;
    // Moves the pointer to (x, y) on the screen and clicks the left button.
    void ClickAt(int x, int y) const;
    // Presses and releases a key (an X keysym name: Return, Escape, ...).
    void PressKey(const std::string& keysym) const;
    // Asks `window` to close, as a window manager does when its close button is
    // clicked (a WM_DELETE_WINDOW message); false when the message could not be sent.
    bool AskToClose(const XWindow& window) const;

private:
    pid_t pid_ = -1;
    std::string display_;
    int width_ = 0;
    int height_ = 0;
};

// The program run in the current directory against an X server (SDL's x11 driver, the
// dummy audio driver), in the background; stdout and stderr go to run.out and
// run.err. Killed when it outlives the object.
class XProgramRun {
public:
    XProgramRun(const XServer& server, const std::string& arguments);
    // The same against any display: `environment` holds "NAME=value" to set and "NAME"
    // to remove before the program starts.
    XProgramRun(const std::vector<std::string>& environment, const std::string& arguments);
    // The same with another command in place of the program (the Windows build under
    // wine): `command` is put before the arguments as it is, for sh.
    XProgramRun(const std::vector<std::string>& environment, const std::string& command,
                const std::string& arguments);
    XProgramRun(const XProgramRun&) = delete;
    XProgramRun& operator=(const XProgramRun&) = delete;
    ~XProgramRun();

    bool Running();
    // The program's process (the shell execs the command).
    pid_t pid() const { return pid_; }
    // Waits for the exit; its status, or -1 after timeoutSeconds (the run is then killed).
    int Wait(double timeoutSeconds);

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Seconds on a steady clock, and a short sleep, for polling loops.
double Now();
void SleepSeconds(double seconds);
