// Sniffing a music file: Ogg by its capture pattern and its first packet's magic,
// then the other audio files people name .ogg by mistake.
#include "platform/audio/audio_file_kind.h"

#include <cstdio>
#include <cstring>

namespace driftmark {

namespace {

constexpr size_t kHeadBytes = 512;        // an Ogg page header, its lacing and a magic
constexpr size_t kPageHeaderBytes = 27;   // before the lacing values

bool StartsWith(const std::vector<uint8_t>& bytes, size_t at, const char* magic, size_t length) {
    return bytes.size() >= at + length && std::memcmp(bytes.data() + at, magic, length) == 0;
}

// What the first packet of an Ogg file's first page is, as "Ogg Opus", or null.
const char* OggCodec(const std::vector<uint8_t>& head) {
    struct Magic {
        const char* bytes;
        size_t length;
        const char* name;
    };
    static const Magic kMagics[] = {
        {"\x01vorbis", 7, "Ogg Vorbis"}, {"OpusHead", 8, "Ogg Opus"},
        {"\x7f" "FLAC", 5, "Ogg FLAC"},  {"Speex   ", 8, "Ogg Speex"},
        {"\x80theora", 7, "Ogg Theora (video)"},
    };
    if (head.size() < kPageHeaderBytes) return nullptr;
    const size_t body = kPageHeaderBytes + head[26];
    for (const Magic& magic : kMagics)
        if (StartsWith(head, body, magic.bytes, magic.length)) return magic.name;
    return nullptr;
}

// An MPEG audio frame header: 11 sync bits, a version and a layer that exist.
bool MpegFrameSync(const std::vector<uint8_t>& head) {
    if (head.size() < 2 || head[0] != 0xFF || (head[1] & 0xE0) != 0xE0) return false;
    const int version = (head[1] >> 3) & 3;
    const int layer = (head[1] >> 1) & 3;
    return version != 1 && layer != 0;
}

}  // namespace

std::string DescribeNotVorbis(const std::string& path, const std::vector<uint8_t>& head) {
    if (head.empty()) return path + " is empty";
    if (StartsWith(head, 0, "OggS", 4)) {
        const char* codec = OggCodec(head);
        if (!codec) return path + " is an Ogg file without Vorbis audio";
        if (std::strcmp(codec, "Ogg Vorbis") == 0) return "cannot decode " + path + ": its Vorbis headers cannot be read";
        return path + " is " + codec + ", not Vorbis";
    }
    if (StartsWith(head, 0, "ID3", 3) || MpegFrameSync(head)) return path + " is MP3, not Ogg Vorbis";
    if (StartsWith(head, 0, "RIFF", 4) && StartsWith(head, 8, "WAVE", 4))
        return path + " is a RIFF WAVE file, not Ogg Vorbis";
    if (StartsWith(head, 0, "fLaC", 4)) return path + " is FLAC, not Ogg Vorbis";
    return path + " is not an Ogg file";
}

std::string DescribeNotVorbisFile(const char* path, const std::string& name) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return "";
    std::vector<uint8_t> head(kHeadBytes);
    head.resize(std::fread(head.data(), 1, head.size(), file));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? "" : DescribeNotVorbis(name, head);
}

}  // namespace driftmark
