// File-system services on POSIX calls and std::filesystem.
#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace driftmark {

namespace fs = std::filesystem;

std::string PlatformExecutableDir() {
    std::error_code ec;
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

bool PlatformMakeDirs(const std::string& path, std::string* error) {
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part;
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
    text << info.st_dev << ' ' << info.st_ino << ' ' << info.st_size << ' ' << info.st_mtim.tv_sec << '.'
         << info.st_mtim.tv_nsec << ' ' << info.st_ctim.tv_sec << '.' << info.st_ctim.tv_nsec;
    return text.str();
}

bool PlatformRemoveTree(const std::string& path, std::string* error) {
    std::error_code ec;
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
        out.flush();
        if (!out) {
            *error = std::strerror(errno);
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool PlatformReplaceFile(const std::string& from, const std::string& to, std::string* error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    *error = std::strerror(errno);
    return false;
}

std::string PlatformReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : "";
}

}  // namespace driftmark
