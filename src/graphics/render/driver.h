// What the driver behind the layer is and offers, and waiting for it.
#pragma once

#include <string>

namespace driftmark::render {

// The driver's version string ("4.5 (Compatibility Profile) Mesa ..."); empty without
// a context.
std::string DriverVersion();
// Its extensions, space-separated.
std::string DriverExtensions();
// The major version the driver reports; 0 without a context.
int DriverMajorVersion();

// Returns once everything issued so far has been drawn.
void Finish();
// Sends what is queued to the driver without waiting.
void Flush();

}  // namespace driftmark::render
