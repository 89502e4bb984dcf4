// Camera-path (".vkc") writer for test fixtures and the content builder: the header
// "count - 1" as "%d\n", then one "%f %f %f %f %f %f %f %i\n" record per key (time,
// position x y z, rotation x y z, mode), as the authoring tool writes them.
#pragma once

#include "graphics/keyframe.h"

#include <string>

namespace formats {

std::string EncodeVKC(const driftmark::Keyframe* keys, int count);

// False when count is outside 1..256 or the file cannot be written.
bool WriteVKC(const std::string& path, const driftmark::Keyframe* keys, int count);

}  // namespace formats
