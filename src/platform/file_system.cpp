// File-system services on POSIX calls and std::filesystem.
#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace driftmark {

namespace fs = std::filesystem;

namespace {

// True for anything stat can reach, file or directory. Links are followed, so a link to nothing
// counts as missing.
bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool SameIgnoringCase(const char* a, const std::string& b) {
    // The bytes go through unsigned char because tolower is undefined for negative values.
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both names must end together, or "map" would match "maps".
    return a[i] == '\0' && i == b.size();
}

// The names in `dir` ("" for the current directory) that spell `name`: the exact
// spelling first, then the others in byte order.
std::vector<std::string> Spellings(const std::string& dir, const std::string& name) {
    std::vector<std::string> others;
    // These two name themselves and need no search.
    if (name == "." || name == "..") return {name};
    if (DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (const dirent* entry = ::readdir(listing))
            if (name != entry->d_name && SameIgnoringCase(entry->d_name, name)) others.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    std::sort(others.begin(), others.end());
    // Asked of the system rather than the listing, so the exact name is found even in a directory
    // that may be entered but not listed.
    if (Exists(dir + name)) others.insert(others.begin(), name);
    return others;
}

// The first spelling of parts[index..] below `found` (which ends in a separator or is
// empty) that exists; "" when none does. A directory that leads nowhere is left for the
// next spelling, as two spellings of one folder can only both exist where case counts.
std::string Resolve(const std::string& found, const std::vector<std::string>& parts, size_t index) {
    const bool last = index + 1 == parts.size();
    for (const std::string& spelling : Spellings(found, parts[index])) {
        const std::string path = found + spelling;
        // The last component may be of any kind; those before it must be directories to be
        // entered.
        if (last) return path;
        if (!PlatformIsDirectory(path)) continue;
        // The added slash keeps the rule that `found` ends in a separator.
        std::string rest = Resolve(path + "/", parts, index + 1);
        if (!rest.empty()) return rest;
    }
    return "";
}

}  // namespace

std::string PlatformExecutableDir() {
    std::error_code ec;
    // On Linux this link points to the running binary, whatever the current directory is.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return "";
    return self.parent_path().string();
}

std::string PlatformLocalAppDataDir() { return ""; }

std::string PlatformCurrentDir() {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? "" : here.string();
}

bool PlatformFileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PlatformIsDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PlatformFindFileAnyCase(const std::string& path) {
    if (path.empty() || Exists(path)) return path;
    std::vector<std::string> parts;
    std::stringstream names(path);
    // Empty pieces from doubled or trailing slashes are skipped.
    for (std::string part; std::getline(names, part, '/');)
        if (!part.empty()) parts.push_back(part);
    if (parts.empty()) return path;
    // An absolute path starts its search at the root, a relative one in the current directory.
    // With data/map.dat on disk, "Data/MAP.dat" resolves to "data/map.dat".
    const std::string found = Resolve(path[0] == '/' ? "/" : "", parts, 0);
    return found.empty() ? path : found;
}

// Builds the path from the left: "/a/b" makes "/a", then "/a/b". On failure the directories
// already made stay. `error` is written without a null check, so it must point to a string.
bool PlatformMakeDirs(const std::string& path, std::string* error) {
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part;
        // An existing parent is the normal case. EEXIST is also what a plain file in the way
        // gives, which the check after the loop catches for the last component.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = std::strerror(errno);
            return false;
        }
        partial += '/';
    }
    if (!PlatformIsDirectory(path)) {
        *error = "not a directory";
        return false;
    }
    return true;
}

bool PlatformCanWriteIn(const std::string& path, std::string* error) {
    // Adding a file to a directory takes both write and search permission.
    if (::access(path.c_str(), W_OK | X_OK) == 0) return true;
    *error = std::strerror(errno);
    return false;
}

bool PlatformChangeDir(const std::string& path, std::string* error) {
    if (::chdir(path.c_str()) == 0) return true;
    *error = std::strerror(errno);
    return false;
}

std::string PlatformFileIdentity(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return "";
    std::ostringstream text;
    // The change time moves even when a rewrite keeps the size and the modification time is set
    // back. Separators keep neighbouring numbers from running together.
    text << info.st_dev << ' ' << info.st_ino << ' ' << info.st_size << ' ' << info.st_mtim.tv_sec << '.'
         << info.st_mtim.tv_nsec << ' ' << info.st_ctim.tv_sec << '.' << info.st_ctim.tv_nsec;
    return text.str();
}

bool PlatformRemoveTree(const std::string& path, std::string* error) {
    std::error_code ec;
    // A path that is not there is no error, so removing it twice succeeds.
    fs::remove_all(path, ec);
    if (!ec) return true;
    *error = ec.message();
    return false;
}

bool PlatformWriteSmallFile(const std::string& path, const std::string& text, std::string* error) {
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text may fail only when it reaches the file, so it is flushed before the state
        // is tested.
        out.flush();
        if (!out) {
            *error = std::strerror(errno);
            return false;
        }
    }
    // The block above has closed the stream by now. A rename within one directory swaps the file
    // in one step, so a reader finds the old text or the new, never half. On failure the reason is
    // copied before unlink can change errno.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool PlatformReplaceFile(const std::string& from, const std::string& to, std::string* error) {
    // rename works only within one file system; across two it fails and leaves `from` in place.
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    *error = std::strerror(errno);
    return false;
}

std::string PlatformReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file also gives "", so a caller cannot tell it from an unreadable one.
    return in ? text.str() : "";
}

}  // namespace driftmark
