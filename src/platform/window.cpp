// Windowing layer over SDL2: window, GL context, buffer swap, entry-point lookup.
#include "platform/window.h"

#include <SDL.h>

#include <cstdio>

struct PlatformWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

bool PlatformInitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "driftmark: no video device: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

PlatformWindow* PlatformCreateGLWindow(const GLWindowSettings& settings) {
    if (!PlatformInitVideo()) return nullptr;
    // A compatibility context: the renderer is fixed-function OpenGL 1.1.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, settings.colorBits >= 32 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.depthBits);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    SDL_Window* window = SDL_CreateWindow(settings.title, SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, settings.width,
                                          settings.height, flags);
    if (!window) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    return new PlatformWindow{window, context};
}

void PlatformDestroyWindow(PlatformWindow* window) {
    if (!window) return;
    SDL_GL_MakeCurrent(window->window, nullptr);
    SDL_GL_DeleteContext(window->context);
    SDL_DestroyWindow(window->window);
    delete window;
}

void PlatformSwapBuffers(PlatformWindow* window) {
    if (window) SDL_GL_SwapWindow(window->window);
}

void* PlatformGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }
