// The archive's volumes as one stream for libarchive's reader.
//
// Read through callbacks of our own rather than libarchive's file opener, for two
// reasons: the files open under their UTF-8 names on every system (the opener takes
// the system's narrow code page on Windows), and a RAR 5 volume set gets room after its
// last volume. libarchive's RAR 5 reader (3.6 and 3.7) looks for the next volume's
// signature in 512-byte steps after every volume's end and takes the end of the data
// inside such a step for "no signature", then reads the next volume's signature as a
// header ("Header CRC error"): a last volume shorter than that step never reads. Zero
// bytes after the last volume, past its end-of-archive header, give the step its room
// and are never read as data.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct archive;

namespace driftmark {

struct RarStream;

// Opens `reader` on `volumes` in order; `padEnd` adds the room after the last one.
// Null when a volume cannot be opened or libarchive refuses the stream; `error` then
// says why. The stream lives until the reader is freed and then the stream.
std::unique_ptr<RarStream, void (*)(RarStream*)> RarOpenStream(archive* reader, const std::vector<std::string>& volumes,
                                                               bool padEnd, std::string* error);

}  // namespace driftmark
