// Data archive extraction: open, then header/extract per entry, then close. A header
// that cannot be read ends the loop as the end of the archive would, unless it is the
// first: then the archive is unreadable. A missing archive is skipped; one that is there
// but unreadable, or that a missing volume cuts short, is fatal with the reason. The
// unpacking may run early on a worker thread; what it found is logged (or is fatal)
// only when the first loading stage asks for it, so the log reads as if it ran there.
#include "loading/archive.h"

#include "core/log.h"
#include "platform/rar.h"
#include "platform/thread.h"

#include <future>
#include <string>
#include <vector>

namespace driftmark {

const char* const kDataArchive = "./driftmark.dat";

namespace {

struct Unpacking {
    std::vector<std::string> unpacked;  // in archive order
    bool failed = false;
    std::string failedName;  // the entry that ended it, when failed
    std::string reason;      // why, when anything says: the disk, the reader, a rule
};

// The archive's state, one record: which file it is, and the extraction started early.
struct ArchiveState {
    std::string path = kDataArchive;
    std::future<Unpacking> early;
};
ArchiveState archiveState;

Unpacking Failure(Unpacking result, const std::string& name, const std::string& reason) {
    result.failed = true;
    result.failedName = name;
    result.reason = reason;
    return result;
}

// Nothing is logged here: this may run beside the GL thread.
Unpacking Unpack() {
    Unpacking result;
    const std::string& path = archiveState.path;
    RarOpenArchiveData open;
    open.arcName = path.c_str();
    open.openMode = kRarOpenExtract;
    RarArchive* archive = RarOpenArchive(&open);
    if (open.openResult == kRarNoArchive) return result;
    if (open.openResult != kRarSuccess) return Failure(result, path, open.openReason);

    RarHeaderData header;
    int read;
    while ((read = RarReadHeader(archive, &header)) == kRarSuccess) {
        if (RarProcessFile(archive, kRarExtract) != kRarSuccess) {
            result = Failure(result, header.fileName, RarFailureReason(archive));
            break;
        }
        result.unpacked.emplace_back(header.fileName);
    }
    if (!result.failed && read == kRarBadData && result.unpacked.empty())
        result = Failure(result, path, RarFailureReason(archive));
    else if (!result.failed && *RarMissingVolume(archive))
        result = Failure(result, path, std::string("its next volume ") + RarMissingVolume(archive) + " is missing");
    // Closed before anything is reported: a fatal handler that returns control (tests,
    // fuzzing) must not be left holding the archive and its descriptor.
    RarCloseArchive(archive);
    return result;
}

void Report(const Unpacking& result) {
    for (const std::string& name : result.unpacked) LogText("Unpacked: %s OK\n", name.c_str());
    if (!result.failed) return;
    // The entry's line as it always stood, then why, on the same line.
    std::string entry = result.failedName + "!";
    if (!result.reason.empty()) entry += " (" + result.reason + ")";
    FatalError("Cant unpack %s\n", entry.c_str());
}

}  // namespace

void SetDataArchive(const std::string& path) { archiveState.path = path; }

std::vector<std::string> ArchiveEntryNames(const std::string& path) {
    std::vector<std::string> names;
    RarOpenArchiveData open;
    open.arcName = path.c_str();
    open.openMode = kRarOpenExtract;
    RarArchive* archive = RarOpenArchive(&open);
    if (open.openResult != kRarSuccess) return names;
    RarHeaderData header;
    while (names.size() < size_t(kRarMaxEntries) && RarReadHeader(archive, &header) == kRarSuccess) {
        std::string name = header.fileName;
        for (char& c : name)
            if (c == '\\') c = '/';
        names.push_back(name);
        if (RarProcessFile(archive, kRarSkip) != kRarSuccess) break;
    }
    RarCloseArchive(archive);
    return names;
}

void StartArchiveExtraction() {
    if (!archiveState.early.valid()) archiveState.early = PlatformStartTask("dm-unpack", Unpack);
}

void ExtractArchive() {
    Report(archiveState.early.valid() ? archiveState.early.get() : Unpack());
}

}  // namespace driftmark
