// Fuzz harness support: fatal handler, log sink, memory files, invariant checks.
#include "fuzz_support.h"

#include "core/log.h"

#include <cstdlib>

using namespace driftmark;

namespace {

[[noreturn]] void ThrowRefusal(const char* message) { throw FuzzRefusal(message); }

void DropEntry(const char*) {}

}  // namespace

void FuzzSetUp() {
    SetFatalHandler(ThrowRefusal);
    SetLogSink(DropEntry);
}

void FuzzTearDown() {
    SetFatalHandler(nullptr);
    SetLogSink(nullptr);
}

FILE* FuzzMemoryFile(const uint8_t* data, size_t size) {
    if (size == 0) return nullptr;
    // fmemopen never writes through a "r" stream, so the const_cast is safe.
    return fmemopen(const_cast<uint8_t*>(data), size, "r");
}

void FuzzCheck(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}
