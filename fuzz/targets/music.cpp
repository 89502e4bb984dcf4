// The music: an Ogg Vorbis file read as PCM the way the capture reads it, from the
// start, across a jump back and past its end. libvorbisfile opens by path, so the bytes
// sit in an anonymous memory file named through /proc. Every Ogg page carries a CRC
// that libogg checks before anything else, so each page found gets its CRC made right
// first: otherwise nearly every mutation would stop at the page check.
#include "fuzz_support.h"
#include "targets.h"

#include "platform/audio/pcm_track.h"

#include <sys/mman.h>
#include <unistd.h>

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

}  // namespace

int FuzzMusic(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    FixPageCrcs(bytes);
    int fd = memfd_create("fuzz-music", MFD_CLOEXEC);
    FuzzCheck(fd >= 0, "memory file created");
    FuzzCheck(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "memory file written");
    PcmTrack* track = PcmOpen(("/proc/self/fd/" + std::to_string(fd)).c_str());
    close(fd);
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
