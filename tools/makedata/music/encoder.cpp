// Ogg Vorbis writer: feeds interleaved float samples to libvorbisenc in blocks and
// streams the pages to a file. The serial number is fixed so the output is repeatable.
#include "music/music.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace music {
namespace {

constexpr int kBlockFrames = 4096;
constexpr int kStreamSerial = 0x64726d6b;

// `unique_ptr` skips the deleter for a null pointer, so a failed `fopen` is harmless here. The
// result of `fclose` is dropped, which is why the writer flushes and checks first.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The libvorbis state, cleared in reverse order of set-up whatever happens.
struct Encoder {
    // libvorbis keeps the address of `info` inside `dsp` and of `dsp` inside `block`, so a set-up
    // Encoder must not be copied or moved.
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Raised only after the matching init calls, so an early return never clears state that was
    // not set up.
    bool dspReady = false;
    bool streamReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

bool WritePage(FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, f) == size_t(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, f) == size_t(page.body_len);
}

bool WriteHeaders(Encoder& e, FILE* f) {
    ogg_packet id, comm, code;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comm, &code);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comm);
    ogg_stream_packetin(&e.stream, &code);
    ogg_page page;
    // Flush, not pageout, forces out part-filled pages, so the audio starts on a fresh page as
    // Vorbis requires.
    while (ogg_stream_flush(&e.stream, &page))
        if (!WritePage(f, page)) return false;
    return true;
}

// Pulls every finished block through the encoder and writes the pages it completes.
bool DrainBlocks(Encoder& e, FILE* f) {
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        // The null packet pointer hands the result to the bitrate manager, which returns it
        // through the flush loop below.
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
            ogg_stream_packetin(&e.stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&e.stream, &page))
                if (!WritePage(f, page)) return false;
        }
    }
    return true;
}

// Ends the stream as well, so call it once, after the headers. 10000 frames go in as 4096, 4096
// and 1808.
bool SubmitSamples(Encoder& e, FILE* f, const std::vector<float>& samples, int channels) {
    const size_t frames = samples.size() / size_t(channels);
    for (size_t start = 0; start < frames; start += kBlockFrames) {
        const int n = int(std::min<size_t>(kBlockFrames, frames - start));
        float** buffer = vorbis_analysis_buffer(&e.dsp, n);
        const float* src = samples.data() + start * size_t(channels);
        // libvorbis wants one array per channel: in stereo, frame 2 of channel 1 comes from
        // `src[5]`.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = src[i * channels + c];
        vorbis_analysis_wrote(&e.dsp, n);
        if (!DrainBlocks(e, f)) return false;
    }
    // Zero frames marks the end of the stream; without it the last blocks would stay inside the
    // encoder. Empty input skips the loop but still gets here.
    vorbis_analysis_wrote(&e.dsp, 0);
    return DrainBlocks(e, f);
}

}  // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples,
                    int sampleRate, int channels, float quality) {
    // `channels <= 0` is tested before the modulo, which would otherwise divide by zero.
    if (sampleRate <= 0 || channels <= 0 || channels > 8 || samples.size() % size_t(channels)) {
        std::fprintf(stderr, "MUSIC: [%s] bad sample layout\n", path.c_str());
        return false;
    }
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, channels, sampleRate, quality) != 0) {
        std::fprintf(stderr, "MUSIC: [%s] encoder refused the format\n", path.c_str());
        return false;
    }
    vorbis_comment_add_tag(&e.comment, "TITLE", "driftmark");
    vorbis_comment_add_tag(&e.comment, "ENCODER", "driftmark makedata");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dspReady = true;
    ogg_stream_init(&e.stream, kStreamSerial);
    e.streamReady = true;

    // Opened only once the encoder has accepted the format, so a refused format does not truncate
    // an existing file.
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        std::fprintf(stderr, "MUSIC: [%s] cannot open for writing\n", path.c_str());
        return false;
    }
    bool ok = WriteHeaders(e, f.get()) && SubmitSamples(e, f.get(), samples, channels);
    // The flush comes first in the expression so it runs even after a failure, and it catches
    // errors in data still buffered.
    ok = (std::fflush(f.get()) == 0) && ok;
    if (!ok) std::fprintf(stderr, "MUSIC: [%s] write failed\n", path.c_str());
    return ok;
}

bool MakeMusic(const std::string& oggPath, const Score& score) {
    const std::filesystem::path parent = std::filesystem::path(oggPath).parent_path();
    std::error_code ec;
    // A bare file name has an empty parent and needs no directory. An existing directory leaves
    // `ec` clear.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        std::fprintf(stderr, "MUSIC: [%s] cannot create directory\n", oggPath.c_str());
        return false;
    }
    return WriteOggVorbis(oggPath, RenderScore(kSampleRate, score), kSampleRate, kChannels,
                          kOggQuality);
}

}  // namespace music
