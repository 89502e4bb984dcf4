// Messages: the program's input, timers and requests arrive as a small set of
// messages, each addressed to a window, taken one at a time from one queue.
//
// SDL events become messages here: a key that produces a character (Escape, Enter,
// Backspace and Tab included) is Char; the arrows and Page Up/Down are Key (for
// viewing controls; windows that do not ask for them ignore them); other function keys
// and lone modifiers are nothing. A left button press is LeftButtonDown; the window manager's close request
// is Close. On a dialog, Enter and Escape become the Command of its default and
// cancel buttons. Paint is never queued: the loop that owns the frame produces it
// whenever the queue is empty.
#pragma once

namespace driftmark {

struct PlatformWindow;

enum class MessageType {
    InitDialog,       // a dialog was created
    Command,          // a dialog button; param = control id
    Create,           // a window was created
    Timer,            // param = timer id
    Paint,
    Char,             // param = character code
    Key,              // param = a PlatformKey: a key that produces no character
    LeftButtonDown,
    Close,            // close request or system command (Alt+F4 and the like)
    Destroy,
    Quit,             // param = exit code; addressed to no window
};

// Keys of Key messages.
enum PlatformKey { kKeyLeft = 1, kKeyRight, kKeyPageUp, kKeyPageDown };

struct Message {
    PlatformWindow* window = nullptr;
    MessageType type = MessageType::Quit;
    int param = 0;
};

void PlatformPostMessage(PlatformWindow* window, MessageType type, int param = 0);
void PlatformPostQuitMessage(int exitCode);

// Takes the next message: queued ones first, then a due timer. False when there is
// nothing to do right now.
bool PlatformPeekMessage(Message* message);

// Repaints dialogs that need it, then sleeps until input arrives, a timer falls due
// or maxMilliseconds have passed.
void PlatformWaitMessage(int maxMilliseconds);

// A timer posts Timer messages every periodMs; ticks never queue up: a late tick
// simply comes at the next look at the queue.
void PlatformSetTimer(PlatformWindow* window, int id, int periodMs);
void PlatformKillTimer(PlatformWindow* window, int id);

// Forgets every queued message and timer (a test starts from a clean slate).
void PlatformClearMessages();

// Input as the desktop would deliver it, for tests: a key press by SDL key name
// ("A", "Escape", "Left Shift", "F1"), a left click, a close request. False when the
// window has no screen window or the key name is unknown.
bool PlatformSimulateKey(PlatformWindow* window, const char* keyName);
bool PlatformSimulateClick(PlatformWindow* window);
bool PlatformSimulateClose(PlatformWindow* window);

}  // namespace driftmark
