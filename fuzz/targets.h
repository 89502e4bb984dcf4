// The fuzz targets: one entry per reader of untrusted data, each taking the bytes of one
// file and running the real reader on them. libFuzzer drives them (entry.cpp); the test
// suite replays fuzz/regressions/<name>/ through the same entries without clang.
#pragma once

#include <cstddef>
#include <cstdint>

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;  // also the directory under fuzz/corpus and fuzz/regressions
    FuzzEntry run;
};

int FuzzArchive(const uint8_t* data, size_t size);
int FuzzModel3ds(const uint8_t* data, size_t size);
int FuzzBmp(const uint8_t* data, size_t size);
int FuzzTga(const uint8_t* data, size_t size);
int FuzzJpeg(const uint8_t* data, size_t size);
int FuzzCameraPath(const uint8_t* data, size_t size);
int FuzzTimeline(const uint8_t* data, size_t size);
int FuzzGlf(const uint8_t* data, size_t size);
int FuzzBf(const uint8_t* data, size_t size);
int FuzzCommandLine(const uint8_t* data, size_t size);
int FuzzTestInput(const uint8_t* data, size_t size);
int FuzzMusic(const uint8_t* data, size_t size);
int FuzzMusicStream(const uint8_t* data, size_t size);

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"archive", FuzzArchive},   {"model3ds", FuzzModel3ds},       {"bmp", FuzzBmp},
    {"tga", FuzzTga},           {"jpeg", FuzzJpeg},               {"camera_path", FuzzCameraPath},
    {"timeline", FuzzTimeline}, {"glf", FuzzGlf},                 {"bf", FuzzBf},
    {"command_line", FuzzCommandLine}, {"test_input", FuzzTestInput}, {"music", FuzzMusic},
    {"music_stream", FuzzMusicStream},
};
