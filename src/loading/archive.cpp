// Data archive extraction: open, then header/extract per entry, then close. A header
// that cannot be read ends the loop as the end of the archive would. The unpacking may
// run early on a worker thread; what it found is logged (or is fatal) only when the
// first loading stage asks for it, so the log reads as if it ran there.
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
    std::string reason;      // why it could not be written, when the disk said so
};

// The archive's state, one record: which file it is, and the extraction started early.
struct ArchiveState {
    std::string path = kDataArchive;
    std::future<Unpacking> early;
};
ArchiveState archiveState;

// Nothing is logged here: this may run beside the GL thread.
Unpacking Unpack() {
    Unpacking result;
    RarOpenArchiveData open;
    open.arcName = archiveState.path.c_str();
    open.openMode = kRarOpenExtract;
    RarArchive* archive = RarOpenArchive(&open);
    if (open.openResult != kRarSuccess) return result;

    RarHeaderData header;
    while (RarReadHeader(archive, &header) == kRarSuccess) {
        if (RarProcessFile(archive, kRarExtract) != kRarSuccess) {
            result.failed = true;
            result.failedName = header.fileName;
            result.reason = RarWriteError(archive);
            break;
        }
        result.unpacked.emplace_back(header.fileName);
    }
    // Closed before anything is reported: a fatal handler that returns control (tests,
    // fuzzing) must not be left holding the archive and its descriptor.
    RarCloseArchive(archive);
    return result;
}

void Report(const Unpacking& result) {
    for (const std::string& name : result.unpacked) LogText("Unpacked: %s OK\n", name.c_str());
    if (!result.failed) return;
    // The entry's line as it always stood, then what the disk said, on the same line.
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
