// Opening an Ogg Vorbis file: ov_fopen, then each link's format checked, its decoder
// built on a scratch state and its first audio page read, so that a failure happens
// here, once, and not half way into the show.
#include "platform/audio/vorbis_file.h"

#include "platform/audio/audio_file_kind.h"
#include "platform/file_system.h"

#include <cstdio>
#include <string>

namespace driftmark {

namespace {

constexpr int kMaxChannels = 8;     // what SDL's converter and the capture take
constexpr long kMinRate = 8000;     // the lowest rate audio is recorded at (telephony)
constexpr long kMaxRate = 384000;   // the highest rate sound hardware runs at

// The decoder set-up libvorbis would do on the first decode of a link. Once it has
// succeeded the codebooks stay built in the link's info, and later set-ups reuse them.
bool DecoderBuilds(vorbis_info* info) {
    vorbis_dsp_state scratch;
    if (vorbis_synthesis_init(&scratch, info) != 0) return false;
    vorbis_dsp_clear(&scratch);
    return true;
}

// A page the seek may fall back to: libogg takes it, a packet starts on it, and when
// it carries a granule position a packet ends on it too. The stream is reset as the
// seek resets it, so that the page's sequence number counts as a fresh start.
bool SeekCanStartAt(ogg_page* page) {
    if (ogg_page_continued(page)) return false;
    ogg_stream_state stream;
    if (ogg_stream_init(&stream, ogg_page_serialno(page)) != 0) return false;
    ogg_stream_reset_serialno(&stream, ogg_page_serialno(page));
    const bool taken = ogg_stream_pagein(&stream, page) == 0;
    const bool fits = taken && (ogg_page_granulepos(page) == -1 || ogg_stream_packetpeek(&stream, nullptr) == 1);
    ogg_stream_clear(&stream);
    return fits;
}

// Feeds the link's audio bytes to `sync` until a page of the link's stream comes out;
// false when the link has none.
bool FindFirstAudioPage(OggVorbis_File* file, long link, ogg_sync_state* sync, ogg_page* page) {
    const ov_callbacks& io = file->callbacks;
    if (io.seek_func(file->datasource, file->dataoffsets[link], SEEK_SET) != 0) return false;
    ogg_int64_t left = file->offsets[link + 1] - file->dataoffsets[link];
    constexpr long kChunk = 4096;
    while (left > 0) {
        const long want = left < kChunk ? static_cast<long>(left) : kChunk;
        char* buffer = ogg_sync_buffer(sync, want);
        const size_t got = buffer ? io.read_func(buffer, 1, static_cast<size_t>(want), file->datasource) : 0;
        if (got == 0 || ogg_sync_wrote(sync, static_cast<long>(got)) != 0) return false;
        left -= static_cast<ogg_int64_t>(got);
        int status;
        while ((status = ogg_sync_pageout(sync, page)) != 0)
            if (status == 1 && ogg_page_serialno(page) == file->serialnos[link]) return true;
    }
    return false;
}

// Whether a seek into the link ends. libvorbisfile 1.3.7's seek, when the page it
// lands on gives no packet, walks back to a page it can start from, but not past the
// link's first audio page: from that page it reads a packet it never got and, as
// the stack happens to lie, loops for ever. A valid stream's first audio page starts
// a packet, so this refuses only broken files. The page is read apart, through the
// file's own callbacks, and the file's position put back.
bool FirstAudioPageSeekable(OggVorbis_File* file, long link) {
    if (!file->seekable) return true;
    const long resume = file->callbacks.tell_func ? file->callbacks.tell_func(file->datasource) : -1;
    if (resume < 0) return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_page page;
    const bool fits = !FindFirstAudioPage(file, link, &sync, &page) || SeekCanStartAt(&page);
    ogg_sync_clear(&sync);
    return file->callbacks.seek_func(file->datasource, resume, SEEK_SET) == 0 && fits;
}

// libvorbisfile 1.3.7's open of a chain whose first link has all its audio on one page
// leaves the decoder past that link: the link would never play. A file not at its
// first frame after the open is put there; false when it cannot be.
bool AtItsStart(OggVorbis_File* file) { return ov_pcm_tell(file) == 0 || ov_raw_seek(file, 0) == 0; }

// Why the file cannot be played, or null. The header's rate is any 32-bit number.
const char* Fault(OggVorbis_File* file) {
    const long links = ov_streams(file);
    if (links < 1) return "it holds no stream";
    for (long link = 0; link < links; ++link) {
        vorbis_info* info = ov_info(file, static_cast<int>(link));
        if (!info) return "a stream has no header";
        if (info->channels < 1 || info->channels > kMaxChannels || info->rate < kMinRate || info->rate > kMaxRate)
            return "its format is out of range (1 to 8 channels, 8000 to 384000 Hz)";
        if (!DecoderBuilds(info)) return "its setup header describes no working decoder";
        if (!FirstAudioPageSeekable(file, link)) return "its first audio page is no valid start of the audio";
    }
    if (!AtItsStart(file)) return "it cannot be read from its start";
    return nullptr;
}

}  // namespace

bool OpenVorbisFile(const char* path, OggVorbis_File* file) {
    const std::string found = PlatformFindFileAnyCase(path);
    if (ov_fopen(found.c_str(), file) != 0) {
        const std::string why = DescribeNotVorbisFile(found.c_str(), path);
        if (!why.empty()) std::fprintf(stderr, "driftmark: %s\n", why.c_str());
        return false;
    }
    const char* fault = Fault(file);
    if (!fault) return true;
    std::fprintf(stderr, "driftmark: cannot decode %s: %s\n", path, fault);
    ov_clear(file);
    return false;
}

}  // namespace driftmark
