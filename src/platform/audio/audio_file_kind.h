// What a music file is, when it is not Ogg Vorbis: a look at its first bytes, so that
// a refused file says why ("tune2.ogg is Ogg Opus, not Vorbis") instead of only
// "cannot find". An Ogg file is named by the magic of its first packet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace driftmark {

// The sentence for `path` given its first bytes ("PATH is MP3, not Ogg Vorbis",
// "PATH is empty", ...).
std::string DescribeNotVorbis(const std::string& path, const std::vector<uint8_t>& head);

// The same for the file at `path`, named `name` in the sentence; empty when it cannot
// be read at all (a missing file: the caller's own error says so).
std::string DescribeNotVorbisFile(const char* path, const std::string& name);

}  // namespace driftmark
