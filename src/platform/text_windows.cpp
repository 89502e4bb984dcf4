// UTF-8 to and from UTF-16 through MultiByteToWideChar and WideCharToMultiByte.
#include "platform/text_windows.h"

#include <windows.h>

namespace driftmark {

// Converts in two passes: the first call only returns the length, the second fills a string of
// that size. The byte count goes in without a terminator, so the two bytes of "é" give exactly one
// wide character.
std::wstring WidePath(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], size);
    return wide;
}

// The same two passes in reverse. Empty input returns early, because the API fails on a zero
// length.
std::string Utf8Text(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], size, nullptr, nullptr);
    return utf8;
}

}  // namespace driftmark
