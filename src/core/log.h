// Log file and fatal errors.
//
// The program reports through one plain-text file, "demo.log", in the current
// directory. Every entry opens the file, appends one formatted piece and closes it
// again, so a killed process loses nothing already written. Formats carry their own
// line breaks: several calls may build one line. From the first entry on, a crash
// report (platform/crash_report) is appended to the same file.
#pragma once

namespace driftmark {

// Appends format with one text argument (may be null when the format has no %s).
void LogText(const char* format, const char* text);

// Appends format with one integer argument.
void LogInt(const char* format, int value);

// Logs format/text, prints the same message on stderr and ends the process with
// status 1. Never returns.
[[noreturn]] void FatalError(const char* format, const char* text = nullptr);

// Deletes "demo.log" (done when the viewer presses "start").
void DeleteLog();

// Hook that takes every log entry, already formatted, instead of "demo.log". Fuzz
// targets set it: millions of inputs would otherwise open and grow the file per entry.
// Unset (the program), entries go to the file.
using LogSink = void (*)(const char* entry);
void SetLogSink(LogSink sink);

// Hook that runs instead of exiting, so tests can observe a fatal error. It must not
// return (it throws or longjmps); when unset, FatalError exits the process.
using FatalHandler = void (*)(const char* message);
void SetFatalHandler(FatalHandler handler);

}  // namespace driftmark
