// What every fuzz target shares: the readers' fatal errors turned into an exception
// the target catches (a clean refusal is not a finding), log entries dropped instead of
// appended to demo.log, and input bytes presented as a read-only FILE*.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

// Thrown by the fatal handler FuzzSetUp installs.
struct FuzzRefusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Installs the throwing fatal handler and the discarding log sink; FuzzTearDown puts
// the defaults back (the replay test shares its process with other tests).
void FuzzSetUp();
void FuzzTearDown();

// The bytes as a read-only, seekable memory file; null for empty input (nothing to
// read). Close it with fclose.
FILE* FuzzMemoryFile(const uint8_t* data, size_t size);

// Reports a broken invariant on stderr and aborts, which libFuzzer records as a crash
// and a test run as a failure.
void FuzzCheck(bool holds, const char* what);
