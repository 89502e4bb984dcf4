// Data-archive reader over libarchive (RAR 4 and RAR 5 readers, disk writer with
// its secure flags on). The entry checks here come first; libarchive's own secure
// extraction is the second line behind them. Names go to and from libarchive as
// UTF-8, so they never depend on the viewer's locale: on Windows libarchive then
// creates the file under its wide name; elsewhere it converts names in the calling
// thread's character type, which every call here sets to UTF-8 for its own length.
#include "platform/rar.h"

#include "platform/file_system.h"
#include "platform/rar_stream.h"
#include "platform/rar_volumes.h"

#include <archive.h>
#include <archive_entry.h>
#if !defined(_WIN32)
#include <clocale>
#include <locale.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace driftmark {

struct RarArchive {
    archive* reader = nullptr;
    archive* disk = nullptr;
    archive_entry* entry = nullptr;  // owned by reader; valid after a header read
    int entriesRead = 0;
    int64_t totalWritten = 0;  // data bytes of every entry so far
    std::string reason;        // why the last call failed; empty when nothing says
    RarHeaders headers;        // what the first volume's own headers say
    std::string missingVolume; // the volume the last one found says follows, not there
    std::vector<RarFileRecord> files;  // every volume's file headers, in order
    size_t nextFile = 0;               // where the search for the next entry's header starts
    const RarFileRecord* file = nullptr;  // the current entry's header, when found
    std::unique_ptr<RarStream, void (*)(RarStream*)> stream{nullptr, nullptr};  // freed after the reader
};

