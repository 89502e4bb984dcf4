// PCM reading over libvorbisfile: sequential reads, a seek only when the caller jumps.
#include "platform/audio/pcm_track.h"

#include "platform/audio/vorbis_file.h"

#include <algorithm>
#include <cstring>

namespace driftmark {

struct PcmTrack {
    OggVorbis_File file;
    int rate = 0;
    int channels = 0;
    int64_t length = 0;
    int64_t position = 0;   // where the decoder stands
};

namespace {

// Decodes up to `frames` frames at the decoder's position; fewer at the end of the
// track or on a decoding error (the rest stays as it is).
int DecodeFrames(PcmTrack* track, int16_t* out, int frames) {
    const int frameBytes = track->channels * 2;
    char* bytes = reinterpret_cast<char*>(out);
    int wanted = frames * frameBytes;
    int got = 0;
    while (got < wanted) {
        int section = 0;
        long n = ov_read(&track->file, bytes + got, wanted - got, 0, 2, 1, &section);
        if (n == OV_HOLE) continue;
        if (n <= 0) break;
        got += static_cast<int>(n);
    }
    return got / frameBytes;
}

}  // namespace

PcmTrack* PcmOpen(const char* path) {
    auto* track = new PcmTrack;
    if (!OpenVorbisFile(path, &track->file)) {
        delete track;
        return nullptr;
    }
    vorbis_info* info = ov_info(&track->file, -1);
    ogg_int64_t length = ov_pcm_total(&track->file, -1);
    if (!info || length < 0) {
        PcmClose(track);
        return nullptr;
    }
    track->rate = static_cast<int>(info->rate);
    track->channels = info->channels;
    track->length = length;
    return track;
}

void PcmClose(PcmTrack* track) {
    if (!track) return;
    ov_clear(&track->file);
    delete track;
}

int PcmRate(const PcmTrack* track) { return track->rate; }
int PcmChannels(const PcmTrack* track) { return track->channels; }
int64_t PcmLength(const PcmTrack* track) { return track->length; }

void PcmRead(PcmTrack* track, int64_t position, int16_t* out, int frames) {
    std::memset(out, 0, static_cast<size_t>(frames) * track->channels * sizeof(int16_t));
    if (position < 0 || position >= track->length || frames <= 0) return;
    if (position != track->position) {
        if (ov_pcm_seek(&track->file, position) != 0) return;
        track->position = position;
    }
    int available = static_cast<int>(std::min<int64_t>(frames, track->length - position));
    int decoded = DecodeFrames(track, out, available);
    track->position += decoded;
    if (decoded < available) track->position = -1;   // lost our place: seek next time
}

}  // namespace driftmark
