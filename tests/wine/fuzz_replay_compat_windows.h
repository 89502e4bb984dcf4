// fmemopen, which the fuzz entries use and MinGW's C library lacks, for the Windows
// replay program only (included first in each of its files, after the platform's
// posix_compat_windows.h).
#pragma once

#ifdef __cplusplus
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <io.h>

// The bytes in a temporary file, removed when closed ("D"), read from its start.
inline FILE* fmemopen(void* data, size_t size, const char* mode) {
    (void)mode;
    char directory[1024] = ".";
    if (const char* temp = std::getenv("TEMP")) std::snprintf(directory, sizeof directory, "%s", temp);
    char name[1024 + 32];
    std::snprintf(name, sizeof name, "%s\\fuzzXXXXXX", directory);
    if (_mktemp_s(name, std::strlen(name) + 1) != 0) return nullptr;
    FILE* file = std::fopen(name, "w+bD");
    if (!file) return nullptr;
    if (std::fwrite(data, 1, size, file) != size) {
        std::fclose(file);
        return nullptr;
    }
    std::rewind(file);
    return file;
}
#endif