namespace {

// The thread's character type as UTF-8 while an archive call runs, and only that: the
// process locale stays as it is. libarchive converts RAR 4's UTF-16 names, and the
// names it writes to disk, through the character type; under LANG=C none outside
// ASCII converts ("#1 (no name)"). Set process-wide instead, it would change more than
// names: SDL then gives X11 window names in an encoding C-locale clients cannot read.
class Utf8Names {
public:
#if !defined(_WIN32)
    Utf8Names() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (utf8) previous_ = uselocale(utf8);
    }
    ~Utf8Names() {
        if (previous_) uselocale(previous_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t previous_ = nullptr;
#else
    Utf8Names() {}  // Windows names files in UTF-16: nothing to set
#endif
};

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    const auto* bytes = static_cast<const uint8_t*>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

constexpr int kDiskFlags = ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS |
                           ARCHIVE_EXTRACT_SECURE_SYMLINKS;

// The entry's name in UTF-8: as stored for RAR 5, converted from RAR 4's Unicode field.
const char* EntryName(archive_entry* entry) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    return utf8 ? utf8 : archive_entry_pathname(entry);
}

std::string Normalized(const char* path) {
    std::string out = path ? path : "";
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool HasDotDotComponent(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

RarEntryInfo Describe(RarArchive* archive, const std::string& path) {
    archive_entry* entry = archive->entry;
    RarEntryInfo info;
    info.path = path.c_str();
    info.regularFile = archive_entry_filetype(entry) == AE_IFREG;
    info.directory = archive_entry_filetype(entry) == AE_IFDIR;
    info.link = archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr;
    info.encrypted = archive_entry_is_encrypted(entry) != 0 || (archive->file && archive->file->encrypted);
    info.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    return info;
}

int Failed(RarArchive* archive, int result, const std::string& reason) {
    archive->reason = reason;
    return result;
}

// libarchive before 3.7.4 overran the LZSS window of a compressed RAR 4 entry larger
// than its dictionary by up to one match, and failed the entry's CRC (libarchive pull
// request 2124). Named where it may be the cause, so a good archive is not blamed.
std::string KnownReaderFault(RarArchive* archive, int64_t declaredSize) {
    if (archive_format(archive->reader) != ARCHIVE_FORMAT_RAR || archive_version_number() >= 3007004 ||
        declaredSize <= 64 * 1024)
        return "";
    if (!archive->file || !archive->file->compressed) return "";
    return std::string("; ") + archive_version_string() +
           " misreads compressed RAR 4 entries larger than their dictionary, fixed in 3.7.4";
}

// What libarchive said stopped the entry's data, with the volume the set lacks.
int ReadFailed(RarArchive* archive, int64_t declaredSize) {
    const char* said = archive_error_string(archive->reader);
    std::string reason = std::string(said ? said : "a read error") + KnownReaderFault(archive, declaredSize);
    if (!archive->missingVolume.empty()) reason += "; the volume " + archive->missingVolume + " is missing";
    return Failed(archive, kRarBadData, reason);
}

// Copies the entry's data to disk. Each block must end within the entry's size limit
// (and within its declared size, when the header gives one), and the archive's total
// within its own limit; the data must reach the declared size, or the file is not whole.
int CopyData(RarArchive* archive, int64_t declaredSize) {
    int64_t end = 0;
    uint32_t crc = 0;
    bool inOrder = true;  // the CRC is over the bytes in order; libarchive gives them so
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int r = archive_read_data_block(archive->reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) return ReadFailed(archive, declaredSize);
        if (!RarBlockFits(offset, size, declaredSize))
            return Failed(archive, kRarRefused, "more data than its header declares");
        archive->totalWritten += static_cast<int64_t>(size);
        if (archive->totalWritten > kRarMaxTotalSize)
            return Failed(archive, kRarRefused, "the archive unpacks to more than " +
                                                    std::to_string(kRarMaxTotalSize >> 20) + " MB");
        if (archive_write_data_block(archive->disk, block, size, offset) != ARCHIVE_OK)
            return kRarCreateFailed;
        inOrder = inOrder && offset == end;
        crc = Crc32(crc, block, size);
        end = std::max<int64_t>(end, offset + static_cast<int64_t>(size));
    }
    if (declaredSize >= 0 && end < declaredSize) {
        if (!archive->missingVolume.empty())
            return Failed(archive, kRarBadData,
                          "its data continues in " + archive->missingVolume + ", which is missing");
        return Failed(archive, kRarBadData, "its data ends after " + std::to_string(end) + " of its " +
                                                std::to_string(declaredSize) + " bytes");
    }
    // libarchive checks a compressed entry's CRC, never a stored one's.
    if (archive->file && archive->file->hasCrc && inOrder && crc != archive->file->crc)
        return Failed(archive, kRarBadData, "File CRC error: its data is damaged");
    return kRarSuccess;
}

// The header of the entry named `name`: the next one of that name in archive order.
const RarFileRecord* FindFile(RarArchive* archive, const std::string& name) {
    for (size_t i = archive->nextFile; i < archive->files.size(); ++i) {
        if (archive->files[i].name != name) continue;
        archive->nextFile = i + 1;
        return &archive->files[i];
    }
    return nullptr;
}

// A file is written under this name beside its place and renamed into place once it
// is whole, so a run killed halfway (or a full disk) never leaves a short file under a
// name the loader reads. A stale one from a killed run is simply written over.
std::string PartialPath(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, base) + "." + path.substr(base) + ".partial";
}

// A system error gives its reason; libarchive's own refusals (a link in the way) set none.
int WriteFailed(RarArchive* archive, int error) {
    if (error) archive->reason = std::strerror(error);
    return kRarCreateFailed;
}

// Writes the entry's header and data under `diskPath`, then closes it.
int WriteEntry(RarArchive* archive, const std::string& diskPath, const RarEntryInfo& info) {
    archive_entry_set_pathname_utf8(archive->entry, diskPath.c_str());
    if (archive_write_header(archive->disk, archive->entry) != ARCHIVE_OK)
        return WriteFailed(archive, archive_errno(archive->disk));
    int64_t declared = archive_entry_size_is_set(archive->entry) ? info.size : -1;
    int result = info.regularFile ? CopyData(archive, declared) : kRarSuccess;
    const int copyErrno = archive_errno(archive->disk);
    if (result == kRarCreateFailed) WriteFailed(archive, copyErrno);
    if (archive_write_finish_entry(archive->disk) != ARCHIVE_OK && result == kRarSuccess)
        result = WriteFailed(archive, archive_errno(archive->disk));
    return result;
}

int Extract(RarArchive* archive) {
    archive->reason.clear();
    std::string path = Normalized(EntryName(archive->entry));
    archive->file = FindFile(archive, path);
    RarEntryInfo info = Describe(archive, path);
    if (archive->entriesRead > kRarMaxEntries)
        return Failed(archive, kRarRefused, "more than " + std::to_string(kRarMaxEntries) + " entries");
    if (!RarEntryIsSafe(info)) return Failed(archive, kRarRefused, RarEntryRefusal(info));

    // Fixed permissions: the data tree is plain readable data whatever the archive says.
    archive_entry_set_perm(archive->entry, info.directory ? 0755 : 0644);
    if (!info.regularFile) return WriteEntry(archive, path, info);
    const std::string partial = PartialPath(path);
    int result = WriteEntry(archive, partial, info);
    // Over the file a run before left (an older archive's, or one stopped half way).
    if (result == kRarSuccess && !PlatformReplaceFile(partial, path, &archive->reason)) result = kRarCreateFailed;
    if (result != kRarSuccess) std::remove(partial.c_str());
    return result;
}

// A format by its family, as a viewer would call it.
std::string FormatPhrase(int format, const char* libarchiveName) {
    switch (format & ARCHIVE_FORMAT_BASE_MASK) {
        case ARCHIVE_FORMAT_ZIP: return "a ZIP archive";
        case ARCHIVE_FORMAT_7ZIP: return "a 7z archive";
        case ARCHIVE_FORMAT_TAR: return "a tar archive";
        case ARCHIVE_FORMAT_CPIO: return "a cpio archive";
        case ARCHIVE_FORMAT_ISO9660: return "an ISO 9660 image";
        case ARCHIVE_FORMAT_AR: return "an ar archive";
        case ARCHIVE_FORMAT_CAB: return "a CAB archive";
        case ARCHIVE_FORMAT_LHA: return "an LHA archive";
        case ARCHIVE_FORMAT_XAR: return "a XAR archive";
        case ARCHIVE_FORMAT_EMPTY: return "an empty file";
        default: break;
    }
    return std::string("a ") + (libarchiveName ? libarchiveName : "file of another format");
}

// With `compressed` the compression around it: "a gzip-compressed tar archive".
std::string Compressed(archive* probe, const std::string& phrase) {
    if (archive_filter_count(probe) < 2 || archive_filter_code(probe, 0) == ARCHIVE_FILTER_NONE) return phrase;
    std::string filter = archive_filter_name(probe, 0);
    return "a " + filter + "-compressed " + phrase.substr(phrase.find(' ') + 1);
}

// The archive format libarchive finds in the file, by all its readers: 0 when none
// knows it, with libarchive's reason in `said`; `phrase` names it.
int ArchiveFormatOf(const char* path, std::string* phrase, std::string* said) {
    archive* probe = archive_read_new();
    archive_read_support_format_all(probe);
    archive_read_support_filter_all(probe);
    archive_entry* entry = nullptr;
    int format = 0;
    if (archive_read_open_filename(probe, path, 64 * 1024) == ARCHIVE_OK &&
        archive_read_next_header(probe, &entry) >= ARCHIVE_WARN) {
        format = archive_format(probe);
        *phrase = Compressed(probe, FormatPhrase(format, archive_format_name(probe)));
    } else if (const char* reason = archive_error_string(probe)) {
        *said = reason;
    }
    archive_read_free(probe);
    return format;
}

// The compression around data that is no archive ("gzip"); "" for none.
std::string CompressionOf(const char* path) {
    archive* raw = archive_read_new();
    archive_read_support_format_raw(raw);
    archive_read_support_filter_all(raw);
    archive_entry* entry = nullptr;
    std::string filter;
    if (archive_read_open_filename(raw, path, 64 * 1024) == ARCHIVE_OK &&
        archive_read_next_header(raw, &entry) >= ARCHIVE_WARN && archive_filter_count(raw) > 1 &&
        archive_filter_code(raw, 0) != ARCHIVE_FILTER_NONE)
        filter = archive_filter_name(raw, 0);
    archive_read_free(raw);
    return filter;
}

// Whether a file that does not start as RAR does is RAR all the same (a self-extracting
// RAR: a program with the archive after it); else `what` says what it is instead.
bool IsRarAfterAll(const char* path, std::string* what) {
    std::string phrase, said;
    const int format = ArchiveFormatOf(path, &phrase, &said) & ARCHIVE_FORMAT_BASE_MASK;
    if (format == ARCHIVE_FORMAT_RAR || format == ARCHIVE_FORMAT_RAR_V5) return true;
    const std::string filter = format ? "" : CompressionOf(path);
    if (format)
        *what = phrase + ", not RAR";
    else if (!filter.empty())
        *what = filter + "-compressed data, not a RAR archive";
    else
        *what = "not a RAR archive" + (said.empty() ? std::string() : " (" + said + ")");
    return false;
}

}  // namespace

