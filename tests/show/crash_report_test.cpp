// The crash report, for real: a playing show sent SIGSEGV or SIGABRT with kill(2), each
// of its threads sent SIGSEGV with tgkill(2), and real faults (a write through a bad
// pointer, a stack overflow, one on a thread of ours) in a child process that installed
// the report. Each dies of its signal as before and leaves the report, naming the
// thread, on stderr and in the log. Sanitizer builds have no report: their own
// handlers speak.
#include "formats/rar_writer.h"
#include "platform/crash_report.h"
#include "platform/thread.h"
#include "show/background_run.h"
#include "show/capture_fixture.h"
#include "support/deliberate_faults.h"
#include "support/test_support.h"
#include "support/x_server.h"   // Now, SleepSeconds

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

using namespace driftmark;

namespace {

const char* const kCutShort = "driftmark: the backtrace ends in code without unwind information\n";

const char* const kSanitized = "a sanitizer build has no crash report: the sanitizer's own handlers report faults";

// The report from its first line to the end of `text`, or "" when there is none.
std::string Report(const std::string& text) {
    size_t start = text.find("driftmark: crashed with ");
    return start == std::string::npos ? "" : text.substr(start);
}

// Lines of the report's backtrace: "module(function+offset)[address]", as glibc
// writes them; its newer releases (2.41 in Debian 13) put a space before the address.
int BacktraceLines(const std::string& report) {
    std::istringstream lines(report);
    int frames = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(")[0x") != std::string::npos || line.find(") [0x") != std::string::npos) ++frames;
    return frames;
}

// The calling thread's name, as the report gives it.
std::string ThisThreadName() {
    char name[17] = "";
    prctl(PR_GET_NAME, name, 0, 0, 0);
    return name;
}

struct Task {
    pid_t id = 0;
    std::string name;
};

// The first thread of process `pid` whose name starts with `prefix`; id 0 when there is
// none (yet, or any more).
Task ThreadOf(pid_t pid, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string name = ReadFile((entry.path() / "comm").string());
        if (!name.empty() && name.back() == '\n') name.pop_back();
        if (name.rfind(prefix, 0) == 0) return {static_cast<pid_t>(std::stol(entry.path().filename().string())), name};
    }
    return {};
}

Task WaitForThread(pid_t pid, const std::string& prefix, double timeoutSeconds = 60.0) {
    const double deadline = Now() + timeoutSeconds;
    Task task;
    while ((task = ThreadOf(pid, prefix)).id == 0 && Now() < deadline) SleepSeconds(0.005);
    return task;
}

const char* const kPlaying = "FMOD: Unpausing...\n";
const char* const kWindowOpen = "---- end of list ----\n";   // the GL extensions, logged as the window opens

