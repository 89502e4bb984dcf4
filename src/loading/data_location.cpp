// Choosing the archive and the working directory, then entering it. Every path the
// loaders open stays relative ("./data/..."), so entering the working directory is all
// the rest of the program needs.
#include "loading/data_location.h"

#include "loading/archive.h"
#include "platform/file_system.h"
#include "timeline/show.h"

#include <cstdlib>
#include <filesystem>

namespace driftmark {

namespace fs = std::filesystem;

namespace {

const char* const kTreeDir = "data";
// Which archive the tree in the working directory was unpacked from.
const char* const kTreeSource = "data.source";

std::string startDir;

// The show's archive by its file name; in the current directory, "./" + that name.
std::string ArchiveName() { return CurrentShow().archive; }

// The archive here, or the first volume of a set RAR made of it: asked for volumes of
// "driftmark.dat", RAR writes "driftmark.dat.part1.rar" (part01, part001 for more
// volumes). "./driftmark.dat" when there is neither.
std::string ArchiveHere() {
    const std::string here = "./" + ArchiveName();
    if (PlatformFileExists(here)) return here;
    for (const char* first : {".part1.rar", ".part01.rar", ".part001.rar"})
        if (PlatformFileExists(here + first)) return here + first;
    return here;
}

// Paths are UTF-8 throughout (a Windows user folder may have any characters in its name).
std::string Normal(const fs::path& path) { return path.lexically_normal().u8string(); }

const std::string& StartDir() {
    if (startDir.empty()) startDir = PlatformCurrentDir();
    return startDir;
}

// The installed archive: ../share/driftmark beside the binary, else the binary's own
// directory (a build tree). "" when neither has one.
std::string InstalledArchive(std::string* looked) {
    std::string binDir = PlatformExecutableDir();
    if (binDir.empty()) return "";
    std::string shared = Normal(fs::u8path(binDir) / ".." / "share" / "driftmark" / ArchiveName());
    *looked = shared;
    if (PlatformFileExists(shared)) return shared;
    std::string beside = Normal(fs::u8path(binDir) / ArchiveName());
    if (PlatformFileExists(beside)) return beside;
    return "";
}

// The archive, or a tree of ours (any file the data layout names, even in a tree a
// killed run left half made): the current directory is where the show runs, so a file
// the tree lacks is named rather than another archive played.
bool InPlace() {
    if (PlatformFileExists(ArchiveHere())) return true;
    if (!CurrentShow().dataFiles) return false;
    for (const std::string& file : CurrentShow().dataFiles())
        if (PlatformFileExists(file)) return true;
    return false;
}

// A tree unpacked from any other archive (another version) goes before this one is
// unpacked; the record is written first, so a run stopped half way leaves a tree of
// this archive's files only.
bool ClearOtherTree(const std::string& archive, std::string* error) {
    std::string source = archive + "\n" + PlatformFileIdentity(archive) + "\n";
    if (PlatformReadSmallFile(kTreeSource) == source) return true;
    std::string reason;
    if (!PlatformRemoveTree(kTreeDir, &reason) || !PlatformWriteSmallFile(kTreeSource, source, &reason)) {
        *error = "cannot renew the unpacked data in " + PlatformCurrentDir() + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace

std::string UserWorkDir(const char* xdgCacheHome, const char* home, std::string* error) {
    if (xdgCacheHome && xdgCacheHome[0] == '/') return Normal(fs::path(xdgCacheHome) / "driftmark");
    if (home && home[0] == '/') return Normal(fs::path(home) / ".cache" / "driftmark");
    *error = "no per-user directory for the unpacked data and demo.log: $HOME is not set "
             "(nor an absolute $XDG_CACHE_HOME)";
    return "";
}

std::string StartRelativePath(const std::string& path) {
    if (path.empty() || fs::u8path(path).is_absolute()) return path;
    return Normal(fs::u8path(StartDir()) / fs::u8path(path));
}

bool FindDataLocation(const std::string& dataOption, DataLocation* location, std::string* error) {
    StartDir();
    if (dataOption.empty() && InPlace()) {
        location->archive = ArchiveHere();
        location->workDir = StartDir();
        location->inPlace = true;
        return true;
    }
    if (!dataOption.empty()) {
        location->archive = StartRelativePath(dataOption);
        if (!PlatformFileExists(location->archive)) {
            *error = "cannot read the data archive " + location->archive;
            return false;
        }
    } else {
        std::string looked = "../share/driftmark/" + ArchiveName() + " beside the program";
        location->archive = InstalledArchive(&looked);
        if (location->archive.empty()) {
            *error = "no data archive: none in the current directory (" + ArchiveHere() + ") nor at " + looked +
                     " (--data FILE names one)";
            return false;
        }
    }
    const std::string appData = PlatformLocalAppDataDir();
    location->workDir = appData.empty() ? UserWorkDir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"), error)
                                        : Normal(fs::u8path(appData) / "driftmark");
    location->inPlace = false;
    return !location->workDir.empty();
}

bool EnterDataLocation(const DataLocation& location, std::string* error) {
    std::string reason;
    if (location.inPlace) {
        if (!PlatformCanWriteIn(location.workDir, &reason)) {
            *error = "cannot write ./data and demo.log in the current directory " + location.workDir + " (" +
                     reason + ")";
            return false;
        }
        SetDataArchive(location.archive);
        return true;
    }
    if (!PlatformMakeDirs(location.workDir, &reason) || !PlatformCanWriteIn(location.workDir, &reason) ||
        !PlatformChangeDir(location.workDir, &reason)) {
        *error = "cannot use the directory " + location.workDir + " for the unpacked data and demo.log (" +
                 reason + ")";
        return false;
    }
    if (!ClearOtherTree(location.archive, error)) return false;
    SetDataArchive(location.archive);
    return true;
}

void ReturnToStartDirectory() {
    std::string reason;
    if (!startDir.empty()) PlatformChangeDir(startDir, &reason);
}

}  // namespace driftmark
