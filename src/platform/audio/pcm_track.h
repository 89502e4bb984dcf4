// An Ogg Vorbis file read as 16-bit PCM at any position: the capture builds its audio
// track from it. (Playback streams through sound.h instead.)
//
// The track has one format: the file's, when every link of a chained file shares it;
// otherwise the highest rate and the most channels of its links, each link converted
// to that from its own format and lasting as long as it plays.
//
// Positions and counts are in sample frames (one sample per channel) of the track's
// format. Reading past the end of the track gives silence, so a caller can ask for any
// stretch of time.
#pragma once

#include <cstdint>

namespace driftmark {

struct PcmTrack;

// Null when the file is missing or is not Ogg Vorbis with 1 to 8 channels at 8 kHz
// to 384 kHz that decodes (vorbis_file.h).
PcmTrack* PcmOpen(const char* path);
void PcmClose(PcmTrack* track);

int PcmRate(const PcmTrack* track);
int PcmChannels(const PcmTrack* track);
int64_t PcmLength(const PcmTrack* track);

// Fills out with `frames` interleaved frames starting at `position` (>= 0).
void PcmRead(PcmTrack* track, int64_t position, int16_t* out, int frames);

}  // namespace driftmark
