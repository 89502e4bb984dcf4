// Crash report on Windows: an unhandled-exception filter (and a SIGABRT handler for
// abort and std::terminate) writes the report the Linux build writes: the cause as the
// signal it stands for, with the address of a bad access, the thread, the build and a
// backtrace walked from the faulting context with the unwind tables every x64 function
// carries. Each frame is "module(name+0xOFFSET) [0xADDRESS]" as on Linux: the name is
// the exported function (the program exports its own, cmake/windows.cmake) that the
// unwind tables say the address lies in, and without one "module(+0xOFFSET)" from the
// image's start, which addr2line on the unstripped build (less the image base
// 0x140000000) turns into a source line. Then the exception goes on to the system,
// which ends the process with its code. Nothing here allocates; a stack overflow finds
// the room the thread reserved for it.
#include "platform/crash_report.h"
#include "platform/crash_report_windows.h"
#include "platform/report_text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace driftmark {

namespace {

constexpr int kMostFrames = 64;
// Room kept below a full stack for the filter and the unwinder.
constexpr ULONG kStackGuaranteeBytes = 64 << 10;

struct CrashReport {
    char build[160] = "";
    char logFile[4096] = "";
    std::atomic<bool> logFileSet{false};
    std::atomic_flag reporting = ATOMIC_FLAG_INIT;
};
CrashReport crashReport;

thread_local char threadName[32] = "";
thread_local bool threadGuaranteeSet = false;

void CopyText(char* to, size_t room, const char* text) {
    const size_t size = std::min(std::strlen(text), room - 1);
    std::memcpy(to, text, size);
    to[size] = '\0';
}

void WriteAll(HANDLE file, const ReportText& text) {
    DWORD done = 0;
    if (file != INVALID_HANDLE_VALUE && file) WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
}

// The signal a Windows exception stands for, as the Linux build names it.
const char* SignalFor(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_STACK_OVERFLOW:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_GUARD_PAGE: return "SIGSEGV";
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "SIGBUS";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_STACK_CHECK: return "SIGFPE";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION: return "SIGILL";
        default: return nullptr;
    }
}

// "driftmark: crashed with SIGSEGV at address 0x10 (exception 0xc0000005)"
void AddCause(ReportText* text, const EXCEPTION_RECORD* record) {
    text->Add("driftmark: crashed with ");
    const char* signal = record ? SignalFor(record->ExceptionCode) : "SIGABRT";
    text->Add(signal ? signal : "an exception");
    if (!record) {
        text->Add(" (raised by the program itself)\n");
        return;
    }
    if ((record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION || record->ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
        record->NumberParameters >= 2) {
        text->Add(" at address ");
        text->AddHex(static_cast<uintptr_t>(record->ExceptionInformation[1]));
    }
    if (record->ExceptionCode == EXCEPTION_STACK_OVERFLOW) text->Add(" (stack overflow)");
    text->Add(" (exception ");
    text->AddHex(record->ExceptionCode);
    text->Add(")\n");
}

void AddWhere(ReportText* text) {
    text->Add("driftmark: in thread \"");
    text->Add(threadName[0] ? threadName : "driftmark");
    text->Add("\"");
    if (crashReport.build[0]) {
        text->Add(" of ");
        text->Add(crashReport.build);
    }
    text->Add("; backtrace:\n");
}

// The export of the module at `base` whose address is `start` (an RVA), or null. The
// image is the loaded module itself, laid out by the system's loader.
const char* ExportNamed(const BYTE* base, DWORD start) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT)
        return nullptr;
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (entry.VirtualAddress == 0 || entry.Size < sizeof(IMAGE_EXPORT_DIRECTORY)) return nullptr;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        if (ordinals[i] < exports->NumberOfFunctions && functions[ordinals[i]] == start)
            return reinterpret_cast<const char*>(base + names[i]);
    }
    return nullptr;
}

