// RAR volume sets and what a RAR file's own headers say about it.
//
// A multi-volume RAR is read from its volumes in order, so they are found beside the
// first by RAR's naming schemes:
//   NAME.part1.rar, NAME.part2.rar ... (any zero padding: part01, part001; widening
//   past part9, part99 as RAR does);
//   NAME.rar, NAME.r00, NAME.r01 ... NAME.r99, NAME.s00 ... (the old scheme);
//   any other first name, such as the data archive "driftmark.dat": RAR, asked for
//   volumes of "driftmark.dat", writes "driftmark.dat.part1.rar",
//   "driftmark.dat.part2.rar" ...; a first volume renamed to "driftmark.dat" is
//   followed by the rest as RAR wrote them, "driftmark.dat.part2.rar" (or part02 ...).
// The headers are read here, without libarchive, only as far as they tell whether the
// file is a volume, whether another volume follows it, whether its headers are
// encrypted, and each file's CRC and whether it is compressed: libarchive checks no
// CRC of a stored entry (3.6 and 3.7 alike), so the reader checks them itself. Every
// size read is checked against the file's length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace driftmark {

// A file entry as its header (its last part's, for a file split across volumes) gives it.
struct RarFileRecord {
    std::string name;  // UTF-8, '/' separators
    bool hasCrc = false;
    uint32_t crc = 0;  // CRC-32 of the whole unpacked file
    bool compressed = false;
    bool encrypted = false;  // a RAR 5 encryption record (libarchive 3.6 and 3.7 overlook it)
};

struct RarHeaders {
    int version = 0;                // 4 or 5; 0 when the file does not start as RAR does
    bool volume = false;            // one volume of a set
    bool anotherVolume = false;     // its end-of-archive header says a volume follows
    bool encryptedHeaders = false;  // nothing past the signature can be read without a password
    std::vector<RarFileRecord> files;  // in archive order; the files that end in this volume
};

// Reads the headers of the RAR file at `path` (UTF-8); a missing or unreadable file
// gives version 0.
RarHeaders RarReadHeaders(const std::string& path);

// The volume after `path` by the schemes above; for a name of no scheme, the second
// volume with `padding` digits ("driftmark.dat" -> "driftmark.dat.part2.rar").
std::string RarNextVolumeName(const std::string& path, int padding = 1);

struct RarVolumeSet {
    std::vector<std::string> volumes;  // the first, then each one found after it
    std::string missing;               // the volume the last one found says follows, when it is not there
    std::vector<RarFileRecord> files;  // of every volume found, in order
};

// The volumes of the set `first` begins (just `first` when it is no volume).
RarVolumeSet RarFindVolumes(const std::string& first, const RarHeaders& firstHeaders);

}  // namespace driftmark
