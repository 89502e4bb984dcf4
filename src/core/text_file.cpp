// Text files as editors save them.
#include "core/text_file.h"

namespace driftmark {

void SkipByteOrderMark(FILE* file) {
    const long start = std::ftell(file);
    const int first = std::fgetc(file);
    if (first != 0xEF) {
        if (first != EOF) std::ungetc(first, file);
        return;
    }
    if (std::fgetc(file) == 0xBB && std::fgetc(file) == 0xBF) return;
    // EF and then no mark: back to the start. Where the stream cannot seek, what is lost
    // began with a byte no text reader of ours accepts anyway.
    std::fseek(file, start, SEEK_SET);
}

}  // namespace driftmark
