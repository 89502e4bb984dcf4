// Camera-path files (".vkc"): a header, then one record of eight fields per key.
#include "animation/camera_path.h"

#include "core/log.h"
#include "core/text_file.h"
#include "platform/file_system.h"

#include <cstdio>

namespace driftmark {

void CameraPath::Load(const char* path) {
    FILE* file = std::fopen(PlatformFindFileAnyCase(path).c_str(), "r");
    if (!file) FatalError("cant open %s!", path);
    bool read = Read(file);
    std::fclose(file);
    if (!read) FatalError("cant read camera path %s!", path);
}

bool CameraPath::Read(FILE* file) {
    count = 0;
    SkipByteOrderMark(file);
    Keyframe scratch;
    // The table holds 256 keys: a header that does not convert, or announces more,
    // would otherwise decide how far past the table the records are written.
    int last = 0;
    if (std::fscanf(file, "%d", &last) != 1 || last >= kCapacity) return false;
    for (int i = 0; i <= last; ++i) {
        // Fields that do not convert keep the previous record's values.
        std::fscanf(file, "%f %f %f %f %f %f %f %i\n", &scratch.time, &scratch.position.x,
                    &scratch.position.y, &scratch.position.z, &scratch.rotation.x,
                    &scratch.rotation.y, &scratch.rotation.z, &scratch.mode);
        Add(scratch);
    }
    return true;
}

void CameraPath::Add(Keyframe key) {
    if (count >= kCapacity) return;
    Keyframe& stored = keys[count];
    stored = key;
    LogInt("Added keyframe %d: ", count);
    char line[512];
    std::snprintf(line, sizeof(line),
                  "time: %fms position(%f, %f, %f) rotation(%f, %f, %f) mode: %i\n",
                  stored.time, stored.position.x, stored.position.y, stored.position.z,
                  stored.rotation.x, stored.rotation.y, stored.rotation.z, stored.mode);
    LogText("%s", line);
    ++count;
}

}  // namespace driftmark
