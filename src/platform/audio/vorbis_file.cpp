// Opening an Ogg Vorbis file: ov_fopen, then each link's format checked and its decoder
// built on a scratch state, so that a failure happens here, once, and not half way
// into the show.
#include "platform/audio/vorbis_file.h"

#include <cstdio>

namespace driftmark {

namespace {

constexpr int kMaxChannels = 8;     // what SDL's converter and the capture take
constexpr long kMaxRate = 384000;   // the highest rate sound hardware runs at

// The decoder set-up libvorbis would do on the first decode of a link. Once it has
// succeeded the codebooks stay built in the link's info, and later set-ups reuse them.
bool DecoderBuilds(vorbis_info* info) {
    vorbis_dsp_state scratch;
    if (vorbis_synthesis_init(&scratch, info) != 0) return false;
    vorbis_dsp_clear(&scratch);
    return true;
}

// Why the file cannot be played, or null. The header's rate is any 32-bit number.
const char* Fault(OggVorbis_File* file) {
    const long links = ov_streams(file);
    if (links < 1) return "it holds no stream";
    for (long link = 0; link < links; ++link) {
        vorbis_info* info = ov_info(file, static_cast<int>(link));
        if (!info) return "a stream has no header";
        if (info->channels < 1 || info->channels > kMaxChannels || info->rate < 1 || info->rate > kMaxRate)
            return "its format is out of range (1 to 8 channels, 1 to 384000 Hz)";
        if (!DecoderBuilds(info)) return "its setup header describes no working decoder";
    }
    return nullptr;
}

}  // namespace

bool OpenVorbisFile(const char* path, OggVorbis_File* file) {
    if (ov_fopen(path, file) != 0) return false;
    const char* fault = Fault(file);
    if (!fault) return true;
    std::fprintf(stderr, "driftmark: cannot decode %s: %s\n", path, fault);
    ov_clear(file);
    return false;
}

}  // namespace driftmark
