// PCM reading over libvorbisfile: sequential reads, a seek only when the caller jumps.
//
// Each link has a fixed place in the track: it starts where the one before ends and
// lasts its length at the track's rate. What the converter makes of a link is cut or
// padded (with a frame or two of silence) to that length, so a position always means
// the same time in the music, however the track was reached.
#include "platform/audio/pcm_track.h"

#include "platform/audio/link_converter.h"
#include "platform/audio/vorbis_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace driftmark {

namespace {

constexpr int kDecodeChunk = 4096;               // bytes per ov_read
constexpr int64_t kMaxFrames = int64_t(1) << 56;  // far beyond any music, far from overflow

struct Link {
    int64_t sourceStart = 0;  // its first frame in libvorbisfile's count over the file
    int64_t sourceLength = 0; // its frames at its own rate
    int rate = 0;
    int channels = 0;
    int64_t start = 0;   // its first frame in the track
    int64_t length = 0;  // its frames in the track
};

}  // namespace

struct PcmTrack {
    OggVorbis_File file;
    int rate = 0;
    int channels = 0;
    int64_t length = 0;
    std::vector<Link> links;
    std::unique_ptr<LinkConverter> converter;

    int64_t position = 0;     // track frame the decoder stands at; -1: lost, seek next time
    size_t link = 0;          // the link that frame lies in
    int64_t linkDone = 0;     // frames of that link given out (or skipped by a seek)
    bool linkEnded = false;   // all of the link's audio is in the converter
    std::vector<char> held;   // a chunk of a later link, read while ending this one
    int heldSection = -1;
};

