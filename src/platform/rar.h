// Data-archive reader: open, next header, extract into the current directory, close.
//
// Shaped after the four calls the archive extraction makes (open for extraction,
// read the next entry's header, process the entry, close), over libarchive, which
// reads RAR 4 and RAR 5. A multi-volume archive is read from the volumes found beside
// its first (platform/rar_volumes). Extraction is safe by construction: only regular
// files and directories are written, under relative paths that stay inside the
// current directory, and only when their data was read whole. Everything else is
// refused, and the caller reports the entry with the reason RarFailureReason gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace driftmark {

struct RarArchive;

enum RarResult {
    kRarSuccess = 0,
    kRarEndArchive,    // no more entries
    kRarOpenFailed,    // there, but not a RAR archive libarchive can read (see openReason)
    kRarBadData,       // read error, corrupt or incomplete entry data
    kRarNoArchive,     // no file of that name
    kRarCreateFailed,  // the file or directory could not be written
    kRarRefused,       // the entry is not safe to extract (see RarProcessFile)
};

enum RarOpenMode { kRarOpenExtract = 1 };
enum RarOperation { kRarSkip = 0, kRarExtract = 2 };

struct RarOpenArchiveData {
    const char* arcName = nullptr;
    int openMode = kRarOpenExtract;
    int openResult = kRarSuccess;  // written by RarOpenArchive
    std::string openReason;        // why it failed, for kRarOpenFailed: "a ZIP archive, not RAR"
};

struct RarHeaderData {
    char fileName[260] = {};  // stored path, '/' separators; truncated for display only;
                              // "#N (no name)" for the N-th entry when it has none
};

// Entries larger than this, and archives with more entries than this, are refused.
constexpr int64_t kRarMaxEntrySize = int64_t(256) << 20;
constexpr int kRarMaxEntries = 10000;
// The data written by one archive in all: an entry that would take the total past it
// is refused. Far above the data archive's size, far below a full disk.
constexpr int64_t kRarMaxTotalSize = int64_t(1) << 30;

// Opens the archive (arcName in UTF-8) with the volumes that follow it; sets
// data->openResult, and data->openReason when the file is there but cannot be read:
// another format ("a ZIP archive, not RAR"), encrypted headers, or libarchive's
// reason. Returns null unless the result is success.
RarArchive* RarOpenArchive(RarOpenArchiveData* data);

// Reads the next entry's header: kRarSuccess, kRarEndArchive, or kRarBadData (with
// RarFailureReason). The name is UTF-8 whatever the locale.
int RarReadHeader(RarArchive* archive, RarHeaderData* header);

// Extracts (kRarExtract) the current entry into the current directory under its
// stored path, replacing an existing file, or skips it (kRarSkip). A file is written
// beside its place as ".NAME.partial" and renamed into place only when whole; when it
// fails, the partial file is removed and an existing file of that name is left as it was. Refuses with
// kRarRefused an entry that is a link, a device or anything but a regular file or a
// directory; that is encrypted; whose path is empty, absolute or has a ".." component
// (with '\' read as '/'); that is larger than kRarMaxEntrySize; that comes after
// the first kRarMaxEntries entries; whose data runs past its declared size (or
// kRarMaxEntrySize); or that would take the archive past kRarMaxTotalSize. Fails
// with kRarBadData an entry whose data cannot be read whole: a CRC or data error,
// data that ends before its declared size (a volume missing, the archive cut short).
int RarProcessFile(RarArchive* archive, int operation);

// Why the last call failed, one phrase for the end of the log line: the system's
// reason for a write ("No space left on device"), libarchive's for a read ("File CRC
// error"), the missing volume, or the rule an entry breaks ("a symbolic link"). Empty
// when nothing says why.
const char* RarFailureReason(const RarArchive* archive);

// The volume the archive's last volume found says follows, when it is not there; ""
// otherwise. An archive that ends there lacks the entries that volume holds.
const char* RarMissingVolume(const RarArchive* archive);

void RarCloseArchive(RarArchive* archive);

// The path and type checks of RarProcessFile, on their own: true when an entry with
// this stored path may be written. Exposed so the rules can be tested on names that
// no archive writer of ours produces.
struct RarEntryInfo {
    const char* path = "";
    bool regularFile = false;
    bool directory = false;
    bool link = false;       // symbolic or hard link
    bool encrypted = false;
    int64_t size = 0;
};
bool RarEntryIsSafe(const RarEntryInfo& entry);

// Why RarEntryIsSafe refuses the entry ("a symbolic link", "an absolute path"); ""
// when it is safe.
std::string RarEntryRefusal(const RarEntryInfo& entry);

// The data check of RarProcessFile for one block: true when offset + size ends within
// the entry's declared size (negative: not declared) and within kRarMaxEntrySize.
bool RarBlockFits(int64_t offset, size_t size, int64_t declaredSize);

}  // namespace driftmark
