// The music: an Ogg Vorbis file read as PCM the way the capture reads it, from the
// start, across a jump back and past its end (targets/ogg_input.h says how the bytes
// become a file).
#include "fuzz_support.h"
#include "targets.h"
#include "targets/ogg_input.h"

#include "platform/audio/pcm_track.h"

#include <cstdint>
#include <vector>

using namespace driftmark;

int FuzzMusic(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    fuzzogg::FixPageCrcs(bytes);
    fuzzogg::InputFile file(bytes);
    PcmTrack* track = PcmOpen(file.path().c_str());
    if (!track) return 0;
    const int channels = PcmChannels(track);
    FuzzCheck(channels >= 1 && channels <= 8 && PcmRate(track) > 0 && PcmLength(track) >= 0, "track format");
    constexpr int kFrames = 4096;
    std::vector<int16_t> out(static_cast<size_t>(kFrames) * channels);
    const int64_t length = PcmLength(track);
    for (int64_t position : {int64_t(0), int64_t(kFrames), length / 2, int64_t(1), length - 1, length + 5})
        PcmRead(track, position, out.data(), kFrames);
    PcmClose(track);
    return 0;
}