// "C:\path\driftmark.exe(_ZN9driftmark8RunFrameEv+0x127) [0x140012345]", or with no
// name for the function "C:\path\driftmark.exe(+0x12345) [0x140012345]".
void AddFrame(ReportText* text, DWORD64 address) {
    HMODULE module = nullptr;
    char path[MAX_PATH] = "";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(address), &module) &&
        GetModuleFileNameA(module, path, sizeof path) > 0) {
        const auto base = reinterpret_cast<DWORD64>(module);
        DWORD64 imageBase = 0;
        const PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(address, &imageBase, nullptr);
        const char* name = function && imageBase == base ? ExportNamed(reinterpret_cast<const BYTE*>(base),
                                                                       function->BeginAddress)
                                                         : nullptr;
        text->Add(path);
        text->Add("(");
        if (name) text->Add(name);
        text->Add("+");
        text->AddHex(static_cast<uintptr_t>(address - base - (name ? function->BeginAddress : 0)));
        text->Add(") ");
    }
    text->Add("[");
    text->AddHex(static_cast<uintptr_t>(address));
    text->Add("]\n");
}

// Walks the stack from `context` (a copy: the walk changes it), one line per frame,
// written to both files as it goes. Code without unwind information (no function
// table entry) ends the walk, and the report says so.
void WriteBacktrace(CONTEXT context, HANDLE out, HANDLE log) {
    ReportText line;
    bool cutShort = false;
    for (int frame = 0; frame < kMostFrames && context.Rip; ++frame) {
        line.Clear();
        AddFrame(&line, context.Rip);
        WriteAll(out, line);
        WriteAll(log, line);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (!function) {
            cutShort = frame > 0;
            break;
        }
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &establisher,
                         nullptr);
    }
    if (cutShort) {
        line.Clear();
        line.Add("driftmark: the backtrace ends in code without unwind information\n");
        WriteAll(out, line);
        WriteAll(log, line);
    }
}

HANDLE OpenLogFile() {
    if (!crashReport.logFileSet.load(std::memory_order_acquire)) return INVALID_HANDLE_VALUE;
    return CreateFileA(crashReport.logFile, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Writes the whole report once per process; a second crashing thread waits for the
// first to end the process.
void Report(const EXCEPTION_RECORD* record, const CONTEXT& context) {
    if (crashReport.reporting.test_and_set()) {
        for (;;) Sleep(INFINITE);
    }
    ReportText text;
    AddCause(&text, record);
    AddWhere(&text);
    HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE log = OpenLogFile();
    WriteAll(out, text);
    WriteAll(log, text);
    WriteBacktrace(context, out, log);
    if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
    Report(exception->ExceptionRecord, *exception->ContextRecord);
    return EXCEPTION_CONTINUE_SEARCH;   // the system ends the process with the exception's code
}

// abort() and std::terminate: reported from here, then the C library ends the process
// as it would have (exit code 3).
void OnAbort(int) {
    CONTEXT context = {};
    RtlCaptureContext(&context);
    Report(nullptr, context);
    std::signal(SIGABRT, SIG_DFL);
}

}  // namespace

bool PlatformCrashReportBuiltIn() { return true; }

void PlatformInstallCrashReport(const char* build) {
    CopyText(crashReport.build, sizeof crashReport.build, build);
    // No "the program has stopped working" box: the report is on stderr and in the log.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(OnUnhandledException);
    std::signal(SIGABRT, OnAbort);
    PlatformInstallThreadCrashStack();
}

void PlatformInstallThreadCrashStack() {
    if (threadGuaranteeSet) return;
    threadGuaranteeSet = true;
    ULONG guarantee = kStackGuaranteeBytes;
    SetThreadStackGuarantee(&guarantee);
}

void PlatformSetCrashThreadName(const char* name) { CopyText(threadName, sizeof threadName, name); }

void PlatformSetCrashLogFile(const char* path) {
    if (std::strlen(path) >= sizeof crashReport.logFile) return;
    CopyText(crashReport.logFile, sizeof crashReport.logFile, path);
    crashReport.logFileSet.store(true, std::memory_order_release);
}

}  // namespace driftmark
