// P-buffer check (being filled in).
#include "graphics/pbuffer.h"

bool ExtensionSupported(const char*, const char*) { return false; }
bool InitPBufferExtensions() { return false; }
