// Off-screen buffer (p-buffer) check: the show requires that the driver can render to
// p-buffers. The answer comes from the real window-system binding of the current
// context (EGL or GLX), never from a fixed yes.
#pragma once

// True when name occurs in the space-separated list as a whole word.
bool ExtensionSupported(const char* list, const char* name);

// With a GL context current: true when the window-system binding supports p-buffers
// (its required extensions are listed, a p-buffer capable configuration exists) and
// all its p-buffer entry points were resolved. The caller makes false fatal.
bool InitPBufferExtensions();
