// Log file and fatal errors: one append per entry, nothing kept open between calls.
#include "core/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kLogFile = "demo.log";
FatalHandler fatalHandler = nullptr;
LogSink logSink = nullptr;

// Formats like the log would, for the stderr copy of a fatal message.
std::string FormatText(const char* format, const char* text) {
    int size = std::snprintf(nullptr, 0, format, text ? text : "");
    if (size < 0) return format;
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, text ? text : "");
    out.resize(static_cast<size_t>(size));
    return out;
}

}  // namespace

void LogText(const char* format, const char* text) {
    if (logSink) {
        logSink(FormatText(format, text).c_str());
        return;
    }
    // A log that cannot be opened (read-only directory) simply drops the entry.
    FILE* file = std::fopen(kLogFile, "a+");
    if (!file) return;
    std::fprintf(file, format, text ? text : "");
    std::fclose(file);
}

void LogInt(const char* format, int value) {
    if (logSink) {
        char entry[256];
        std::snprintf(entry, sizeof entry, format, value);
        logSink(entry);
        return;
    }
    FILE* file = std::fopen(kLogFile, "a+");
    if (!file) return;
    std::fprintf(file, format, value);
    std::fclose(file);
}

void DeleteLog() { std::remove(kLogFile); }

void SetFatalHandler(FatalHandler handler) { fatalHandler = handler; }

void SetLogSink(LogSink sink) { logSink = sink; }

void FatalError(const char* format, const char* text) {
    LogText(format, text);
    std::string message = FormatText(format, text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    if (fatalHandler) fatalHandler(message.c_str());
    std::fprintf(stderr, "driftmark: %s\n", message.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}
