// Window-system side of the p-buffer check. Asks the binding of the current GL
// context (EGL, or GLX) what it offers for off-screen p-buffers; the policy (which
// extensions and entry points must be there) is decided by graphics/pbuffer.
#pragma once

#include <string>
#include <vector>

namespace driftmark {

struct PBufferBinding {
    std::string name;        // "EGL", "GLX" or "GLX_SGIX"; empty: no current context
    std::string extensions;  // the binding's space-separated extension list
    // Extensions that must be listed for p-buffers to exist (none where p-buffers are
    // core: EGL, and GLX 1.3 and later).
    std::vector<std::string> requiredExtensions;
    std::vector<std::string> entryPoints;  // the binding's p-buffer entry points
    bool pbufferConfigs = false;  // at least one configuration can draw to a p-buffer
};

// Describes the binding of the context current on this thread.
PBufferBinding PlatformQueryPBufferBinding();

// Address of one of the binding's entry points, or null when the driver lacks it.
void* PlatformGetBindingProc(const PBufferBinding& binding, const char* name);

}  // namespace driftmark