std::string RarEntryRefusal(const RarEntryInfo& entry) {
    std::string path = Normalized(entry.path);
    if (path.empty()) return "no name stored";
    if (path.front() == '/') return "an absolute path";
    if (HasDotDotComponent(path)) return "a \"..\" in its path";
    // A drive ("C:x", "C:/x") or an NTFS stream ("a:b"): the same archive is read on
    // Windows, where either would write outside the tree or somewhere unseen.
    if (path.find(':') != std::string::npos) return "a \":\" in its path";
    if (entry.link) return "a link";
    if (entry.encrypted) return "encrypted, it needs a password";
    if (!(entry.regularFile || entry.directory)) return "not a regular file or a directory";
    if (entry.size < 0 || entry.size > kRarMaxEntrySize)
        return "larger than " + std::to_string(kRarMaxEntrySize >> 20) + " MB";
    return "";
}

bool RarEntryIsSafe(const RarEntryInfo& entry) { return RarEntryRefusal(entry).empty(); }

bool RarBlockFits(int64_t offset, size_t size, int64_t declaredSize) {
    // The end, offset + size, is compared as one, without overflow.
    int64_t limit = declaredSize >= 0 && declaredSize < kRarMaxEntrySize ? declaredSize : kRarMaxEntrySize;
    if (offset < 0 || offset > limit) return false;
    return size <= static_cast<uint64_t>(limit - offset);
}

