// Data-archive reader over libarchive (RAR 4 and RAR 5 readers, disk writer with
// its secure flags on). The entry checks here come first; libarchive's own secure
// extraction is the second line behind them.
#include "platform/rar.h"

#include "platform/file_system.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace driftmark {

struct RarArchive {
    archive* reader = nullptr;
    archive* disk = nullptr;
    archive_entry* entry = nullptr;  // owned by reader; valid after a header read
    int entriesRead = 0;
    int64_t totalWritten = 0;  // data bytes of every entry so far
    std::string writeError;    // why the last entry could not be written; empty otherwise
};

namespace {

constexpr int kDiskFlags = ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS |
                           ARCHIVE_EXTRACT_SECURE_SYMLINKS;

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
    info.encrypted = archive_entry_is_encrypted(entry) != 0;
    info.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    return info;
}

// Copies the entry's data to disk. Each block must end within the entry's size limit
// (and within its declared size, when the header gives one), and the archive's total within its own limit.
int CopyData(RarArchive* archive, int64_t declaredSize) {
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int r = archive_read_data_block(archive->reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) return kRarSuccess;
        if (r != ARCHIVE_OK) return kRarBadData;
        if (!RarBlockFits(offset, size, declaredSize)) return kRarRefused;
        archive->totalWritten += static_cast<int64_t>(size);
        if (archive->totalWritten > kRarMaxTotalSize) return kRarRefused;
        if (archive_write_data_block(archive->disk, block, size, offset) != ARCHIVE_OK)
            return kRarCreateFailed;
    }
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
    if (error) archive->writeError = std::strerror(error);
    return kRarCreateFailed;
}

// Writes the entry's header and data under `diskPath`, then closes it.
int WriteEntry(RarArchive* archive, const std::string& diskPath, const RarEntryInfo& info) {
    archive_entry_set_pathname(archive->entry, diskPath.c_str());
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
    archive->writeError.clear();
    std::string path = Normalized(archive_entry_pathname(archive->entry));
    RarEntryInfo info = Describe(archive, path);
    if (archive->entriesRead > kRarMaxEntries || !RarEntryIsSafe(info)) return kRarRefused;

    // Fixed permissions: the data tree is plain readable data whatever the archive says.
    archive_entry_set_perm(archive->entry, info.directory ? 0755 : 0644);
    if (!info.regularFile) return WriteEntry(archive, path, info);
    const std::string partial = PartialPath(path);
    int result = WriteEntry(archive, partial, info);
    // Over the file a run before left (an older archive's, or one stopped half way).
    if (result == kRarSuccess && !PlatformReplaceFile(partial, path, &archive->writeError)) result = kRarCreateFailed;
    if (result != kRarSuccess) std::remove(partial.c_str());
    return result;
}

}  // namespace

bool RarEntryIsSafe(const RarEntryInfo& entry) {
    std::string path = Normalized(entry.path);
    if (path.empty() || path.front() == '/' || HasDotDotComponent(path)) return false;
    // A drive ("C:x", "C:/x") or an NTFS stream ("a:b"): the same archive is read on
    // Windows, where either would write outside the tree or somewhere unseen.
    if (path.find(':') != std::string::npos) return false;
    if (entry.link || entry.encrypted || !(entry.regularFile || entry.directory)) return false;
    return entry.size >= 0 && entry.size <= kRarMaxEntrySize;
}

bool RarBlockFits(int64_t offset, size_t size, int64_t declaredSize) {
    // The end, offset + size, is compared as one, without overflow.
    int64_t limit = declaredSize >= 0 && declaredSize < kRarMaxEntrySize ? declaredSize : kRarMaxEntrySize;
    if (offset < 0 || offset > limit) return false;
    return size <= static_cast<uint64_t>(limit - offset);
}

RarArchive* RarOpenArchive(RarOpenArchiveData* data) {
    data->openResult = kRarOpenFailed;
    if (!data->arcName || data->openMode != kRarOpenExtract) return nullptr;
    RarArchive* archive = new RarArchive;
    archive->reader = archive_read_new();
    archive_read_support_format_rar(archive->reader);
    archive_read_support_format_rar5(archive->reader);
    if (archive_read_open_filename(archive->reader, data->arcName, 64 * 1024) != ARCHIVE_OK) {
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
    archive->entry = nullptr;
    int r = archive_read_next_header(archive->reader, &archive->entry);
    if (r == ARCHIVE_EOF) return kRarEndArchive;
    if (r < ARCHIVE_WARN) return kRarBadData;
    ++archive->entriesRead;
    std::string name = Normalized(archive_entry_pathname(archive->entry));
    // An entry libarchive gives no name (a RAR file continued by an entry of the same
    // name, say) is named by its position, so the refusal still says which one.
    if (name.empty()) name = "#" + std::to_string(archive->entriesRead) + " (no name)";
    std::strncpy(header->fileName, name.c_str(), sizeof header->fileName - 1);
    header->fileName[sizeof header->fileName - 1] = '\0';
    return kRarSuccess;
}

int RarProcessFile(RarArchive* archive, int operation) {
    if (!archive->entry) return kRarBadData;
    if (operation == kRarSkip) return archive_read_data_skip(archive->reader) == ARCHIVE_OK ? kRarSuccess : kRarBadData;
    if (operation != kRarExtract) return kRarBadData;
    return Extract(archive);
}

const char* RarWriteError(const RarArchive* archive) { return archive->writeError.c_str(); }

void RarCloseArchive(RarArchive* archive) {
    if (!archive) return;
    archive_write_free(archive->disk);
    archive_read_free(archive->reader);
    delete archive;
}

}  // namespace driftmark
