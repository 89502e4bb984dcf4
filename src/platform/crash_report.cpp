// Crash report over sigaction and glibc's backtrace. The handler may run anywhere,
// even inside malloc or with the stack used up, so it uses only async-signal-safe
// calls: no stdio, no allocation; numbers are formatted by hand, the log is opened with
// open(2), and backtrace() was called once at install time so that libgcc's unwinder
// is already loaded. It then restores the default action and raises the signal again.
// It runs on a stack of its own on each thread that has one: the main thread's lives as
// long as the process, another thread's is owned by a thread_local and freed as the
// thread ends.
#include "platform/crash_report.h"
#include "platform/report_text.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRIFTMARK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define DRIFTMARK_SANITIZED 1
#endif
#endif

namespace driftmark {

namespace {

struct CrashSignal {
    int number;
    const char* name;
};

constexpr CrashSignal kCrashSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};

// The unwinder and backtrace_symbols_fd need a few kilobytes; a deep C++ frame of
// the program's own may be on the way.
constexpr size_t kAlternateStackBytes = 64 << 10;
constexpr int kMostFrames = 64;

struct CrashReport {
    char build[160] = "";
    char logFile[4096] = "";
    std::atomic<bool> logFileSet{false};
    std::atomic_flag reporting = ATOMIC_FLAG_INIT;
};
CrashReport crashReport;

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        data += done;
        size -= static_cast<size_t>(done);
    }
}

const char* SignalName(int signal) {
    for (const CrashSignal& crash : kCrashSignals)
        if (crash.number == signal) return crash.name;
    return "a signal";
}

// "driftmark: crashed with SIGSEGV at address 0x10", or "... (sent by process 123)".
void AddCause(ReportText* text, int signal, const siginfo_t& info) {
    text->Add("driftmark: crashed with ");
    text->Add(SignalName(signal));
    if (info.si_code <= 0) {   // sent: kill, tgkill, sigqueue, raise, abort
        if (info.si_pid == getpid()) {
            text->Add(" (raised by the program itself)");
        } else {
            text->Add(" (sent by process ");
            text->AddDecimal(static_cast<unsigned long>(info.si_pid));
            text->Add(")");
        }
    } else if (signal == SIGSEGV || signal == SIGBUS) {
        text->Add(" at address ");
        text->AddHex(reinterpret_cast<uintptr_t>(info.si_addr));
    }
    text->Add("\n");
}

// "driftmark: in thread "name" of driftmark 1.0 (commit); backtrace:"
void AddWhere(ReportText* text) {
    char thread[17] = "";
    prctl(PR_GET_NAME, thread, 0, 0, 0);
    text->Add("driftmark: in thread \"");
    text->Add(thread);
    text->Add("\"");
    if (crashReport.build[0]) {
        text->Add(" of ");
        text->Add(crashReport.build);
    }
    text->Add("; backtrace:\n");
}

