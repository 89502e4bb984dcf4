// Data archive extraction: open, then header/extract per entry, then close. A header
// that cannot be read ends the loop as the end of the archive would.
#include "loading/archive.h"

#include "core/log.h"
#include "platform/rar.h"

const char* const kDataArchive = "./driftmark.dat";

void ExtractArchive() {
    RarOpenArchiveData open;
    open.arcName = kDataArchive;
    open.openMode = kRarOpenExtract;
    RarArchive* archive = RarOpenArchive(&open);
    if (open.openResult != kRarSuccess) return;

    RarHeaderData header;
    while (RarReadHeader(archive, &header) == kRarSuccess) {
        if (RarProcessFile(archive, kRarExtract) != kRarSuccess) {
            // Closed first: a fatal handler that returns control (tests, fuzzing) must
            // not be left holding the archive and its descriptor.
            RarCloseArchive(archive);
            FatalError("Cant unpack %s!\n", header.fileName);
        }
        LogText("Unpacked: %s OK\n", header.fileName);
    }
    RarCloseArchive(archive);
}
