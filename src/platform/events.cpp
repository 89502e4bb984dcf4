// Message queue, timers and the translation of SDL events into messages.
#include "platform/events.h"

#include "platform/platform_internal.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace driftmark {

namespace {

// One running timer. The window and id together name it, periodMs is at least 1, and dueMs is an
// absolute time on the SDL_GetTicks64 clock.
struct Timer {
    PlatformWindow* window;
    int id;
    Uint64 periodMs;
    Uint64 dueMs;
};

// The messages waiting, and the timers that post them, one record.
struct EventQueue {
    std::deque<Message> queue;
    std::vector<Timer> timers;
};
// No lock guards this record, so the functions that use it must all run on one thread.
EventQueue events;

// The character a key press produces, or 0 when it produces none. Alt combinations
// are system keys; Ctrl with a letter gives the control character.
int CharacterOf(const SDL_Keysym& key) {
    if (key.mod & KMOD_ALT) return 0;
    SDL_Keycode sym = key.sym;
    // SDL marks keys that have no character of their own with this bit, and the keypad keys carry
    // it too. They are picked out here, and whatever else has the bit (arrows, function keys,
    // modifiers) gives 0.
    if (sym & SDLK_SCANCODE_MASK) {
        bool numLock = (key.mod & KMOD_NUM) != 0;
        switch (sym) {
            case SDLK_KP_ENTER: return '\r';
            case SDLK_KP_DIVIDE: return '/';
            case SDLK_KP_MULTIPLY: return '*';
            case SDLK_KP_MINUS: return '-';
            case SDLK_KP_PLUS: return '+';
            case SDLK_KP_PERIOD: return numLock ? '.' : 0;
            case SDLK_KP_0: return numLock ? '0' : 0;
            default:
                // SDL numbers keypad 1 to 9 in a row with 0 after 9, hence the separate case for
                // 0. Keypad 5 is 4 past SDLK_KP_1, so it gives '1' + 4 = '5'.
                if (numLock && sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
                    return '1' + static_cast<int>(sym - SDLK_KP_1);
                return 0;
        }
    }
    // Delete has the code 127 and would otherwise pass as a character.
    if (sym <= 0 || sym == SDLK_DELETE) return 0;
    // Ctrl+C gives 99 - 97 + 1 = 3; Ctrl with anything but a letter gives nothing.
    if (key.mod & KMOD_CTRL) return (sym >= 'a' && sym <= 'z') ? sym - 'a' + 1 : 0;
    // The key code does not reflect Shift, so Shift+A arrives as 'a'.
    return static_cast<int>(sym);
}

// The PlatformKey of a key without a character, or 0.
int KeyOf(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_LEFT: return kKeyLeft;
        case SDLK_RIGHT: return kKeyRight;
        case SDLK_PAGEUP: return kKeyPageUp;
        case SDLK_PAGEDOWN: return kKeyPageDown;
        default: return 0;
    }
}

// Dialogs get the first look, and an event they take goes no further. An event whose window id
// FindWindowById does not know is dropped.
void Translate(const SDL_Event& event) {
    if (DialogHandleEvent(event)) return;
    switch (event.type) {
        case SDL_KEYDOWN:
            if (PlatformWindow* window = FindWindowById(event.key.windowID)) {
                int character = CharacterOf(event.key.keysym);
                int key = KeyOf(event.key.keysym);
                // One press posts at most one message, the character first. Alt+Left has no
                // character, so it still arrives as a Key.
                if (character) PlatformPostMessage(window, MessageType::Char, character);
                else if (key) PlatformPostMessage(window, MessageType::Key, key);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            if (PlatformWindow* window = FindWindowById(event.button.windowID))
                PlatformPostMessage(window, MessageType::LeftButtonDown);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_CLOSE) break;
            if (PlatformWindow* window = FindWindowById(event.window.windowID))
                PlatformPostMessage(window, MessageType::Close);
            break;
        default:
            break;
    }
}

void PumpEvents() {
    // Without video nothing is polled, yet posted messages and timers keep working.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
}

// Hands out at most one tick per call, from the first due timer in the order they were set.
bool TakeDueTimer(Message* message) {
    Uint64 now = SDL_GetTicks64();
    for (Timer& timer : events.timers) {
        if (now < timer.dueMs) continue;
        // The next tick counts from now, not from the missed due time, so lost periods collapse
        // into one. With a period of 100 due at 1000 and looked at in 1350, one message comes out
        // and the next is due at 1450.
        timer.dueMs = now + timer.periodMs;
        *message = Message{timer.window, MessageType::Timer, timer.id};
        return true;
    }
    return false;
}

// Simulated input goes through SDL's own queue, so PumpEvents and Translate handle it just like
// real input. SDL_PushEvent returns 0 for a filtered event and a negative value on error; both
// count as failure.
bool PushToWindow(PlatformWindow* window, SDL_Event& event) {
    if (!window || !window->window) return false;
    return SDL_PushEvent(&event) == 1;
}

}  // namespace

