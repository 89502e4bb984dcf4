// Chained Ogg Vorbis files whose links change rate and channels: the device stream's
// decoder and the capture's PCM track each play every link at its own speed, for its
// own length, at its place in time, also after a jump into it.
#include <gtest/gtest.h>

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "music/music.h"
#include "platform/audio/pcm_track.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/stream_decoder.h"
#include "support/test_support.h"

using namespace driftmark;

namespace {

// One link: a tone in each channel (a stereo link's right channel an octave and a
// fifth away from its left, so a swap or a mix would show).
struct Tone {
    int rate;
    int channels;
    double left;   // Hz
    double right;  // Hz, stereo only
    double seconds;
};

// 44.1 kHz stereo, then 48 kHz stereo, then 11.025 kHz mono: 4.6 s in all.
const Tone kChain[] = {
    {44100, 2, 500, 750, 1.0},
    {48000, 2, 1000, 1500, 2.0},
    {11025, 1, 250, 250, 1.6},
};
constexpr double kChainSeconds = 4.6;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The link encoded alone, then every page given the link's own serial number (a chain
// is links of distinct serials, one after the other).
std::vector<uint8_t> EncodeLink(const Tone& tone, int serial) {
    std::vector<float> samples;
    const int frames = static_cast<int>(std::lround(tone.seconds * tone.rate));
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < tone.channels; ++c) {
            const double hz = c == 0 ? tone.left : tone.right;
            samples.push_back(0.4f * static_cast<float>(std::sin(2 * M_PI * hz * i / tone.rate)));
        }
    }
    const std::string path = "link.ogg";
    if (!music::WriteOggVorbis(path, samples, tone.rate, tone.channels)) return {};
    const std::vector<uint8_t> encoded = Bytes(ReadFile(path));
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(encoded.size()));
    std::copy(encoded.begin(), encoded.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(encoded.size()));
    std::vector<uint8_t> out;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        for (int b = 0; b < 4; ++b) page.header[14 + b] = static_cast<unsigned char>(serial >> (8 * b));
        ogg_page_checksum_set(&page);
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_sync_clear(&sync);
    return out;
}

bool WriteChain(const std::string& path) {
    std::string bytes;
    int serial = 0x1000;
    for (const Tone& tone : kChain) {
        const std::vector<uint8_t> link = EncodeLink(tone, serial++);
        if (link.empty()) return false;
        bytes.append(link.begin(), link.end());
    }
    WriteFile(path, bytes);
    return true;
}

// Interleaved 16-bit stereo at `rate`, as both paths give it here.
struct Audio {
    int rate = 0;
    std::vector<int16_t> samples;
    int64_t Frames() const { return static_cast<int64_t>(samples.size() / 2); }
};

// Frequency of one channel over [from, to) seconds, from its upward zero crossings
// (the first to the last, so the window's edges do not count).
double Pitch(const Audio& audio, int channel, double from, double to) {
    const int64_t first = static_cast<int64_t>(from * audio.rate);
    const int64_t last = std::min(static_cast<int64_t>(to * audio.rate), audio.Frames());
    int64_t firstCrossing = -1, lastCrossing = -1, crossings = 0;
    for (int64_t i = first + 1; i < last; ++i) {
        if (audio.samples[2 * (i - 1) + channel] < 0 && audio.samples[2 * i + channel] >= 0) {
            if (firstCrossing < 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return static_cast<double>(crossings - 1) * audio.rate / static_cast<double>(lastCrossing - firstCrossing);
}

// Each link's tone, heard from just after its start to just before its end.
void ExpectTonesInPlace(const Audio& audio, double startSeconds = 0, double endSeconds = kChainSeconds) {
    double start = 0;
    for (const Tone& tone : kChain) {
        const double end = start + tone.seconds;
        const double from = std::max(start, startSeconds) + 0.03;
        const double to = std::min(end, endSeconds) - 0.03;
        if (from < to) {
            SCOPED_TRACE(std::to_string(tone.rate) + " Hz link at " + std::to_string(from) + " s");
            EXPECT_NEAR(Pitch(audio, 0, from - startSeconds, to - startSeconds), tone.left, tone.left * 0.01);
            const double right = tone.channels == 2 ? tone.right : tone.left;
            EXPECT_NEAR(Pitch(audio, 1, from - startSeconds, to - startSeconds), right, right * 0.01);
        }
        start = end;
    }
}

SDL_AudioSpec DeviceSpec() { return DeviceFormat(44100, 1024); }

// Everything the device stream would play, taken from the ring as the callback takes it.
Audio PlayAll(StreamDecoder* decoder) {
    Audio audio{44100, {}};
    std::vector<int16_t> buffer(1024 * 2);
    for (;;) {
        const size_t got = decoder->ring->Read(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size() * sizeof(int16_t));
        audio.samples.insert(audio.samples.end(), buffer.begin(), buffer.begin() + got / sizeof(int16_t));
        if (!DecoderStep(decoder) && got == 0) return audio;
    }
}

class MusicChain : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteChain("chain.ogg")); }
    ScopedWorkDir dir;
};

