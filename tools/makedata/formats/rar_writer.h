// RAR archive writer (store method only) for the data archive and test fixtures: RAR 4
// in one file, and RAR 5 in one file or split into volumes.
//
// No RAR tool exists on the build machines, so the content builder packs
// "driftmark.dat" with this writer and the tests build their archives with it.
// Output is deterministic: every entry carries the same fixed timestamp, and entries
// are written in the order given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class RarEntryKind { File, Directory, Symlink };

struct RarEntry {
    std::string name;        // stored path, '/' separators (written as given)
    RarEntryKind kind = RarEntryKind::File;
    std::string data;        // file bytes, or the link target of a Symlink
    std::string sourcePath;  // when set, the file bytes are read from here instead

    // Header fields a well-formed archive never needs; tests use them to forge
    // hostile archives that libarchive still reads.
    uint64_t claimedSize = 0;  // > 0: unpacked size written in the header instead
    bool encrypted = false;    // sets the header's password flag (data stays plain)
    uint32_t unixMode = 0;     // > 0: the header's Unix mode instead (a FIFO, a device)
};

// Writes the archive; false (with nothing left at archivePath) when a source file
// cannot be read, an entry is larger than the format's 32-bit sizes, or the archive
// cannot be written.
bool WriteRarArchive(const std::string& archivePath, const std::vector<RarEntry>& entries);

// Writes a RAR 5 archive: one volume when volumeSize is 0, else volumes that hold at
// most volumeSize bytes of entry data each, a file's data split across them where a
// volume fills (as RAR's "-v" does). volumeName(i) names volume i, 0 the first. Returns
// the volumes written; empty, with none left behind, when a source file cannot be
// read or a volume cannot be written. Symlinks are not written in this format.
std::vector<std::string> WriteRar5Volumes(const std::function<std::string(int)>& volumeName,
                                          const std::vector<RarEntry>& entries, uint64_t volumeSize);

// Every regular file under directory root (sorted, recursive), stored as
// prefix + relative path, with a directory entry before its contents. For packing
// a whole data tree: RarEntriesForTree("build/data", "data").
std::vector<RarEntry> RarEntriesForTree(const std::string& root, const std::string& prefix);
