// The 3DS parser: the GL-free half of the model loader.
#include "fuzz_support.h"
#include "targets.h"

#include "graphics/decoders/model3ds_parse.h"

#include <string>
#include <vector>

using namespace driftmark;

int FuzzModel3ds(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    ParsedModel3DS model;
    std::string error;
    ParseModel3DS(bytes, model, error);
    return 0;
}
