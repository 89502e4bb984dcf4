// Crash report: when the program dies of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL) or
// aborts (SIGABRT), it first says where: the signal (and the address of a bad memory
// access, or who sent it), the thread, the build and a backtrace, on stderr and at the
// end of the log. Then it dies of the same signal, so the exit status and any core dump
// are what they would have been without the report.
#pragma once

namespace driftmark {

// Installs the report for the five signals. It runs on a stack of its own on the
// calling thread, so a stack overflow there is reported too. `build` ("driftmark 1.0
// (commit)") names the binary the backtrace's addresses belong to; it is copied.
// Does nothing in a sanitizer build (see PlatformCrashReportBuiltIn). Call once,
// early, before other threads start.
void PlatformInstallCrashReport(const char* build);

// Gives the calling thread a stack of its own for the report, so a stack overflow on it
// is reported too (a new thread has none: the kernel does not hand one on). The stack
// is taken down and freed when the thread ends. The first call on a thread allocates;
// later ones only check a flag, so a library's thread that calls us (the sound
// callback) may call it every time. A thread that already has such a stack (the main
// thread, or one its library gave it) keeps it. Does nothing in a sanitizer build.
// Threads of our own get it through PlatformStartThread (platform/thread.h).
void PlatformInstallThreadCrashStack();

// From now on the report is appended to the file at `path` too (the log; a relative
// path is taken from the working directory at the time of the crash). The path is
// copied.
void PlatformSetCrashLogFile(const char* path);

// False in a sanitizer build (ASan, UBSan, TSan, MSan): their own handlers report a
// fault better than this one would, so the report stays off there.
bool PlatformCrashReportBuiltIn();

}  // namespace driftmark
