// UTF-8 and the wide strings of the Win32 API: the program keeps every text, paths too,
// in UTF-8 and converts at the system call.
#pragma once

#include <string>

namespace driftmark {

std::wstring WidePath(const std::string& utf8);
std::string Utf8Text(const std::wstring& wide);

}  // namespace driftmark
