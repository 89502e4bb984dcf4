// P-buffer check: the whole-word extension matcher and the driver query.
#include "graphics/pbuffer.h"

#include "graphics/render/driver.h"
#include "platform/pbuffer_query.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace driftmark {

namespace {

// The resolved entry points, kept for an off-screen buffer facility.
std::vector<void*> pbufferEntryPoints;

}  // namespace

bool ExtensionSupported(const char* list, const char* name) {
    // An empty name would match at every position with length 0, so the loop below would never
    // advance; a name with a space could match across two neighbouring entries.
    if (!list || !name || !name[0] || std::strchr(name, ' ')) return false;
    size_t length = std::strlen(name);
    for (const char* start = list;;) {
        const char* found = std::strstr(start, name);
        if (!found) return false;
        // The test for the list's start comes first, so found[-1] is never read before the string.
        bool startsWord = found == list || found[-1] == ' ';
        bool endsWord = found[length] == ' ' || found[length] == '\0';
        if (startsWord && endsWord) return true;
        // Skipping the whole hit loses nothing: name has no space, so no word can begin inside it.
        // Searching "GL_a_b GL_a" for "GL_a" rejects the first hit at '_' and accepts the second.
        start = found + length;
    }
}

namespace {

bool PBuffersComplete(const PBufferBinding& binding) {
    for (const std::string& extension : binding.requiredExtensions)
        if (!ExtensionSupported(binding.extensions.c_str(), extension.c_str())) return false;

    bool allFound = true;
    pbufferEntryPoints.clear();
    for (const std::string& entry : binding.entryPoints) {
        void* address = PlatformGetBindingProc(binding, entry.c_str());
        // Null addresses are stored too, so each slot keeps the index of its entry in
        // binding.entryPoints.
        pbufferEntryPoints.push_back(address);
        allFound = allFound && address != nullptr;
    }
    return allFound && binding.pbufferConfigs;
}

}  // namespace

bool FramebufferObjectsSupported() {
    if (render::DriverMajorVersion() >= 3) return true;
    return ExtensionSupported(render::DriverExtensions().c_str(), "GL_ARB_framebuffer_object");
}

bool InitPBufferExtensions() {
    PBufferBinding binding = PlatformQueryPBufferBinding();
    // Without a binding the framebuffer object fallback is not tried either.
    if (binding.name.empty()) return false;
    return PBuffersComplete(binding) || FramebufferObjectsSupported();
}

}  // namespace driftmark
