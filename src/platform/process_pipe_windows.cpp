// Child processes on Windows through CreateProcessW with an anonymous pipe for the
// child's standard input. The argument vector is quoted into one command line by the
// rules the C runtime parses it back with, so an argument arrives as it was given.
#include "platform/process_pipe.h"

#include "platform/text_windows.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

namespace driftmark {

namespace {

// Process handles by id: ChildProcess keeps only the id, and the handle must stay open
// until the child has been waited for.
std::mutex childrenMutex;
// Guarded by childrenMutex. StartProcess adds an entry and FinishProcess takes it out. Windows
// does not reuse a process id while a handle to the process is open, so a new child cannot collide
// with an entry still here.
std::map<int, HANDLE> children;

bool IsFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Only a dot after the last slash counts: in "tools.d/encoder" the dot is at 5 and the slash at 7,
// so there is no extension.
bool HasExtension(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    size_t dot = name.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// "name", then "name.exe" (a program named without its extension, as on the command line).
std::string FindAs(const std::string& path) {
    // A name with a dot that is no file itself still gets the second try, so "encoder.v2" can find
    // "encoder.v2.exe".
    if (HasExtension(path) && IsFile(WidePath(path))) return path;
    if (IsFile(WidePath(path + ".exe"))) return path + ".exe";
    return "";
}

// One argument quoted for CommandLineToArgvW and the C runtime: backslashes double only
// where a quote follows them.
void AppendQuoted(std::wstring* line, const std::wstring& argument) {
    // An empty argument must take the quoted path, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        *line += argument;
        return;
    }
    *line += L'"';
    // The inner loop consumes a run of backslashes, and the for step then passes the character
    // after it. The only way out is the break at the end of the argument.
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        if (i == argument.size()) {
            // The closing quote comes next, so a single trailing backslash is written as two; left
            // single, it would escape that quote.
            line->append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            // Each backslash is doubled and one more escapes the quote: one backslash before a
            // quote becomes three.
            line->append(backslashes * 2 + 1, L'\\');
        } else {
            line->append(backslashes, L'\\');
        }
        *line += argument[i];
    }
    *line += L'"';
}

std::string SystemMessage(DWORD code) { return std::system_category().message(static_cast<int>(code)); }

}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return "";
    // The colon counts as well, so a drive-relative name such as "C:tool" is not searched for on
    // PATH.
    if (name.find_first_of("/\\:") != std::string::npos) return FindAs(name);
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(';', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty entries are skipped here; they do not stand for the current directory.
        if (!dir.empty()) {
            std::string found = FindAs(dir + "\\" + name);
            if (!found.empty()) return found;
        }
        start = end + 1;
    }
    return "";
}

bool StartProcess(const std::vector<std::string>& arguments, bool pipeInput, ChildProcess* child,
                  std::string* error) {
    *child = ChildProcess();
    if (arguments.empty()) {
        *error = "no program to start";
        return false;
    }
    // Resolved up front and passed to CreateProcessW as the application, so Windows does not work
    // out the program from the command line.
    std::string program = FindProgram(arguments[0]);
    if (program.empty()) {
        *error = "cannot start " + arguments[0] + ": not found";
        return false;
    }
    // TRUE makes the handles created with this inheritable, which the child's standard input
    // needs.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (pipeInput) {
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) {
            *error = "cannot make a pipe: " + SystemMessage(GetLastError());
            return false;
        }
        // The child must not inherit the write end. With its own copy open it would never see the
        // end of its input, and FinishProcess would wait forever.
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    } else {
        readEnd = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    }
    std::wstring line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += L' ';
        AppendQuoted(&line, WidePath(argument));
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // With this flag the child takes all three handles from the structure, so output and error are
    // filled in too.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may modify the command line, so it gets the string's own writable buffer.
    const BOOL started = CreateProcessW(WidePath(program).c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // Saved at once, because the CloseHandle calls below may replace the last error.
    const DWORD startError = GetLastError();
    // The child has its own copy by now; keeping this one would hide the child's death from later
    // writes. CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, hence the two tests.
    if (readEnd && readEnd != INVALID_HANDLE_VALUE) CloseHandle(readEnd);
    if (!started) {
        if (writeEnd) CloseHandle(writeEnd);
        *error = "cannot start " + arguments[0] + ": " + SystemMessage(startError);
        return false;
    }
    CloseHandle(process.hThread);
    child->pid = static_cast<int>(process.dwProcessId);
    {
        std::lock_guard<std::mutex> lock(childrenMutex);
        children[child->pid] = process.hProcess;
    }
    // The descriptor takes over the handle, so _close in FinishProcess releases both. Binary mode
    // keeps newline bytes in the data from being expanded to CR LF.
    if (pipeInput) child->input = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    return true;
}

bool WriteToProcess(ChildProcess* child, const void* data, size_t size) {
    if (child->input < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // _write takes an unsigned int and returns an int, so a chunk stops at 1073741824 bytes,
        // which fits both.
        const unsigned int chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(size);
        int written = _write(child->input, bytes, chunk);
        // Zero counts as failure too, since a write that makes no progress would loop forever.
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int FinishProcess(ChildProcess* child) {
    // Ends the child's input before the wait below, which has no time limit.
    if (child->input >= 0) _close(child->input);
    child->input = -1;
    if (child->pid <= 0) return -1;
    HANDLE process = nullptr;
    {
        // The lock covers only the lookup and removal. The wait happens outside it, so other
        // threads can start and finish children meanwhile.
        std::lock_guard<std::mutex> lock(childrenMutex);
        auto found = children.find(child->pid);
        if (found != children.end()) {
            process = found->second;
            children.erase(found);
        }
    }
    child->pid = -1;
    // No entry means the child was not started here or was already finished.
    if (!process) return -1;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process, &code);
    CloseHandle(process);
    // An NTSTATUS (0xC0000005 ...) is a crash, as a signal would be on Linux.
    if (!known || code >= 0xC0000000u) return -1;
    return static_cast<int>(code);
}

}  // namespace driftmark
