// Camera-path writer.
#include "formats/vkc_writer.h"

#include <cstdio>
#include <fstream>

using namespace driftmark;

namespace formats {

std::string EncodeVKC(const Keyframe* keys, int count) {
    // The header is the last key's index, not the count: three keys give "2" and three records.
    // Doesn't check count; 0 gives "-1" and no records.
    std::string out = std::to_string(count - 1) + "\n";
    for (int i = 0; i < count; ++i) {
        const Keyframe& k = keys[i];
        char line[512];
        std::snprintf(line, sizeof(line), "%f %f %f %f %f %f %f %i\n", k.time, k.position.x,
                      k.position.y, k.position.z, k.rotation.x, k.rotation.y, k.rotation.z,
                      k.mode);
        out += line;
    }
    return out;
}

bool WriteVKC(const std::string& path, const Keyframe* keys, int count) {
    // Checked here because EncodeVKC reads keys without testing the pointer or the range.
    if (count < 1 || count > 256 || !keys) return false;
    std::string text = EncodeVKC(keys, count);
    // Binary mode keeps each "\n" a single byte on Windows too.
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file);
}

}  // namespace formats
