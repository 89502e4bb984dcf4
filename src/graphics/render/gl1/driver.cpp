// gl1 back end: the driver's own strings.
#include "graphics/render/driver.h"

#include "graphics/render/gl1/gl_names.h"

#include <cstdlib>

namespace driftmark::render {

namespace {
std::string DriverString(GLenum name) {
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}
}  // namespace

std::string DriverVersion() { return DriverString(GL_VERSION); }
std::string DriverExtensions() { return DriverString(GL_EXTENSIONS); }

int DriverMajorVersion() {
    const std::string version = DriverVersion();
    return version.empty() ? 0 : std::atoi(version.c_str());
}

void Finish() { glFinish(); }
void Flush() { glFlush(); }

}  // namespace driftmark::render
