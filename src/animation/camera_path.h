// Camera paths: a fixed table of 256 keys read from a ".vkc" text file.
//
// File format: a header N (the index of the last key), then N + 1 records of
// "time px py pz rx ry rz mode" separated by any white space; a UTF-8 byte-order mark
// before the header is skipped. A field that does not convert keeps the previous
// record's value, so a short file repeats its last record.
#pragma once

#include "graphics/keyframe.h"

#include <cstdio>

namespace driftmark {

class CameraPath {
public:
    static constexpr int kCapacity = 256;

    Keyframe keys[kCapacity];  // file order; slots from count on hold default keys
    int count = 0;             // keys in use

    // Replaces the table with the keys of the file (found in any case) and logs each
    // one. A file that cannot be opened, or whose header is missing or above 255:
    // fatal, naming it as given.
    void Load(const char* path);
    // The reading half of Load, from an open file: false when the header is missing or
    // above 255 (the caller makes that fatal).
    bool Read(FILE* file);
    // Stores a copy in keys[count], logs it, increments count. Ignored when the table
    // is full.
    void Add(Keyframe key);
};

}  // namespace driftmark
