// Windowing layer: SDL2 windows with an OpenGL context, showing, hiding, minimising,
// the cursor, buffer swaps and GL entry-point lookup.
//
// The rest of the program never sees SDL; it gets an opaque PlatformWindow. The pixel
// format (colour and depth bits, double buffer) is fixed when the window is created,
// because SDL needs it before the window exists; the context comes afterwards.
#pragma once

#include <string>

namespace driftmark {

struct PlatformWindow;

struct GLWindowSettings {
    const char* title = "driftmark";
    int width = 800;
    int height = 600;
    int colorBits = 32;
    int depthBits = 24;
    bool fullscreen = false;   // created straight into full screen (tests do not)
    bool visible = false;
    bool decorated = false;    // a normal framed window; otherwise a borderless popup
    // The drawable in the screen's own pixels on a scaled (HiDPI) output, instead of
    // the window's size blown up by the compositor.
    bool pixelSized = false;
};

// Makes `name` ("x11", "wayland") the video driver, over SDL_VIDEODRIVER; empty leaves
// SDL's own choice (which honours SDL_VIDEODRIVER). Call before PlatformInitVideo.
void PlatformChooseVideoDriver(const std::string& name);

// Starts the video subsystem. False (with the reason on stderr) when no video device
// exists at all.
bool PlatformInitVideo();
void PlatformQuitVideo();

// The display server went away (the X server was killed or the connection broke):
// nothing can be drawn, restored or closed any more. The handler gets what happened,
// for the log; the process then says it on stderr ("lost the display (...)") and ends at once with status 1 (no
// clean-up that would wait on the lost server). Set before PlatformInitVideo.
using DisplayLostHandler = void (*)(const char* message);
void PlatformSetDisplayLostHandler(DisplayLostHandler handler);

// Creates a window ready for OpenGL but without a context; null on failure.
PlatformWindow* PlatformCreateWindow(const GLWindowSettings& settings);
// Creates the window's GL context and makes it current; false on failure.
bool PlatformCreateGLContext(PlatformWindow* window);
// Releases the current context and deletes the window's context.
void PlatformDeleteGLContext(PlatformWindow* window);

// Both steps at once, as the tests' headless context wants; null on failure.
PlatformWindow* PlatformCreateGLWindow(const GLWindowSettings& settings);
void PlatformDestroyWindow(PlatformWindow* window);

void PlatformShowWindow(PlatformWindow* window, bool show);
bool PlatformIsWindowVisible(const PlatformWindow* window);
void PlatformMinimizeWindow(PlatformWindow* window);
void PlatformShowCursor(bool show);
void PlatformSwapBuffers(PlatformWindow* window);
// Size of the window's drawable in pixels: on a scaled desktop it differs from the
// window's size, and in full screen without a mode switch it is the desktop's.
void PlatformDrawableSize(PlatformWindow* window, int* width, int* height);
// Makes the window's own context current again, whatever another window bound since.
void PlatformMakeCurrent(PlatformWindow* window);
// Whether any GL context is current on this thread (GL objects can only be freed then).
bool PlatformContextCurrent();

// Address of a GL entry point, or null when the driver lacks it.
void* PlatformGetProcAddress(const char* name);

}  // namespace driftmark
