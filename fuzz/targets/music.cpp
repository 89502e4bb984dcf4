// The music: an Ogg Vorbis file read as PCM the way the capture reads it, from the
// start, across a jump back and past its end. libvorbisfile opens by path, so the bytes
// sit in an anonymous memory file named through /proc (in the Windows replay, which has
// no such files, a temporary file removed after). Every Ogg page carries a CRC
// that libogg checks before anything else, so each page found gets its CRC made right
// first: otherwise nearly every mutation would stop at the page check.
#include "fuzz_support.h"
#include "targets.h"

#include "platform/audio/pcm_track.h"

#ifdef _WIN32
#include <cstdio>
#include <filesystem>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace driftmark;

namespace {

// Ogg's CRC: polynomial 0x04c11db7, not reflected, starting at 0.
uint32_t OggCrc(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint32_t(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// A page: "OggS", 22 header bytes with the CRC at 22, the segment count at 26, the
// segment table, then the body the table adds up to.
void FixPageCrcs(std::vector<uint8_t>& bytes) {
    constexpr size_t kHeader = 27;
    for (size_t at = 0; at + kHeader <= bytes.size();) {
        if (std::memcmp(&bytes[at], "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = bytes[at + 26];
        if (at + kHeader + segments > bytes.size()) return;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += bytes[at + kHeader + i];
        const size_t pageSize = kHeader + segments + body;
        if (at + pageSize > bytes.size()) return;
        std::memset(&bytes[at + 22], 0, 4);
        const uint32_t crc = OggCrc(&bytes[at], pageSize);
        for (int i = 0; i < 4; ++i) bytes[at + 22 + i] = uint8_t(crc >> (8 * i));
        at += pageSize;
    }
}

// The bytes as a file to open by name, for as long as this lives.
class InputFile {
public:
    explicit InputFile(const std::vector<uint8_t>& bytes) {
#ifdef _WIN32
        static int made = 0;
        path_ = (std::filesystem::temp_directory_path() / ("fuzz-music-" + std::to_string(++made) + ".ogg")).string();
        FILE* file = std::fopen(path_.c_str(), "wb");
        FuzzCheck(file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fclose(file) == 0,
                  "temporary file written");
#else
        fd_ = memfd_create("fuzz-music", MFD_CLOEXEC);
        FuzzCheck(fd_ >= 0, "memory file created");
        FuzzCheck(write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "memory file written");
        path_ = "/proc/self/fd/" + std::to_string(fd_);
#endif
    }
    ~InputFile() {
#ifdef _WIN32
        std::remove(path_.c_str());
#else
        close(fd_);
#endif
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
#ifndef _WIN32
    int fd_ = -1;
#endif
};

}  // namespace

int FuzzMusic(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    FixPageCrcs(bytes);
    InputFile file(bytes);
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
