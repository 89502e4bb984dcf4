// P-buffer query over EGL and GLX. SDL's offscreen and Wayland drivers (and X11 when
// forced) run on EGL, where p-buffers are core and a configuration must offer
// EGL_PBUFFER_BIT; SDL's X11 driver runs on GLX, where p-buffers are core from 1.3 on
// and come from GLX_SGIX_pbuffer before that.
#include "platform/pbuffer_query.h"

#include <EGL/egl.h>
#include <GL/glx.h>
#include <dlfcn.h>

namespace driftmark {

namespace {

// Render-to-texture binding included: the eight calls an off-screen buffer facility
// needs on EGL.
const char* const kEglEntryPoints[] = {
    "eglChooseConfig",   "eglGetConfigAttrib", "eglCreatePbufferSurface",
    "eglDestroySurface", "eglQuerySurface",    "eglMakeCurrent",
    "eglBindTexImage",   "eglReleaseTexImage"};

const char* const kGlx13EntryPoints[] = {
    "glXChooseFBConfig", "glXGetFBConfigAttrib", "glXGetVisualFromFBConfig",
    "glXCreatePbuffer",  "glXDestroyPbuffer",    "glXQueryDrawable",
    "glXCreateNewContext", "glXMakeContextCurrent"};

const char* const kGlxSgixEntryPoints[] = {
    "glXChooseFBConfigSGIX",     "glXGetFBConfigAttribSGIX",
    "glXGetVisualFromFBConfigSGIX", "glXCreateGLXPbufferSGIX",
    "glXDestroyGLXPbufferSGIX",  "glXQueryGLXPbufferSGIX",
    "glXCreateContextWithConfigSGIX", "glXSelectEventSGIX"};

template <size_t N>
std::vector<std::string> Names(const char* const (&names)[N]) {
    return std::vector<std::string>(names, names + N);
}

bool QueryEgl(PBufferBinding* binding) {
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) return false;
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    binding->name = "EGL";
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    binding->extensions = extensions ? extensions : "";
    binding->entryPoints = Names(kEglEntryPoints);
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLint count = 0;
    binding->pbufferConfigs =
        eglChooseConfig(display, attributes, nullptr, 0, &count) == EGL_TRUE && count > 0;
    return true;
}

// Xlib is loaded whenever a GLX context exists; looked up at run time so that the
// program does not link Xlib for this one call.
void FreeXMemory(void* data) {
    using XFreeFunction = int (*)(void*);
    static auto xFree = reinterpret_cast<XFreeFunction>(dlsym(RTLD_DEFAULT, "XFree"));
    if (data && xFree) xFree(data);
}

using ChooseFBConfigSGIX = GLXFBConfigSGIX* (*)(Display*, int, const int*, int*);

bool QueryGlx(PBufferBinding* binding) {
    if (!glXGetCurrentContext()) return false;
    Display* display = glXGetCurrentDisplay();
    if (!display) return false;
    int screen = DefaultScreen(display);
    int major = 0, minor = 0;
    glXQueryVersion(display, &major, &minor);
    const char* extensions = glXQueryExtensionsString(display, screen);
    binding->extensions = extensions ? extensions : "";

    int count = 0;
    if (major > 1 || (major == 1 && minor >= 3)) {
        binding->name = "GLX";
        binding->entryPoints = Names(kGlx13EntryPoints);
        const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, None};
        GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
        FreeXMemory(configs);
    } else {
        binding->name = "GLX_SGIX";
        binding->requiredExtensions = {"GLX_SGIX_pbuffer", "GLX_SGIX_fbconfig"};
        binding->entryPoints = Names(kGlxSgixEntryPoints);
        auto choose = reinterpret_cast<ChooseFBConfigSGIX>(glXGetProcAddressARB(
            reinterpret_cast<const GLubyte*>("glXChooseFBConfigSGIX")));
        const int attributes[] = {GLX_DRAWABLE_TYPE_SGIX, GLX_PBUFFER_BIT_SGIX, None};
        GLXFBConfigSGIX* configs = choose ? choose(display, screen, attributes, &count) : nullptr;
        FreeXMemory(configs);
    }
    binding->pbufferConfigs = count > 0;
    return true;
}

}  // namespace

PBufferBinding PlatformQueryPBufferBinding() {
    PBufferBinding binding;
    if (!QueryEgl(&binding)) QueryGlx(&binding);
    return binding;
}

void* PlatformGetBindingProc(const PBufferBinding& binding, const char* name) {
    if (binding.name == "EGL") return reinterpret_cast<void*>(eglGetProcAddress(name));
    if (binding.name.rfind("GLX", 0) == 0)
        return reinterpret_cast<void*>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
    return nullptr;
}

}  // namespace driftmark
