// Log file and fatal errors: one append per entry (one open, write and close), nothing
// kept open between calls.
#include "core/log.h"

#include "platform/crash_report.h"
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace driftmark {

namespace {

const char* const kLogFile = "demo.log";
// What the callers above handed down, one record: the fatal-error handler and the
// log sink.
struct LogHooks {
    FatalHandler fatalHandler = nullptr;
    LogSink logSink = nullptr;
};
LogHooks logHooks;

// What fprintf would write for the entry.
template <typename Value>
std::string Format(const char* format, Value value) {
    int size = std::snprintf(nullptr, 0, format, value);
    if (size < 0) return format;
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, value);
    out.resize(static_cast<size_t>(size));
    return out;
}

std::string FormatText(const char* format, const char* text) { return Format(format, text ? text : ""); }

// A crash from the run's first entry on is reported in the log too.
void ReportCrashesInTheLog() {
    static const bool once = (PlatformSetCrashLogFile(kLogFile), true);
    (void)once;
}

// A log that cannot be opened (read-only directory) simply drops the entry.
void Append(const std::string& entry) {
    if (logHooks.logSink) {
        logHooks.logSink(entry.c_str());
        return;
    }
    ReportCrashesInTheLog();
    PlatformAppendToFile(kLogFile, entry.data(), entry.size());
}

}  // namespace

void LogText(const char* format, const char* text) { Append(FormatText(format, text)); }

void LogInt(const char* format, int value) { Append(Format(format, value)); }

void DeleteLog() { std::remove(kLogFile); }

void SetFatalHandler(FatalHandler handler) { logHooks.fatalHandler = handler; }

void SetLogSink(LogSink sink) { logHooks.logSink = sink; }

void FatalError(const char* format, const char* text) {
    std::string message = FormatText(format, text);
    Append(message);  // the entry as written, before the line ends come off for stderr
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    if (logHooks.fatalHandler) logHooks.fatalHandler(message.c_str());
    std::fprintf(stderr, "driftmark: %s\n", message.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace driftmark
