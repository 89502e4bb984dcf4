// libFuzzer entry for one target, chosen at build time by DRIFTMARK_FUZZ_ENTRY.
#include "fuzz_support.h"
#include "targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return DRIFTMARK_FUZZ_ENTRY(data, size);
}
