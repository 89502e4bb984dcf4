// File-system services over the Win32 API's wide-character calls and std::filesystem:
// paths arrive and leave in UTF-8, so a user folder with any characters in its name
// works.
#include "platform/file_system.h"

#include "platform/text_windows.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <sstream>
#include <system_error>

namespace driftmark {

namespace fs = std::filesystem;

namespace {

std::string SystemMessage(DWORD code) {
    return std::system_category().message(static_cast<int>(code));
}

// Returns false in every case, so that callers can fail in one statement. The code is passed in
// because later calls may overwrite the thread's last error. A null `error` is accepted.
bool Fail(std::string* error, DWORD code) {
    if (error) *error = SystemMessage(code);
    return false;
}

// For a missing path the result is INVALID_FILE_ATTRIBUTES, which has every bit set, the directory
// bit included. Callers must rule it out before testing a bit.
DWORD Attributes(const std::string& path) { return GetFileAttributesW(WidePath(path).c_str()); }

}  // namespace

std::string PlatformExecutableDir() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = GetModuleFileNameW(nullptr, &self[0], static_cast<DWORD>(self.size()));
        if (size == 0) return "";
        // A result equal to the buffer size means the path was cut off, so only a smaller one is
        // complete. Otherwise the buffer doubles, from 260 to 520 and so on, and the call is
        // repeated.
        if (size < self.size()) {
            self.resize(size);
            break;
        }
        self.resize(self.size() * 2);
    }
    return Utf8Text(fs::path(self).parent_path().wstring());
}

// From the shell, not the environment: %LOCALAPPDATA% may be unset (a service, a
// stripped environment) while the folder exists.
std::string PlatformLocalAppDataDir() {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path))) folder = Utf8Text(path);
    // The shell's buffer is ours to free whether or not the call succeeded; freeing null does
    // nothing.
    CoTaskMemFree(path);
    return folder;
}

std::string PlatformCurrentDir() {
    // This first call returns the size with the closing null, the second the length without it.
    // For C:\work that is 8, then 7, and the resize drops the spare character.
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return "";
    std::wstring here(size, L'\0');
    size = GetCurrentDirectoryW(size, &here[0]);
    here.resize(size);
    return Utf8Text(here);
}

bool PlatformFileExists(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PlatformIsDirectory(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file systems Windows reads ignore case themselves.
std::string PlatformFindFileAnyCase(const std::string& path) { return path; }

bool PlatformMakeDirs(const std::string& path, std::string* error) {
    std::error_code ec;
    // Parents that already exist are no error here.
    fs::create_directories(fs::path(WidePath(path)), ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    if (!PlatformIsDirectory(path)) {
        *error = "not a directory";
        return false;
    }
    return true;
}

// Windows has no cheap access(W_OK) for folders: a file is made and removed.
bool PlatformCanWriteIn(const std::string& path, std::string* error) {
    std::wstring probe = WidePath(path) + L"\\.driftmark-write-check";
    // The system deletes the file when its handle closes, so no separate removal can be forgotten
    // or fail. CREATE_ALWAYS lets the check pass over a file of that name left behind.
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(error, GetLastError());
    CloseHandle(file);
    return true;
}

bool PlatformChangeDir(const std::string& path, std::string* error) {
    // This changes the directory of the whole process, so relative paths in every thread resolve
    // from the new place.
    if (SetCurrentDirectoryW(WidePath(path).c_str())) return true;
    return Fail(error, GetLastError());
}

std::string PlatformFileIdentity(const std::string& path) {
    // Access 0 asks for the file's details only, not its content, and full sharing keeps this
    // handle from getting in the way of others. The backup flag lets a directory be opened too.
    HANDLE file = CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool read = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!read) return "";
    std::ostringstream text;
    // Volume and file index tell one file from another; size and write time show a rewrite. The
    // separators keep 1 and 23 from reading like 12 and 3. The text is meant for comparing only,
    // and its layout differs from the POSIX one.
    text << info.dwVolumeSerialNumber << ' ' << info.nFileIndexHigh << ':' << info.nFileIndexLow << ' '
         << info.nFileSizeHigh << ':' << info.nFileSizeLow << ' ' << info.ftLastWriteTime.dwHighDateTime << ':'
         << info.ftLastWriteTime.dwLowDateTime << ' ' << info.ftCreationTime.dwHighDateTime << ':'
         << info.ftCreationTime.dwLowDateTime;
    return text.str();
}

bool PlatformRemoveTree(const std::string& path, std::string* error) {
    std::error_code ec;
    // A missing path sets no error, so the result is true.
    fs::remove_all(fs::path(WidePath(path)), ec);
    if (!ec) return true;
    *error = ec.message();
    return false;
}

bool PlatformWriteSmallFile(const std::string& path, const std::string& text, std::string* error) {
    // The temporary file lies in the same folder, so the move that follows stays on one volume.
    const std::wstring temporary = WidePath(path + ".new");
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(error, GetLastError());
    DWORD done = 0;
    // A write counts only when all bytes went out.
    const bool written = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
                         done == text.size();
    // Taken before CloseHandle, which may replace the last error.
    const DWORD writeError = GetLastError();
    // The file was opened without sharing, so it must be closed before it can be moved.
    CloseHandle(file);
    // A failed write stops here and leaves the file at `path` as it was.
    if (written && MoveFileExW(temporary.c_str(), WidePath(path).c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    // The code comes from the step that failed, and is saved before DeleteFileW can change it.
    const DWORD code = written ? GetLastError() : writeError;
    DeleteFileW(temporary.c_str());
    return Fail(error, code);
}

bool PlatformReplaceFile(const std::string& from, const std::string& to, std::string* error) {
    // Without the flag the move fails when `to` exists. Copying is not allowed for, so a move to
    // another volume fails too.
    if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    return Fail(error, GetLastError());
}

std::string PlatformReadSmallFile(const std::string& path) {
    // Sharing for writing lets the file be read while another program has it open to write.
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    std::string text;
    char buffer[4096];
    DWORD done = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &done, nullptr)) && done > 0) text.append(buffer, done);
    CloseHandle(file);
    // ReadFile reports the end of the file as success with 0 bytes. A failure midway gives "", not
    // the part read so far.
    return ok ? text : "";
}

}  // namespace driftmark
