// P-buffer query over WGL: the context's device context, its extension string from
// wglGetExtensionsStringARB, and whether any pixel format can draw to a p-buffer
// (WGL_ARB_pbuffer with WGL_ARB_pixel_format's chooser).
#include "platform/pbuffer_query.h"

#include <windows.h>
#include <GL/gl.h>
#include <GL/wglext.h>

namespace driftmark {

namespace {

// Describes what the current WGL context offers for p-buffers and looks up driver functions by
// name. PlatformQueryPBufferBinding fills the description, and PlatformGetBindingProc then serves
// only a binding named "WGL". Both rely on wglGetProcAddress, which needs a current context, so
// the context must stay current between the two calls.
const char* const kWglEntryPoints[] = {
    "wglCreatePbufferARB",  "wglGetPbufferDCARB",      "wglReleasePbufferDCARB",
    "wglDestroyPbufferARB", "wglQueryPbufferARB",      "wglChoosePixelFormatARB",
    "wglGetPixelFormatAttribivARB"};

template <typename Function>
Function Lookup(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

// Asks for room for one format only, because the question is whether one exists. The attribute
// list is name and value pairs closed by a 0.
bool AnyPBufferFormat(HDC dc) {
    auto choose = Lookup<PFNWGLCHOOSEPIXELFORMATARBPROC>("wglChoosePixelFormatARB");
    if (!choose) return false;
    const int attributes[] = {WGL_DRAW_TO_PBUFFER_ARB, GL_TRUE, WGL_SUPPORT_OPENGL_ARB, GL_TRUE, 0};
    int format = 0;
    UINT count = 0;
    return choose(dc, attributes, nullptr, 1, &format, &count) && count > 0;
}

}  // namespace

PBufferBinding PlatformQueryPBufferBinding() {
    PBufferBinding binding;
    HDC dc = wglGetCurrentDC();
    // The binding goes back with an empty name, which callers read as no current context.
    if (!wglGetCurrentContext() || !dc) return binding;
    binding.name = "WGL";
    auto extensions = Lookup<PFNWGLGETEXTENSIONSSTRINGARBPROC>("wglGetExtensionsStringARB");
    const char* list = extensions ? extensions(dc) : nullptr;
    // A std::string must not be built from a null pointer, so a missing list becomes an empty one.
    binding.extensions = list ? list : "";
    binding.requiredExtensions = {"WGL_ARB_pbuffer", "WGL_ARB_pixel_format"};
    binding.entryPoints.assign(std::begin(kWglEntryPoints), std::end(kWglEntryPoints));
    binding.pbufferConfigs = AnyPBufferFormat(dc);
    return binding;
}

void* PlatformGetBindingProc(const PBufferBinding& binding, const char* name) {
    if (binding.name != "WGL") return nullptr;
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

}  // namespace driftmark
