// Data archive extraction: unpacks the data archive ("./driftmark.dat" unless another
// is set) into the current directory, recreating the ./data tree that every loader
// reads by relative path.
#pragma once

#include <string>
#include <vector>

namespace driftmark {

// Extracts every entry in archive order, logging "Unpacked: NAME OK" for each. A
// missing archive is skipped silently (the tree on disk is used); an entry that cannot
// or may not be extracted is fatal ("Cant unpack NAME! (why)"), and so is an archive
// that is there but cannot be read ("Cant unpack ./driftmark.dat! (a ZIP archive, not
// RAR)") or lacks a volume. Called once, by the first loading stage; takes over an
// extraction started early.
void ExtractArchive();

// Starts the extraction on a worker thread, so the disk work overlaps the window's
// creation; ExtractArchive waits for it, then logs and reports as it always does.
void StartArchiveExtraction();

// The archive read when none is set: the one in the current directory.
extern const char* const kDataArchive;

// Reads `path` instead (loading/data_location chooses it). Call before extracting.
void SetDataArchive(const std::string& path);

// The names of the archive's entries in archive order, '/' between folders ("data/music/
// tune2.ogg"), read from their headers without extracting anything; empty when it is
// missing or no archive. Which show an archive holds is told by them.
std::vector<std::string> ArchiveEntryNames(const std::string& path);

}  // namespace driftmark
