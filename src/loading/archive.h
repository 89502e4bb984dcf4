// Data archive extraction: unpacks "./driftmark.dat" into the current directory,
// recreating the ./data tree that every loader reads by relative path.
#pragma once

// Extracts every entry in archive order, logging "Unpacked: NAME OK" for each. A
// missing or unreadable archive is skipped silently (the tree on disk is used); an
// entry that cannot or may not be extracted is fatal ("Cant unpack NAME!"). Called
// once, by the first loading stage.
void ExtractArchive();

// The archive the program reads.
extern const char* const kDataArchive;
