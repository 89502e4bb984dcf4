// Opening an Ogg Vorbis file for decoding, with the one check libvorbisfile leaves out.
//
// libvorbis builds a link's decoder (its codebooks) the first time it decodes or seeks.
// When that fails (a codebook whose code lengths make no valid code), libvorbis 1.3.7
// keeps the half-built codebooks, and the next decode or seek divides by zero with
// them. So every link's decoder is built once here, at open, and a file where that
// fails is refused with one line on stderr naming it; nothing ever decodes from it.
#pragma once

#include <vorbis/vorbisfile.h>

namespace driftmark {

// ov_fopen plus the decoder check; false (and `file` cleared) when the file is
// missing, is not Ogg Vorbis or cannot be decoded.
bool OpenVorbisFile(const char* path, OggVorbis_File* file);

}  // namespace driftmark
