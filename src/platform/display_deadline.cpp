// Display deadline: the calls that wait on the display server's answer (video start,
// a window, its showing, a GL context, full screen, a frame's presentation) get a
// bounded time. A server that takes connections but never answers (a hung compositor,
// a stale socket held by a stopped process) would otherwise keep the program waiting
// for ever, with no window and no word. One watcher thread, started with the first
// call, ends the run with a message naming the display when a call outlives its time.
#include "platform/platform_internal.h"

#include "platform/thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace driftmark {

namespace {

using Clock = std::chrono::steady_clock;

// Far beyond what a working server takes for any of these calls (well under a second
// each, a few on a loaded machine), short enough that a hung one is seen as such.
constexpr int kDisplayAnswerSeconds = 10;

// What the watcher sees: the call now waiting and when its time is up. Made once and
// never freed, so that the watcher may still wait on it while the process exits.
struct Deadline {
    std::mutex mutex;
    std::condition_variable changed;
    const char* call = nullptr;   // null: nothing waits on the server
    Clock::time_point due;
};

[[noreturn]] void EndUnanswered(const char* call) {
    std::fprintf(stderr, "driftmark: the display server did not answer within %d s (%s, %s)\n",
                 kDisplayAnswerSeconds, call, DisplayDescription().c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

void Watch(Deadline* deadline) {
    std::unique_lock<std::mutex> lock(deadline->mutex);
    for (;;) {
        if (!deadline->call) {
            deadline->changed.wait(lock);
            continue;
        }
        const char* call = deadline->call;
        const Clock::time_point due = deadline->due;
        if (deadline->changed.wait_until(lock, due) == std::cv_status::timeout && deadline->call == call &&
            deadline->due == due)
            EndUnanswered(call);
    }
}

// The drivers that wait on a server (X11, Wayland); before video starts the driver is
// not known yet and may be one of them. Windows' own windowing has no server to hang.
bool ServerBehindDriver() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return !driver || std::string(driver) == "x11" || std::string(driver) == "wayland";
}

Deadline* theDeadline = nullptr;   // made with the first call

Deadline& TheDeadline() {
    if (!theDeadline) {
        theDeadline = new Deadline;
        Deadline* watched = theDeadline;
        PlatformStartThread("dm-display", [watched] { Watch(watched); }).detach();
    }
    return *theDeadline;
}

}  // namespace

std::string DisplayDescription() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string xName = x && *x ? std::string("DISPLAY=") + x : "no DISPLAY";
    const std::string waylandName =
        wayland && *wayland ? std::string("WAYLAND_DISPLAY=") + wayland : "no WAYLAND_DISPLAY";
    if (driver && std::string(driver) == "x11") return "X11 on " + xName;
    if (driver && std::string(driver) == "wayland") return "Wayland on " + waylandName;
    return (driver ? std::string(driver) + " driver, " : std::string()) + xName + ", " + waylandName;
}

void BeginDisplayCall(const char* call) {
    if (!ServerBehindDriver()) return;
    Deadline& deadline = TheDeadline();
    {
        std::lock_guard<std::mutex> lock(deadline.mutex);
        deadline.call = call;
        deadline.due = Clock::now() + std::chrono::seconds(kDisplayAnswerSeconds);
    }
    deadline.changed.notify_one();
}

void EndDisplayCall() {
    if (!theDeadline) return;
    Deadline& deadline = *theDeadline;
    {
        std::lock_guard<std::mutex> lock(deadline.mutex);
        deadline.call = nullptr;
    }
    deadline.changed.notify_one();
}

}  // namespace driftmark
