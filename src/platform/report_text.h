// A crash report's text, built without the C library's formatting or allocation, so
// that a crash handler may use it anywhere (inside malloc, on a small stack). Text past
// its room is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace driftmark {

class ReportText {
public:
    void Add(const char* text) {
        while (*text && size_ < sizeof text_) text_[size_++] = *text++;
    }
    void AddDecimal(unsigned long value) {
        char digits[24];
        int count = 0;
        do digits[count++] = static_cast<char>('0' + value % 10);
        while ((value /= 10) != 0);
        while (count > 0 && size_ < sizeof text_) text_[size_++] = digits[--count];
    }
    void AddHex(uintptr_t value) {
        Add("0x");
        char digits[2 * sizeof value];
        int count = 0;
        do digits[count++] = "0123456789abcdef"[value & 15];
        while ((value >>= 4) != 0);
        while (count > 0 && size_ < sizeof text_) text_[size_++] = digits[--count];
    }
    const char* data() const { return text_; }
    size_t size() const { return size_; }
    void Clear() { size_ = 0; }

private:
    char text_[1024];
    size_t size_ = 0;
};

}  // namespace driftmark
