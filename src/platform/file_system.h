// File-system services for choosing where the program works: its own location, the
// current directory, making and entering directories, telling one archive file from
// another, and finding a file that data names in another case.
#pragma once

#include <string>

namespace driftmark {

// The directory holding the running binary ("" when the system does not say).
std::string PlatformExecutableDir();

// The system's own per-user folder for a program's local data (%LOCALAPPDATA% on
// Windows); "" where the system has none of its own (Linux, where the XDG rules apply).
std::string PlatformLocalAppDataDir();

// The current directory ("" when it cannot be read).
std::string PlatformCurrentDir();

bool PlatformFileExists(const std::string& path);

// The path to open for a file that data (or the program's fixed paths) name as `path`,
// found as Windows finds it: where the name as written is missing, each component that
// is missing is matched ignoring ASCII case, the exact spelling first, then the others
// in byte order, so the choice is the same on every run. `path` itself when it is
// there as written or nothing matches (the caller's error then names it as written).
// On Windows, whose file systems ignore case already, always `path`.
std::string PlatformFindFileAnyCase(const std::string& path);
bool PlatformIsDirectory(const std::string& path);

// Creates `path` and its missing parents (new ones private to the user). False with
// the system's reason in `error`.
bool PlatformMakeDirs(const std::string& path, std::string* error);

// True when files may be created in the directory `path`; otherwise false with the
// system's reason (read-only file system, permission denied, ...) in `error`.
bool PlatformCanWriteIn(const std::string& path, std::string* error);

bool PlatformChangeDir(const std::string& path, std::string* error);

// A text that changes whenever the file at `path` is replaced or rewritten (device,
// inode, size, change and modification times); "" when it cannot be read.
std::string PlatformFileIdentity(const std::string& path);

// Removes `path` and everything under it; links are removed, never followed.
bool PlatformRemoveTree(const std::string& path, std::string* error);

// Replaces the file at `path` with `text` (written beside it, then renamed).
bool PlatformWriteSmallFile(const std::string& path, const std::string& text, std::string* error);

// Renames the file `from` to `to`, replacing a file there (which the C library's rename
// does not do on Windows). False with the system's reason in `error`.
bool PlatformReplaceFile(const std::string& from, const std::string& to, std::string* error);

// The whole file, or "" when it cannot be read.
std::string PlatformReadSmallFile(const std::string& path);

}  // namespace driftmark
