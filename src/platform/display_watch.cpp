// Display watch. X11: over Xlib's I/O error handler, a broken connection to the X
// server ends the run at once with a message, instead of Xlib's exit through atexit
// handlers that may wait on threads or on the lost server. Wayland: before a frame is
// presented the compositor has answered a round trip of the program's own, so that
// Mesa's swap finds its buffers released and never waits itself. Its wait has no bound,
// and on a connection that breaks meanwhile Mesa's software path uses the back buffer
// it did not get (SIGSEGV); a round trip here is bounded by the display deadline, and a
// broken connection ends the run as a lost X server does.
#include "platform/platform_internal.h"
#include "platform/window.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace driftmark {

namespace {

DisplayLostHandler displayLostHandler = nullptr;

[[noreturn]] void LoseDisplay(const char* message) {
    if (displayLostHandler) displayLostHandler(message);
    std::fprintf(stderr, "driftmark: lost the display (%s)\n", message);
    std::fflush(stderr);
    _exit(1);
}

// Xlib calls this when the connection to the server breaks; it must not return.
int OnXConnectionLost(void*) { LoseDisplay("the X server closed the connection"); }

// The program's own event queue on SDL's Wayland connection, for its round trips: SDL's
// and Mesa's queues keep their events.
struct WaylandRoundTrip {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;   // requests on it put their events on `queue`
};
WaylandRoundTrip roundTrip;

wl_display* WaylandDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    return info.info.wl.display;
}

bool UseRoundTripQueue(wl_display* display) {
    if (roundTrip.display == display) return true;
    roundTrip = WaylandRoundTrip{};
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = queue ? static_cast<wl_display*>(wl_proxy_create_wrapper(display)) : nullptr;
    if (!wrapper) {
        if (queue) wl_event_queue_destroy(queue);
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    roundTrip = WaylandRoundTrip{display, queue, wrapper};
    return true;
}

void OnSyncDone(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }

// A sync request and its answer, reading the connection as events come (they go to
// every queue, Mesa's too). False when the connection broke.
bool RoundTrip(const WaylandRoundTrip& trip) {
    static const wl_callback_listener listener = {OnSyncDone};
    bool done = false;
    wl_callback* callback = wl_display_sync(trip.wrapper);
    wl_callback_add_listener(callback, &listener, &done);
    bool broken = false;
    while (!done && !broken) {
        if (wl_display_prepare_read_queue(trip.display, trip.queue) != 0) {
            broken = wl_display_dispatch_queue_pending(trip.display, trip.queue) < 0;
            continue;
        }
        wl_display_flush(trip.display);
        pollfd readable{wl_display_get_fd(trip.display), POLLIN, 0};
        // The display deadline ends a wait that never gets an answer.
        if (poll(&readable, 1, 100) <= 0) {
            wl_display_cancel_read(trip.display);
            continue;
        }
        broken = wl_display_read_events(trip.display) < 0 ||
                 wl_display_dispatch_queue_pending(trip.display, trip.queue) < 0;
    }
    wl_callback_destroy(callback);
    return !broken && wl_display_get_error(trip.display) == 0;
}

}  // namespace

// SDL's x11 driver loads Xlib itself; the handler is set through it at run time, so the
// program does not link Xlib for this one call.
void WatchDisplayConnection() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    using IOErrorHandler = int (*)(void*);
    using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
    auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(RTLD_DEFAULT, "XSetIOErrorHandler"));
    if (set) set(OnXConnectionLost);
}

void AwaitDisplayAnswer(SDL_Window* window) {
    if (!OnWaylandDriver()) return;
    wl_display* display = WaylandDisplayOf(window);
    if (!display) return;
    if (wl_display_get_error(display) != 0 || !UseRoundTripQueue(display) || !RoundTrip(roundTrip))
        LoseDisplay("the Wayland compositor closed the connection");
}

void PlatformSetDisplayLostHandler(DisplayLostHandler handler) { displayLostHandler = handler; }

}  // namespace driftmark
