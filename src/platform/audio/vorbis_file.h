// Opening an Ogg Vorbis file for decoding, with the checks libvorbisfile leaves out.
//
// Every link must have 1 to 8 channels at 8 kHz to 384 kHz: the header's rate is any
// 32-bit number, and past 2^31 it would turn negative on its way to the converter.
// Below 8 kHz no audio is recorded, and the converter to the device's 44.1 kHz would
// turn each decoded chunk into megabytes at once (a gigabyte at 1 Hz).
//
// libvorbis builds a link's decoder (its codebooks) the first time it decodes or seeks.
// When that fails (a codebook whose code lengths make no valid code), libvorbis 1.3.7
// keeps the half-built codebooks, and the next decode or seek divides by zero with
// them. So every link's decoder is built once here, at open, and a file where that
// fails is refused; nothing ever decodes from it.
//
// libvorbisfile 1.3.7's seek loops for ever when it falls back to a link's first audio
// page and that page gives it no packet (libogg refuses the page, or no packet starts
// or ends on it). A valid stream's first audio page starts one, so a file whose first
// page does not is refused too. Each refusal is one line on stderr naming the file and
// why; a file that is no Ogg Vorbis at all says what it is (audio_file_kind.h).
#pragma once

#include <vorbis/vorbisfile.h>

namespace driftmark {

// ov_fopen plus the checks; false (and `file` cleared) when the file is missing, is
// not Ogg Vorbis, has a format out of range, cannot be decoded or cannot be sought in.
bool OpenVorbisFile(const char* path, OggVorbis_File* file);

}  // namespace driftmark
