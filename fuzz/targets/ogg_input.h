// What the music targets share: an Ogg file's page CRCs made right, and its bytes as a
// file to open by name. Every Ogg page carries a CRC that libogg checks before anything
// else, so each page found gets its CRC made right first: otherwise nearly every
// mutation would stop at the page check. libvorbisfile opens by path, so the bytes sit
// in an anonymous memory file named through /proc (in the Windows replay, which has no
// such files, a temporary file removed after).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzzogg {

// Sets the CRC of every whole page found in `bytes`.
void FixPageCrcs(std::vector<uint8_t>& bytes);

// The bytes as a file to open by name, for as long as this lives.
class InputFile {
public:
    explicit InputFile(const std::vector<uint8_t>& bytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
#ifndef _WIN32
    int fd_ = -1;
#endif
};

}  // namespace fuzzogg
