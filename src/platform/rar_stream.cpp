// Volume files behind libarchive's multi-volume callbacks: one client per volume,
// opened when libarchive switches to it and closed when it leaves it.
#include "platform/rar_stream.h"

#include <archive.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace driftmark {

namespace {

namespace fs = std::filesystem;

// The read size and the length of each volume's buffer. kRoom has to stay at or below it, because
// ReadVolume writes the zero bytes into that same buffer.
constexpr size_t kBlock = 64 * 1024;
constexpr size_t kRoom = 1024;  // two of the reader's 512-byte signature steps

struct Volume {
    std::string path;
    bool padded = false;  // the room after it is still to come
    std::ifstream in;
    std::vector<char> buffer = std::vector<char>(kBlock);
};

// Closing and clearing first lets the same client be opened again from its first byte, and drops
// the fail state that close() sets on a stream that was not open.
int OpenVolume(archive* reader, void* data) {
    Volume* volume = static_cast<Volume*>(data);
    volume->in.close();
    volume->in.clear();
    volume->in.open(fs::u8path(volume->path), std::ios::binary);
    if (volume->in) return ARCHIVE_OK;
    archive_set_error(reader, ENOENT, "cannot open %s", volume->path.c_str());
    return ARCHIVE_FATAL;
}

la_ssize_t ReadVolume(archive* reader, void* data, const void** block) {
    Volume* volume = static_cast<Volume*>(data);
    *block = volume->buffer.data();
    if (!volume->in.is_open() && OpenVolume(reader, data) != ARCHIVE_OK) return -1;
    volume->in.read(volume->buffer.data(), static_cast<std::streamsize>(kBlock));
    la_ssize_t got = static_cast<la_ssize_t>(volume->in.gcount());
    // A short last block sets the stream's fail state but still counts, so the end shows only on
    // the next call, when nothing is got.
    if (got > 0) return got;
    if (volume->in.bad()) {
        archive_set_error(reader, EIO, "cannot read %s", volume->path.c_str());
        return -1;
    }
    if (!volume->padded) return 0;
    // Given once: the first read at the end returns 1024 zero bytes, the one after it returns 0,
    // which ends the volume.
    volume->padded = false;
    std::memset(volume->buffer.data(), 0, kRoom);
    return static_cast<la_ssize_t>(kRoom);
}

// Skips inside this volume only and returns how far it went: at byte 40 of 100, a request for 80
// moves 60. A result of 0 leaves libarchive to read instead.
la_int64_t SkipVolume(archive*, void* data, la_int64_t request) {
    Volume* volume = static_cast<Volume*>(data);
    const std::streamoff here = volume->in.tellg();
    volume->in.seekg(0, std::ios::end);
    const std::streamoff end = volume->in.tellg();
    if (here < 0 || end < here) return 0;
    const la_int64_t skip = std::min<la_int64_t>(request, end - here);
    volume->in.seekg(here + skip);
    return skip;
}

int CloseVolume(archive*, void* data) {
    static_cast<Volume*>(data)->in.close();
    return ARCHIVE_OK;
}

}  // namespace

struct RarStream {
    // Each Volume has its own heap block, so the raw pointers libarchive holds stay good if the
    // vector grows or moves.
    std::vector<std::unique_ptr<Volume>> volumes;
};

// `volumes` must not be empty, as front() and back() are used unchecked; RarFindVolumes puts at
// least the first volume in its list.
std::unique_ptr<RarStream, void (*)(RarStream*)> RarOpenStream(archive* reader, const std::vector<std::string>& volumes,
                                                               bool padEnd, std::string* error) {
    std::unique_ptr<RarStream, void (*)(RarStream*)> stream(new RarStream, [](RarStream* s) { delete s; });
    for (const std::string& path : volumes) {
        stream->volumes.push_back(std::make_unique<Volume>());
        stream->volumes.back()->path = path;
    }
    stream->volumes.back()->padded = padEnd;
    archive_read_set_open_callback(reader, OpenVolume);
    archive_read_set_read_callback(reader, ReadVolume);
    archive_read_set_skip_callback(reader, SkipVolume);
    archive_read_set_close_callback(reader, CloseVolume);
    archive_read_set_callback_data(reader, stream->volumes.front().get());
    for (size_t i = 1; i < stream->volumes.size(); ++i)
        archive_read_append_callback_data(reader, stream->volumes[i].get());
    if (archive_read_open1(reader) == ARCHIVE_OK) return stream;
    const char* said = archive_error_string(reader);
    *error = said ? said : "libarchive cannot open it";
    // A unique_ptr with a function pointer as deleter has no default constructor, so even the null
    // result names one.
    return {nullptr, [](RarStream*) {}};
}

}  // namespace driftmark