RarArchive* RarOpenArchive(RarOpenArchiveData* data) {
    Utf8Names utf8Names;
    data->openResult = kRarOpenFailed;
    data->openReason.clear();
    if (!data->arcName || data->openMode != kRarOpenExtract) return nullptr;
    if (!PlatformFileExists(data->arcName)) {
        data->openResult = kRarNoArchive;
        return nullptr;
    }
    RarHeaders headers = RarReadHeaders(data->arcName);
    if (headers.version == 0 && !IsRarAfterAll(data->arcName, &data->openReason)) return nullptr;
    if (headers.encryptedHeaders) {
        data->openReason = "a RAR archive with encrypted headers: a password is needed to list it";
        return nullptr;
    }
    RarVolumeSet set = RarFindVolumes(data->arcName, headers);
    const bool padEnd = headers.version == 5 && set.volumes.size() > 1;

    RarArchive* archive = new RarArchive;
    archive->headers = std::move(headers);
    archive->missingVolume = set.missing;
    archive->files = std::move(set.files);
    archive->reader = archive_read_new();
    archive_read_support_format_rar(archive->reader);
    archive_read_support_format_rar5(archive->reader);
    archive->stream = RarOpenStream(archive->reader, set.volumes, padEnd, &data->openReason);
    if (!archive->stream) {
        archive_read_free(archive->reader);
        delete archive;
        return nullptr;
    }
    archive->disk = archive_write_disk_new();
    archive_write_disk_set_options(archive->disk, kDiskFlags);
    data->openResult = kRarSuccess;
    return archive;
}

int RarReadHeader(RarArchive* archive, RarHeaderData* header) {
    Utf8Names utf8Names;
    archive->entry = nullptr;
    archive->reason.clear();
    int r = archive_read_next_header(archive->reader, &archive->entry);
    if (r == ARCHIVE_EOF) return kRarEndArchive;
    if (r < ARCHIVE_WARN) {
        archive->entry = nullptr;
        const char* said = archive_error_string(archive->reader);
        return Failed(archive, kRarBadData, said ? said : "");
    }
    ++archive->entriesRead;
    std::string name = Normalized(EntryName(archive->entry));
    // An entry libarchive gives no name (a RAR file continued by an entry of the same
    // name, say) is named by its position, so the refusal still says which one.
    if (name.empty()) name = "#" + std::to_string(archive->entriesRead) + " (no name)";
    std::strncpy(header->fileName, name.c_str(), sizeof header->fileName - 1);
    header->fileName[sizeof header->fileName - 1] = '\0';
    return kRarSuccess;
}

int RarProcessFile(RarArchive* archive, int operation) {
    Utf8Names utf8Names;
    if (!archive->entry) return kRarBadData;
    if (operation == kRarSkip) return archive_read_data_skip(archive->reader) == ARCHIVE_OK ? kRarSuccess : kRarBadData;
    if (operation != kRarExtract) return kRarBadData;
    return Extract(archive);
}

const char* RarFailureReason(const RarArchive* archive) { return archive->reason.c_str(); }

const char* RarMissingVolume(const RarArchive* archive) { return archive->missingVolume.c_str(); }

void RarCloseArchive(RarArchive* archive) {
    Utf8Names utf8Names;
    if (!archive) return;
    archive_write_free(archive->disk);
    archive_read_free(archive->reader);
    delete archive;
}

}  // namespace driftmark
