// Opening an Ogg Vorbis file: ov_fopen, then each link's decoder built on a scratch
// state, so that a failure happens here, once, and not half way into the show.
#include "platform/audio/vorbis_file.h"

#include <cstdio>

namespace driftmark {

namespace {

// The decoder set-up libvorbis would do on the first decode of each link. Once it has
// succeeded the codebooks stay built in the link's info, and later set-ups reuse them.
bool EveryLinkDecodes(OggVorbis_File* file) {
    const long links = ov_streams(file);
    for (long link = 0; link < links; ++link) {
        vorbis_info* info = ov_info(file, static_cast<int>(link));
        if (!info) return false;
        vorbis_dsp_state scratch;
        if (vorbis_synthesis_init(&scratch, info) != 0) return false;
        vorbis_dsp_clear(&scratch);
    }
    return links > 0;
}

}  // namespace

bool OpenVorbisFile(const char* path, OggVorbis_File* file) {
    if (ov_fopen(path, file) != 0) return false;
    if (EveryLinkDecodes(file)) return true;
    std::fprintf(stderr, "driftmark: cannot decode %s: its setup header describes no working decoder\n",
                 path);
    ov_clear(file);
    return false;
}

}  // namespace driftmark
