// The crash report, for real: a playing show sent SIGSEGV or SIGABRT with kill(2), and
// real faults (a write through a bad pointer, a stack overflow) in a child process
// that installed the report. Each dies of its signal as before and leaves the report
// on stderr and in the log. Sanitizer builds have no report: their own handlers speak.
#include "platform/crash_report.h"
#include "show/background_run.h"
#include "show/capture_fixture.h"
#include "support/test_support.h"
#include "support/x_server.h"   // SleepSeconds

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

using namespace driftmark;

namespace {

const char* const kSanitized = "a sanitizer build has no crash report: the sanitizer's own handlers report faults";

// The report from its first line to the end of `text`, or "" when there is none.
std::string Report(const std::string& text) {
    size_t start = text.find("driftmark: crashed with ");
    return start == std::string::npos ? "" : text.substr(start);
}

// Lines of the report's backtrace ("module(function+offset)[address]").
int BacktraceLines(const std::string& report) {
    std::istringstream lines(report);
    int frames = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(")[0x") != std::string::npos) ++frames;
    return frames;
}

TEST(CrashReport, ShowSentAFatalSignalSaysWhereOnStderrAndInTheLogThenDiesOfIt) {
    if (!PlatformCrashReportBuiltIn()) GTEST_SKIP() << kSanitized;
    ScopedWorkDir dir;
    WriteShowData(".", "10000 0 0 1\n0 0 0 0\n", 10.0);
    for (int signal : {SIGSEGV, SIGABRT}) {
        const std::string name = signal == SIGSEGV ? "SIGSEGV" : "SIGABRT";
        SCOPED_TRACE(name);
        std::remove("demo.log");
        BackgroundRun run({}, "--autostart --no-sound --windowed --resolution 640x480");
        ASSERT_TRUE(WaitForLog("FMOD: Unpausing...\n")) << ReadFile("run.err");
        SleepSeconds(0.3);
        kill(run.pid(), signal);
        const int status = run.Wait(10.0);
        EXPECT_TRUE(KilledBy(status, signal)) << Describe(status);

        const std::string report = Report(ReadFile("run.err"));
        EXPECT_EQ(report.rfind("driftmark: crashed with " + name + " (sent by process " + std::to_string(getpid()) +
                                   ")\ndriftmark: in thread \"driftmark\" of driftmark ",
                               0),
                  0u)
            << ReadFile("run.err");
        EXPECT_GE(BacktraceLines(report), 4) << report;
        EXPECT_NE(report.find("(main+0x"), std::string::npos) << "the frame loop's stack, named\n" << report;
        EXPECT_EQ(Report(ReadFile("demo.log")), report) << "the log ends with the same report";
    }
}

volatile uintptr_t badAddress = 0x10;
volatile bool keepRecursing = true;

void WriteThroughABadPointer() { *reinterpret_cast<volatile int*>(badAddress) = 1; }

int Recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (!keepRecursing) return 0;
    return Recurse(depth + 1) + frame[0];
}

void OverflowTheStack() { Recurse(0); }

// Forks a child that installs the report, logs to "child.log" and runs `fault`; its
// stderr goes to "child.err". The child's raw wait status.
int RunFaultInChild(void (*fault)()) {
    const pid_t child = fork();
    if (child == 0) {
        const int err = open("child.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        const struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        PlatformSetCrashLogFile("child.log");
        PlatformInstallCrashReport("the fault test");
        fault();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(CrashReport, RealFaultsAreReportedWithTheAddressEvenAStackOverflow) {
    if (!PlatformCrashReportBuiltIn()) GTEST_SKIP() << kSanitized;
    struct Case {
        const char* fault;
        void (*run)();
        const char* firstLine;
    };
    const Case cases[] = {
        {"a write through a bad pointer", WriteThroughABadPointer, "driftmark: crashed with SIGSEGV at address 0x10\n"},
        {"a stack overflow", OverflowTheStack, "driftmark: crashed with SIGSEGV at address 0x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ScopedWorkDir dir;
        const int status = RunFaultInChild(c.run);
        EXPECT_TRUE(KilledBy(status, SIGSEGV)) << Describe(status);
        const std::string report = Report(ReadFile("child.err"));
        EXPECT_EQ(report.rfind(c.firstLine, 0), 0u) << ReadFile("child.err");
        EXPECT_NE(report.find(" of the fault test; backtrace:\n"), std::string::npos) << report;
        EXPECT_GE(BacktraceLines(report), 4) << report;
        EXPECT_EQ(ReadFile("child.log"), report);
    }
}

}  // namespace
