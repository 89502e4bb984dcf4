// The program's icon for the desktop: the show's chrome ball (its sphere map) with the
// logo's initial, as square RGBA PNG files in the sizes the hicolor theme uses.
#pragma once

#include <string>

namespace pack {

// Writes DIR/<N>x<N>/driftmark.png for N = 48, 128, 256 and 512. False, with the
// reason on stderr, when a file cannot be written.
bool WriteIcons(const std::string& dir);

}  // namespace pack