void PlatformPostMessage(PlatformWindow* window, MessageType type, int param) {
    events.queue.push_back(Message{window, type, param});
}

// Quit waits its turn behind the messages already queued.
void PlatformPostQuitMessage(int exitCode) {
    events.queue.push_back(Message{nullptr, MessageType::Quit, exitCode});
}

bool PlatformPeekMessage(Message* message) {
    PumpEvents();
    if (!events.queue.empty()) {
        *message = events.queue.front();
        events.queue.pop_front();
        return true;
    }
    return TakeDueTimer(message);
}

void PlatformWaitMessage(int maxMilliseconds) {
    PaintDialogs();
    PumpEvents();
    // The pump may just have queued something; sleeping now would hold it back.
    if (!events.queue.empty()) return;
    Uint64 now = SDL_GetTicks64();
    Uint64 wait = static_cast<Uint64>(std::max(maxMilliseconds, 0));
    // The shortest time wins: a limit of 50 with a timer due in 20 sleeps 20. An overdue timer
    // gives 0, as the unsigned subtraction would wrap to a huge wait.
    for (const Timer& timer : events.timers) wait = std::min(wait, timer.dueMs > now ? timer.dueMs - now : 0);
    if (wait == 0) return;
    // With a null event SDL only waits and leaves the arrival in its queue for the next
    // PumpEvents.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
    else
        SDL_Delay(static_cast<Uint32>(wait));
}

void PlatformSetTimer(PlatformWindow* window, int id, int periodMs) {
    // Setting a timer again restarts it, so a window and id never have two entries.
    PlatformKillTimer(window, id);
    Uint64 period = static_cast<Uint64>(std::max(periodMs, 1));
    events.timers.push_back(Timer{window, id, period, SDL_GetTicks64() + period});
}

void PlatformKillTimer(PlatformWindow* window, int id) {
    events.timers.erase(std::remove_if(events.timers.begin(), events.timers.end(),
                                [&](const Timer& t) { return t.window == window && t.id == id; }),
                 events.timers.end());
}

void PlatformClearMessages() {
    events.queue.clear();
    events.timers.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // Pumping first brings in what the system still holds, so that the flush drops that as
        // well.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

bool PlatformSimulateKey(PlatformWindow* window, const char* keyName) {
    SDL_Keycode key = SDL_GetKeyFromName(keyName);
    if (key == SDLK_UNKNOWN) return false;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    // Id 0 is only a filler here: PushToWindow refuses a window without a screen window. The
    // modifiers stay zero, so a simulated key comes without Shift, Ctrl, Alt or Num Lock.
    event.key.windowID = window && window->window ? SDL_GetWindowID(window->window) : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return PushToWindow(window, event);
}

bool PlatformSimulateClick(PlatformWindow* window) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.state = SDL_PRESSED;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.clicks = 1;
    event.button.windowID = window && window->window ? SDL_GetWindowID(window->window) : 0;
    return PushToWindow(window, event);
}

bool PlatformSimulateClose(PlatformWindow* window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = window && window->window ? SDL_GetWindowID(window->window) : 0;
    return PushToWindow(window, event);
}

}  // namespace driftmark