namespace {

// The track's format: the links' own when they share one, else the highest rate and
// the most channels among them.
void ChooseFormat(PcmTrack* track) {
    track->rate = 0;
    track->channels = 0;
    for (const Link& link : track->links) {
        track->rate = std::max(track->rate, link.rate);
        track->channels = std::max(track->channels, link.channels);
    }
}

// Reads every link's format and length and lays the links out on the track; false
// when libvorbisfile cannot tell a link's length.
bool LayOutLinks(PcmTrack* track) {
    int64_t source = 0;
    for (int i = 0; i < ov_streams(&track->file); ++i) {
        const vorbis_info* info = ov_info(&track->file, i);
        const ogg_int64_t frames = ov_pcm_total(&track->file, i);
        if (!info || frames < 0) return false;
        track->links.push_back({source, frames, static_cast<int>(info->rate), info->channels, 0, 0});
        source = std::min<int64_t>(source + std::min<int64_t>(frames, kMaxFrames), kMaxFrames);
    }
    if (track->links.empty()) return false;
    ChooseFormat(track);
    int64_t start = 0;
    for (Link& link : track->links) {
        const long double scaled = static_cast<long double>(link.sourceLength) * track->rate / link.rate;
        link.start = start;
        link.length = std::min<int64_t>(std::llround(std::min<long double>(scaled, kMaxFrames)), kMaxFrames - start);
        start += link.length;
    }
    track->length = start;
    return true;
}

// Starts giving out link `index` from its first frame (past the last link: the end).
void StartLink(PcmTrack* track, size_t index) {
    track->link = index;
    track->linkDone = 0;
    track->linkEnded = false;
    track->converter->Clear();
    if (index < track->links.size()) track->position = track->links[index].start;
}

// The link's audio is all read: what the converter holds back comes out now.
void EndLink(PcmTrack* track) {
    track->converter->Flush();
    track->linkEnded = true;
}

// Gives out up to `frames` frames of the current link: converted audio, or once the
// link has ended and its audio falls short of its length, the silence already in
// `out`. Moves on to the next link at the end of this one. Returns the frames given.
int TakeFrames(PcmTrack* track, int16_t* out, int frames) {
    const Link& link = track->links[track->link];
    const int want = static_cast<int>(std::min<int64_t>(frames, link.length - track->linkDone));
    const int frameBytes = track->converter->OutputFrameBytes();
    int got = want > 0 ? track->converter->Get(out, want * frameBytes) / frameBytes : 0;
    if (got == 0 && track->linkEnded) got = want;
    track->linkDone += got;
    track->position += got;
    if (track->linkDone >= link.length && track->linkEnded) StartLink(track, track->link + 1);
    return got;
}

// Puts one more chunk of the current link into the converter, or ends the link where
// the decoder has moved on to another; false on a decoding error.
bool DecodeMore(PcmTrack* track) {
    char chunk[kDecodeChunk];
    long n = 0;
    int section = track->heldSection;
    if (!track->held.empty()) {
        n = static_cast<long>(track->held.size());
        std::memcpy(chunk, track->held.data(), track->held.size());
        track->held.clear();
    } else {
        n = ov_read(&track->file, chunk, sizeof chunk, 0, 2, 1, &section);
        if (n == OV_HOLE) return true;
        if (n < 0) return false;
    }
    if (n == 0 || section != static_cast<int>(track->link)) {
        if (n > 0) {
            track->held.assign(chunk, chunk + n);
            track->heldSection = section;
        }
        EndLink(track);
        return true;
    }
    const Link& link = track->links[track->link];
    if (track->linkDone + track->converter->Available() / track->converter->OutputFrameBytes() >= link.length)
        return true;  // more than the link's length: the rest is dropped
    return track->converter->Put(chunk, static_cast<int>(n), link.rate, link.channels);
}

// Puts the decoder at track frame `position` (< length): in the link holding it, at
// the frame of the link's own rate at or before it. Returns the track frame that
// frame converts to, which the caller reads up to.
bool Seek(PcmTrack* track, int64_t position, int64_t* reached) {
    size_t index = 0;
    while (position >= track->links[index].start + track->links[index].length) ++index;
    const Link& link = track->links[index];
    const int64_t into = position - link.start;
    const auto source = static_cast<int64_t>(static_cast<long double>(into) * link.rate / track->rate);
    if (ov_pcm_seek(&track->file, link.sourceStart + source) != 0) return false;
    track->held.clear();
    StartLink(track, index);
    track->linkDone = std::min<int64_t>(
        into, std::llround(static_cast<long double>(source) * track->rate / link.rate));
    track->position = link.start + track->linkDone;
    *reached = track->position;
    return true;
}

// Gives out frames from the decoder's position into `out` until `frames` are given
// or the track ends; false on a decoding error.
bool Produce(PcmTrack* track, int16_t* out, int frames) {
    int done = 0;
    while (done < frames && track->link < track->links.size()) {
        const int taken = TakeFrames(track, out + static_cast<size_t>(done) * track->channels, frames - done);
        done += taken;
        if (taken == 0 && track->link < track->links.size() && !DecodeMore(track)) return false;
    }
    return true;
}

}  // namespace

PcmTrack* PcmOpen(const char* path) {
    auto* track = new PcmTrack;
    if (!OpenVorbisFile(path, &track->file)) {
        delete track;
        return nullptr;
    }
    if (!LayOutLinks(track)) {
        PcmClose(track);
        return nullptr;
    }
    track->converter = std::make_unique<LinkConverter>(AUDIO_S16LSB, AUDIO_S16LSB, track->channels, track->rate);
    for (const Link& link : track->links) {
        if (!track->converter->Accepts(link.rate, link.channels)) {
            PcmClose(track);
            return nullptr;
        }
    }
    StartLink(track, 0);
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
        // A seek lands up to a frame of the link's rate early: what lies before
        // `position` is decoded and dropped, so a jump gives what reading on would.
        int64_t reached = 0;
        if (!Seek(track, position, &reached)) {
            track->position = -1;
            return;
        }
        std::vector<int16_t> dropped(static_cast<size_t>(position - reached) * track->channels);
        if (!Produce(track, dropped.data(), static_cast<int>(position - reached))) {
            track->position = -1;
            return;
        }
    }
    if (!Produce(track, out, frames)) track->position = -1;  // lost our place: seek next time
}

}  // namespace driftmark
