// Page CRCs and the memory file for the music targets.
#include "targets/ogg_input.h"

#include "fuzz_support.h"

#ifdef _WIN32
#include <cstdio>
#include <filesystem>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstring>

namespace fuzzogg {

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

}  // namespace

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

InputFile::InputFile(const std::vector<uint8_t>& bytes) {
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

InputFile::~InputFile() {
#ifdef _WIN32
    std::remove(path_.c_str());
#else
    close(fd_);
#endif
}

}  // namespace fuzzogg
