// Windowing layer: an SDL2 window with an OpenGL context, and GL entry-point lookup.
//
// The rest of the program never sees SDL; it gets an opaque PlatformWindow.
#pragma once

struct PlatformWindow;

struct GLWindowSettings {
    const char* title = "driftmark";
    int width = 800;
    int height = 600;
    int colorBits = 32;
    int depthBits = 24;
    bool fullscreen = false;
    bool visible = false;
};

// Starts the video subsystem. False (with a reason on stderr) when no video device
// exists at all.
bool PlatformInitVideo();

// Creates a window with a double-buffered GL context made current; null on failure.
PlatformWindow* PlatformCreateGLWindow(const GLWindowSettings& settings);
void PlatformDestroyWindow(PlatformWindow* window);
void PlatformSwapBuffers(PlatformWindow* window);

// Address of a GL entry point, or null when the driver lacks it.
void* PlatformGetProcAddress(const char* name);