// Each thread of the show in turn. Those that live while it plays are caught as they
// work; those that live only during loading are parked by the fault shim at their first
// write, fopen or madvise (a hung disk, a stalled page fault), so they can be found.
TEST(CrashReport, ShowSentAFatalSignalOnAnyThreadNamesItOnStderrAndInTheLogThenDiesOfIt) {
    if (!PlatformCrashReportBuiltIn()) GTEST_SKIP() << kSanitized;
    struct Case {
        const char* what;
        int signal;
        const char* thread;   // the start of the thread's name; null: the process is sent it
        bool sound;
        bool archive;         // a data archive to unpack beside the data tree
        bool held;            // the thread is parked at its first write, fopen or madvise
        const char* logged;   // in the log before the signal is sent
    };
    const Case cases[] = {
        {"SIGSEGV to the process", SIGSEGV, nullptr, false, false, false, kPlaying},
        {"SIGABRT to the process", SIGABRT, nullptr, false, false, false, kPlaying},
        {"the music decoder", SIGSEGV, "dm-decoder", true, false, false, kPlaying},
        {"SDL's audio thread, in the sound callback", SIGSEGV, "SDLAudioP", true, false, false, kPlaying},
        {"the archive unpacking", SIGSEGV, "dm-unpack", false, true, true, kWindowOpen},
        {"the picture prefetch", SIGSEGV, "dm-prefetch", false, false, true, kWindowOpen},
        {"the heap warming", SIGSEGV, "dm-warmheap", false, false, true, kWindowOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        WriteShowData(".", "10000 0 0 1\n0 0 0 0\n", 10.0);
        if (c.archive) {
            RarEntry script;
            script.name = "data/script/sequencer.ini";
            script.data = ReadFile("data/script/sequencer.ini");
            ASSERT_TRUE(WriteRarArchive("driftmark.dat", {script}));
        }
        std::vector<std::string> environment;
        if (c.held) {
            environment.push_back(std::string("LD_PRELOAD=") + DRIFTMARK_FAULT_SHIM);
            environment.push_back(std::string("DRIFTMARK_FAULT_HOLD_THREAD=") + c.thread);
        }
        BackgroundRun run(environment, std::string("--autostart --windowed --resolution 640x480") +
                                           (c.sound ? "" : " --no-sound"));
        ASSERT_TRUE(WaitForLog(c.logged)) << ReadFile("run.err");
        Task task{run.pid(), "driftmark"};
        if (c.thread) {
            task = WaitForThread(run.pid(), c.thread);
            ASSERT_NE(task.id, 0) << "no thread named " << c.thread << "*\n" << ReadFile("run.err");
        }
        SleepSeconds(0.3);
        if (c.thread)
            tgkill(run.pid(), task.id, c.signal);
        else
            kill(run.pid(), c.signal);
        const int status = run.Wait(10.0);
        EXPECT_TRUE(KilledBy(status, c.signal)) << Describe(status);

        const std::string name = c.signal == SIGSEGV ? "SIGSEGV" : "SIGABRT";
        const std::string report = Report(ReadFile("run.err"));
        EXPECT_EQ(report.rfind("driftmark: crashed with " + name + " (sent by process " + std::to_string(getpid()) +
                                   ")\ndriftmark: in thread \"" + task.name + "\" of driftmark ",
                               0),
                  0u)
            << ReadFile("run.err");
        // The frame loop's stack, named; a worker's own stack does not reach it.
        // The signal may land in a GL dispatch stub, past which the unwinder cannot
        // see; the report then says its backtrace ends there.
        if (report.find(kCutShort) == std::string::npos) {
            EXPECT_GE(BacktraceLines(report), 4) << report;
            EXPECT_EQ(report.find("RunDialogLoop") != std::string::npos, c.thread == nullptr) << report;
        } else {
            EXPECT_EQ(c.thread, nullptr) << "a thread of ours is all unwind information\n" << report;
        }
        EXPECT_EQ(Report(ReadFile("demo.log")), report) << "the log ends with the same report";
    }
}

#if defined(__x86_64__)
// Hand-written code with no unwind information, as the GL dispatch stubs are: the
// unwinder cannot get past it to its callers.
extern "C" void FaultWithoutUnwindInformation();
asm(".text\n"
    ".globl FaultWithoutUnwindInformation\n"
    ".type FaultWithoutUnwindInformation, @function\n"
    "FaultWithoutUnwindInformation:\n"
    "    movl $1, 0x10\n"
    "    ret\n"
    ".size FaultWithoutUnwindInformation, . - FaultWithoutUnwindInformation\n");
#endif

void OverflowTheStackOfAThreadOfOurs() { PlatformStartThread("dm-overflow", OverflowTheStack).join(); }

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

TEST(CrashReport, RealFaultsAreReportedWithTheAddressAndTheThreadEvenAStackOverflow) {
    if (!PlatformCrashReportBuiltIn()) GTEST_SKIP() << kSanitized;
    struct Case {
        const char* fault;
        void (*run)();
        const char* firstLine;
        std::string thread;
        int leastFrames;
        bool cutShort;   // the report says its backtrace ends early
    };
    const std::vector<Case> cases = {
        {"a write through a bad pointer", WriteThroughABadPointer, "driftmark: crashed with SIGSEGV at address 0x10\n",
         ThisThreadName(), 4, false},
        {"a stack overflow", OverflowTheStack, "driftmark: crashed with SIGSEGV at address 0x", ThisThreadName(), 4,
         false},
        // A new thread has no stack for the handler unless it is given one.
        {"a stack overflow on a thread of ours", OverflowTheStackOfAThreadOfOurs,
         "driftmark: crashed with SIGSEGV at address 0x", "dm-overflow", 4, false},
#if defined(__x86_64__)
        // The handler, the signal frame, the faulting instruction; nothing above it.
        {"a fault in code without unwind information", FaultWithoutUnwindInformation,
         "driftmark: crashed with SIGSEGV at address 0x10\n", ThisThreadName(), 3, true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ScopedWorkDir dir;
        const int status = RunFaultInChild(c.run);
        EXPECT_TRUE(KilledBy(status, SIGSEGV)) << Describe(status);
        const std::string report = Report(ReadFile("child.err"));
        EXPECT_EQ(report.rfind(c.firstLine, 0), 0u) << ReadFile("child.err");
        EXPECT_NE(report.find("driftmark: in thread \"" + c.thread + "\" of the fault test; backtrace:\n"),
                  std::string::npos)
            << report;
        EXPECT_GE(BacktraceLines(report), c.leastFrames) << report;
        EXPECT_EQ(report.find(kCutShort) != std::string::npos, c.cutShort) << report;
        EXPECT_EQ(ReadFile("child.log"), report);
    }
}

}  // namespace
