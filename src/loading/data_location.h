// Where the show's data comes from and where the program works.
//
// Where the show's archive ("./driftmark.dat" for driftmark, the show's `archive`, or
// the first volume RAR names "./driftmark.dat.part1.rar" when it splits it) or an
// unpacked tree (./data holding any file of its data layout) is in the current
// directory, the program works there: the archive is
// unpacked into ./data and demo.log is written beside it. Otherwise it reads the installed archive, beside
// the binary in ../share/driftmark/ (or in the binary's own directory, as in a build
// tree), or the one --data names, and works in a per-user directory,
// $XDG_CACHE_HOME/driftmark (default ~/.cache/driftmark). A tree unpacked there from
// another archive is removed before this one is unpacked, so the two never mix.
#pragma once

#include <string>

namespace driftmark {

struct DataLocation {
    std::string archive;   // the archive to unpack
    std::string workDir;   // the directory entered: ./data and ./demo.log are there
    bool inPlace = false;  // the current directory, as before
};

// The per-user working directory from $XDG_CACHE_HOME and $HOME (either may be null;
// a relative $XDG_CACHE_HOME is ignored, as the XDG rules say). "" with the reason in
// `error` when neither gives one.
std::string UserWorkDir(const char* xdgCacheHome, const char* home, std::string* error);

// Chooses the archive and the working directory; `dataOption` is --data's value ("" for
// none). False with one line in `error` when there is no archive to read or no
// per-user directory.
bool FindDataLocation(const std::string& dataOption, DataLocation* location, std::string* error);

// Makes the working directory, checks that it can be written, enters it and clears a
// tree unpacked there from another archive; then the archive is the one extracted.
// False with one line naming the directory in `error`.
bool EnterDataLocation(const DataLocation& location, std::string* error);

// Goes back to the directory the program was started in (a relaunch resolves its
// arguments there).
void ReturnToStartDirectory();

// `path` made absolute against the directory the program was started in.
std::string StartRelativePath(const std::string& path);

}  // namespace driftmark
