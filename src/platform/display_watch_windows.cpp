// Display watch on Windows: there is no display connection to lose. A window that goes
// away (closed, its session ended) reaches the show as SDL's close and quit events,
// which end it as a key does.
#include "platform/platform_internal.h"
#include "platform/window.h"

namespace driftmark {

void WatchDisplayConnection() {}

void AwaitDisplayAnswer(SDL_Window*) {}

void PlatformSetDisplayLostHandler(DisplayLostHandler) {}

}  // namespace driftmark
