// Display watch over Xlib's I/O error handler: a broken connection to the X server
// ends the run at once with a message, instead of Xlib's exit through atexit handlers
// that may wait on threads or on the lost server.
#include "platform/platform_internal.h"
#include "platform/window.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace driftmark {

namespace {

DisplayLostHandler displayLostHandler = nullptr;

// Xlib calls this when the connection to the server breaks; it must not return.
int OnXConnectionLost(void*) {
    const char* message = "the X server closed the connection";
    if (displayLostHandler) displayLostHandler(message);
    std::fprintf(stderr, "driftmark: lost the display (%s)\n", message);
    std::fflush(stderr);
    _exit(1);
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

void PlatformSetDisplayLostHandler(DisplayLostHandler handler) { displayLostHandler = handler; }

}  // namespace driftmark