// The instruction the signal interrupted; null where this build cannot read it.
void* InterruptedAt(const void* context) {
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return reinterpret_cast<void*>(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(machine->pc);
#else
    (void)machine;
    return nullptr;
#endif
}

// The unwinder ends a whole stack in the program's entry; where it ends at the
// interrupted instruction itself, that code has no unwind information (hand-written
// stubs such as the GL dispatch's), and the callers are unknown. The report says so
// rather than look complete.
void WriteReport(int fd, const ReportText& text, void* const* frames, int count, bool cutShort) {
    WriteAll(fd, text.data(), text.size());
    backtrace_symbols_fd(frames, count, fd);
    if (cutShort) {
        static const char kCutShort[] = "driftmark: the backtrace ends in code without unwind information\n";
        WriteAll(fd, kCutShort, sizeof kCutShort - 1);
    }
}

// The log file, when the log has given one and it can be opened; -1 otherwise.
int OpenLogFile() {
    if (!crashReport.logFileSet.load(std::memory_order_acquire)) return -1;
    return open(crashReport.logFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

// Leaves the signal pending with its default action: blocked while this handler runs,
// it ends the process as the handler returns, as it would have without the report
// (status, core dump). A real fault ends there before its instruction runs again.
void RaiseAgainByDefault(int signal) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void OnCrash(int signal, siginfo_t* info, void* context) {
    if (crashReport.reporting.test_and_set()) {
        // Another thread crashed first and is writing its report; it ends the process.
        for (;;) pause();
    }
    ReportText text;
    AddCause(&text, signal, *info);
    AddWhere(&text);
    void* frames[kMostFrames];
    const int count = backtrace(frames, kMostFrames);
    const void* interrupted = InterruptedAt(context);
    const bool cutShort = count > 0 && count < kMostFrames && interrupted && frames[count - 1] == interrupted;
    WriteReport(STDERR_FILENO, text, frames, count, cutShort);
    const int log = OpenLogFile();
    if (log >= 0) {
        WriteReport(log, text, frames, count, cutShort);
        close(log);
    }
    RaiseAgainByDefault(signal);
}

// A stack for the handler, allocated but not yet installed; ss_sp is null when there
// is no memory for it.
stack_t NewAlternateStack() {
    size_t size = kAlternateStackBytes;
#ifdef _SC_SIGSTKSZ
    const long wanted = sysconf(_SC_SIGSTKSZ);
    if (wanted > 0) size = std::max(size, static_cast<size_t>(wanted));
#endif
    stack_t stack = {};
    stack.ss_sp = std::malloc(size);
    stack.ss_size = size;
    return stack;
}

// The main thread's: for the life of the process, so a fault while it ends (static
// destructors, the libraries' own clean-up) is reported too.
void InstallAlternateStack() {
    stack_t stack = NewAlternateStack();
    if (stack.ss_sp) sigaltstack(&stack, nullptr);
}

bool HasAlternateStack() {
    stack_t current = {};
    return sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
}

// A thread's stack from PlatformInstallThreadCrashStack. When the thread ends, it is
// switched off before it is freed: a signal in between would otherwise run the handler
// on freed memory. Where someone else has put a stack of theirs in its place since,
// both are left alone: they may put ours back.
class ThreadCrashStack {
public:
    ~ThreadCrashStack() {
        if (!memory_) return;
        stack_t current = {};
        if (sigaltstack(nullptr, &current) != 0 || current.ss_sp != memory_) return;
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        if (sigaltstack(&off, nullptr) == 0) std::free(memory_);
    }
    void Install() {
        stack_t stack = NewAlternateStack();
        if (stack.ss_sp && sigaltstack(&stack, nullptr) == 0)
            memory_ = stack.ss_sp;
        else
            std::free(stack.ss_sp);
    }

private:
    void* memory_ = nullptr;
};

// Apart from the owner, so that every call after the first reads one plain flag: the
// owner's destructor makes its first use register it with the thread's exit.
thread_local bool threadCrashStackChecked = false;
thread_local ThreadCrashStack threadCrashStack;

void CopyText(char* to, size_t room, const char* text) {
    const size_t size = std::min(std::strlen(text), room - 1);
    std::memcpy(to, text, size);
    to[size] = '\0';
}

}  // namespace

bool PlatformCrashReportBuiltIn() {
#ifdef DRIFTMARK_SANITIZED
    return false;
#else
    return true;
#endif
}

void PlatformInstallCrashReport(const char* build) {
    if (!PlatformCrashReportBuiltIn()) return;
    CopyText(crashReport.build, sizeof crashReport.build, build);
    void* frame = nullptr;
    backtrace(&frame, 1);   // loads libgcc now: dlopen inside a crash could deadlock
    InstallAlternateStack();
    struct sigaction action = {};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A second fault while reporting ends the process by that fault, at once.
    for (const CrashSignal& crash : kCrashSignals) sigaddset(&action.sa_mask, crash.number);
    for (const CrashSignal& crash : kCrashSignals) sigaction(crash.number, &action, nullptr);
}

void PlatformInstallThreadCrashStack() {
    if (!PlatformCrashReportBuiltIn() || threadCrashStackChecked) return;
    threadCrashStackChecked = true;
    if (!HasAlternateStack()) threadCrashStack.Install();
}

void PlatformSetCrashLogFile(const char* path) {
    if (std::strlen(path) >= sizeof crashReport.logFile) return;
    CopyText(crashReport.logFile, sizeof crashReport.logFile, path);
    crashReport.logFileSet.store(true, std::memory_order_release);
}

}  // namespace driftmark
