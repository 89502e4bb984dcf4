// Off-screen buffer (p-buffer) check: the show requires that the driver can render
// off screen. The answer comes from the real window-system binding of the current
// context (EGL or GLX), never from a fixed yes. Where the window system offers no
// p-buffer configuration at all (Mesa's EGL on Wayland), the GL's own framebuffer
// objects are that target: they live in the show's context, which a p-buffer of a
// second, surfaceless EGL display could not share.
#pragma once

namespace driftmark {

// True when name occurs in the space-separated list as a whole word.
bool ExtensionSupported(const char* list, const char* name);

// With a GL context current: whether the GL offers framebuffer objects (OpenGL 3.0,
// or GL_ARB_framebuffer_object).
bool FramebufferObjectsSupported();

// With a GL context current: true when the window-system binding supports p-buffers
// (its required extensions are listed, a p-buffer capable configuration exists, all
// its p-buffer entry points were resolved) or, failing that, the context offers
// framebuffer objects. Without a current context, false. The caller makes false fatal.
bool InitPBufferExtensions();

}  // namespace driftmark