TEST_F(MusicChain, DeviceStreamPlaysEachLinkAtItsOwnRateAndChannels) {
    StreamDecoder decoder;
    ASSERT_TRUE(DecoderOpenFile(&decoder, "chain.ogg"));
    ASSERT_TRUE(DecoderPrepare(&decoder, DeviceSpec()));
    std::lock_guard<std::mutex> lock(decoder.mutex);
    const Audio all = PlayAll(&decoder);
    EXPECT_EQ(all.Frames(), std::llround(kChainSeconds * 44100)) << "the whole chain, nothing lost or added";
    ExpectTonesInPlace(all);

    // Seeks by time land in the link playing then, each from a fresh converter.
    for (double seconds : {1.5, 3.5, 0.2, 4.2, 1.1}) {
        SCOPED_TRACE("seek to " + std::to_string(seconds) + " s");
        std::vector<uint8_t> first;
        ASSERT_TRUE(DecoderSeek(&decoder, static_cast<int>(seconds * 1000), &first));
        Audio heard{44100, std::vector<int16_t>(first.size() / sizeof(int16_t))};
        std::memcpy(heard.samples.data(), first.data(), first.size());
        EXPECT_GE(heard.Frames(), 0.25 * 44100);
        ExpectTonesInPlace(heard, seconds, seconds + 0.2);
    }
    DecoderClose(&decoder);
}

TEST_F(MusicChain, PcmTrackLaysEachLinkOutAtItsOwnLength) {
    PcmTrack* track = PcmOpen("chain.ogg");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(PcmRate(track), 48000) << "the highest rate among the links";
    EXPECT_EQ(PcmChannels(track), 2);
    EXPECT_EQ(PcmLength(track), std::llround(kChainSeconds * 48000));

    // As the capture reads it: a video frame's worth at a time, and on past the end.
    Audio all{48000, {}};
    constexpr int kFrames = 800;
    std::vector<int16_t> buffer(kFrames * 2);
    for (int64_t at = 0; at < PcmLength(track) + kFrames; at += kFrames) {
        PcmRead(track, at, buffer.data(), kFrames);
        all.samples.insert(all.samples.end(), buffer.begin(), buffer.end());
    }
    ExpectTonesInPlace(all);
    for (int64_t i = PcmLength(track) * 2; i < static_cast<int64_t>(all.samples.size()); ++i)
        ASSERT_EQ(all.samples[i], 0) << "silence after the end";

    // Jumps (a rewind row, --from) land at the same time of the music.
    for (double seconds : {3.5, 1.5, 0.2, 4.2, 1.1}) {
        SCOPED_TRACE("jump to " + std::to_string(seconds) + " s");
        Audio heard{48000, std::vector<int16_t>(static_cast<size_t>(0.2 * 48000) * 2)};
        PcmRead(track, static_cast<int64_t>(seconds * 48000), heard.samples.data(), static_cast<int>(0.2 * 48000));
        ExpectTonesInPlace(heard, seconds, seconds + 0.2);
        // The same samples as reading on gives, to within half a frame's change of
        // the highest tone (the converter starts afresh at a jump).
        const size_t from = static_cast<size_t>(seconds * 48000) * 2;
        for (size_t i = 0; i < heard.samples.size(); i += 7)
            ASSERT_NEAR(heard.samples[i], all.samples[from + i], 1300) << "sample " << i;
    }
    PcmClose(track);
}

// A track of one format (the show's own) is read as libvorbisfile decodes it, sample
// for sample, from the start and after a jump: no converter runs in between.
TEST_F(MusicChain, OneFormatReadsExactlyAsDecoded) {
    const std::vector<uint8_t> link = EncodeLink(kChain[0], 5);
    WriteFile("one.ogg", std::string(link.begin(), link.end()));
    OggVorbis_File file;
    ASSERT_EQ(ov_fopen("one.ogg", &file), 0);
    std::vector<int16_t> decoded;
    char chunk[4096];
    int section = 0;
    long n;
    while ((n = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section)) > 0)
        decoded.insert(decoded.end(), reinterpret_cast<int16_t*>(chunk), reinterpret_cast<int16_t*>(chunk + n));
    ov_clear(&file);

    PcmTrack* track = PcmOpen("one.ogg");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(PcmRate(track), 44100);
    ASSERT_EQ(PcmLength(track) * 2, static_cast<int64_t>(decoded.size()));
    std::vector<int16_t> read(decoded.size());
    constexpr int kFrames = 735;
    for (int64_t at = 0; at < PcmLength(track); at += kFrames) {
        const int frames = static_cast<int>(std::min<int64_t>(kFrames, PcmLength(track) - at));
        PcmRead(track, at, read.data() + at * 2, frames);
    }
    EXPECT_TRUE(read == decoded);
    std::vector<int16_t> jumped(2000 * 2);
    PcmRead(track, 30000, jumped.data(), 2000);
    EXPECT_TRUE(std::equal(jumped.begin(), jumped.end(), decoded.begin() + 30000 * 2));
    PcmClose(track);
}

}  // namespace
