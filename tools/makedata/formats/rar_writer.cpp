// RAR 4 writer: marker, archive header, one stored file header (+ data) per entry,
// end-of-archive block. Header CRCs are the low 16 bits of CRC-32 over the header
// from its type byte on; file CRCs are the full CRC-32 of the unpacked bytes.
//
// RAR 5 writer, per volume: signature, main header (volume flags and number), one
// stored file header (+ data) per entry or part of an entry, end-of-archive header
// (saying whether a volume follows). Numbers are RAR 5's variable-length integers; a
// header's CRC-32 covers its size field and the header. A file split across volumes
// repeats its header in each with "continued from" / "continued in" flags; every part
// but the last carries the CRC-32 of its own bytes, the last the whole file's.
#include "formats/rar_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Goes out raw rather than through Block, since these seven bytes are fixed and carry no computed
// CRC.
constexpr uint8_t kMarker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr uint8_t kMainHeader = 0x73;
constexpr uint8_t kFileHeader = 0x74;
constexpr uint8_t kEndHeader = 0x7B;

constexpr uint16_t kLongBlock = 0x8000;      // header is followed by data
constexpr uint16_t kPassword = 0x0004;
constexpr uint16_t kDirectory = 0x00E0;      // all dictionary bits set
constexpr uint16_t kSkipIfUnknown = 0x4000;
constexpr uint16_t kUnicodeName = 0x0200;    // a Unicode name follows the plain one

constexpr uint8_t kHostUnix = 3;             // attributes are a Unix mode
constexpr uint8_t kVersion = 29;             // RAR 2.9 / 4.x
constexpr uint8_t kMethodStore = 0x30;
// DOS date fields: years since 1980 from bit 25, month from bit 21, day from bit 16. The low 16
// bits hold the time of day, so zero means midnight.
constexpr uint32_t kFixedDosTime = (24u << 25) | (1u << 21) | (1u << 16);  // 2004-01-01

// Built on first use and kept for the rest of the run. Each entry is the CRC of one byte value,
// worked out bit by bit with the reflected CRC-32 polynomial.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Crc32(const uint8_t* bytes, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = CrcTable()[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

using Bytes = std::vector<uint8_t>;

// Takes 32 bits but stores only the low 16, low byte first, so callers must check ranges
// themselves. Put32 of 0x12345678 gives 78 56 34 12.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Prefixes a header body (type byte onward) with its CRC.
Bytes Block(const Bytes& body) {
    // The CRC can't cover itself, so it is computed over the body alone. The size field inside
    // each body must still count these two bytes, which is why EndHeader writes 7 for a 5-byte
    // body.
    Bytes out;
    Put16(out, Crc32(body.data(), body.size()) & 0xFFFF);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes MainHeader() {
    Bytes body{kMainHeader};
    Put16(body, 0);       // flags
    Put16(body, 13);      // header size
    Put16(body, 0);       // reserved
    Put32(body, 0);       // reserved
    return Block(body);
}

Bytes EndHeader() {
    Bytes body{kEndHeader};
    Put16(body, kSkipIfUnknown);
    Put16(body, 7);
    return Block(body);
}

// Replaces whatever out held. An empty file is a success with no bytes; only a failed open or a
// read error returns false.
bool ReadSource(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Octal modes: the leading digits give the file type (04 directory, 012 symlink, 010 regular
// file), the last three the permissions.
uint32_t UnixMode(RarEntryKind kind) {
    switch (kind) {
        case RarEntryKind::Directory: return 0040755;
        case RarEntryKind::Symlink: return 0120777;
        case RarEntryKind::File: break;
    }
    return 0100644;
}

// UTF-8 to UTF-16 code units; bytes that are no UTF-8 become U+FFFD.
std::vector<uint16_t> Utf16(const std::string& utf8) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t lead = static_cast<uint8_t>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead >> 5 == 6 ? 1 : lead >> 4 == 14 ? 2 : lead >> 3 == 30 ? 3 : -1;
        uint32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra >= 0 && i + extra < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
            valid = next >> 6 == 2;
            code = code << 6 | (next & 0x3F);
        }
        i += valid ? extra + 1 : 1;
        if (!valid) code = 0xFFFD;
        if (code >= 0x10000) {
            units.push_back(static_cast<uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(code));
        }
    }
    return units;
}

// The name field as RAR writes a name outside ASCII: a plain name ('?' for each
// character outside ASCII), a zero, then the Unicode name in RAR's encoding. Here
// every character takes the encoding's two-byte form: groups of four, each group
// after a byte of four 2-bit codes, 2 meaning "low byte, high byte follow".
std::string StoredName(const std::string& name) {
    bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (ascii) return name;
    const std::vector<uint16_t> units = Utf16(name);
    std::string stored;
    for (uint16_t unit : units) stored.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    stored.push_back('\0');
    stored.push_back('\0');  // the high byte the encoding's one-byte forms would use
    for (size_t i = 0; i < units.size(); i += 4) {
        const size_t group = std::min<size_t>(4, units.size() - i);
        stored.push_back(static_cast<char>(0xAA));
        for (size_t k = 0; k < group; ++k) {
            stored.push_back(static_cast<char>(units[i + k] & 0xFF));
            stored.push_back(static_cast<char>(units[i + k] >> 8));
        }
    }
    return stored;
}

Bytes FileHeader(const RarEntry& entry, const std::string& data) {
    const std::string name = StoredName(entry.name);
    uint16_t flags = kLongBlock;
    if (name.size() != entry.name.size()) flags |= kUnicodeName;
    if (entry.kind == RarEntryKind::Directory) flags |= kDirectory;
    if (entry.encrypted) flags |= kPassword;
    uint32_t unpacked = entry.claimedSize ? static_cast<uint32_t>(entry.claimedSize)
                                          : static_cast<uint32_t>(data.size());

    Bytes body{kFileHeader};
    Put16(body, flags);
    Put16(body, static_cast<uint32_t>(32 + name.size()));
    Put32(body, static_cast<uint32_t>(data.size()));  // packed size = stored bytes
    Put32(body, unpacked);
    body.push_back(kHostUnix);
    Put32(body, Crc32(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    Put32(body, kFixedDosTime);
    body.push_back(kVersion);
    body.push_back(kMethodStore);
    Put16(body, static_cast<uint32_t>(name.size()));
    Put32(body, entry.unixMode ? entry.unixMode : UnixMode(entry.kind));
    body.insert(body.end(), name.begin(), name.end());
    return Block(body);
}

bool WriteAll(std::ofstream& out, const Bytes& bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteEntries(std::ofstream& out, const std::vector<RarEntry>& entries) {
    if (!WriteAll(out, Bytes(std::begin(kMarker), std::end(kMarker))) || !WriteAll(out, MainHeader()))
        return false;
    for (const RarEntry& entry : entries) {
        std::string data = entry.data;
        if (entry.kind == RarEntryKind::File && !entry.sourcePath.empty() &&
            !ReadSource(entry.sourcePath, data))
            return false;
        if (entry.kind == RarEntryKind::Directory) data.clear();
        if (data.size() > 0xFFFFFFFFu || entry.claimedSize > 0xFFFFFFFFu ||
            entry.name.empty() || StoredName(entry.name).size() > 0xFFFF - 32)
            return false;
        if (!WriteAll(out, FileHeader(entry, data))) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    return WriteAll(out, EndHeader());
}


// --- RAR 5 ---

constexpr uint8_t kRar5Signature[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
constexpr uint64_t kRar5Main = 1, kRar5File = 2, kRar5End = 5;
constexpr uint64_t kHeaderHasExtra = 0x0001, kHeaderHasData = 0x0002, kHeaderSplitBefore = 0x0008, kHeaderSplitAfter = 0x0010;
constexpr uint64_t kArchiveVolume = 0x0001, kArchiveVolumeNumber = 0x0002;
constexpr uint64_t kFileDirectory = 0x0001, kFileTime = 0x0002, kFileCrc = 0x0004;
constexpr uint64_t kEndNotLastVolume = 0x0001;
constexpr uint64_t kHostOsUnix = 1;
constexpr uint8_t kRar5ExtraCrypt = 0x01;
constexpr uint32_t kFixedUnixTime = 1072915200;  // 2004-01-01, as the RAR 4 entries

void PutVint(Bytes& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// CRC-32 and size in front of a header (type field onward).
Bytes Rar5Block(const Bytes& header) {
    Bytes sized;
    PutVint(sized, header.size());
    sized.insert(sized.end(), header.begin(), header.end());
    Bytes out;
    Put32(out, Crc32(sized.data(), sized.size()));
    out.insert(out.end(), sized.begin(), sized.end());
    return out;
}

Bytes Rar5Main(int volume, bool multiVolume) {
    Bytes header;
    PutVint(header, kRar5Main);
    PutVint(header, 0);
    PutVint(header, (multiVolume ? kArchiveVolume : 0) | (volume > 0 ? kArchiveVolumeNumber : 0));
    if (volume > 0) PutVint(header, static_cast<uint64_t>(volume));
    return Rar5Block(header);
}

Bytes Rar5End(bool anotherFollows) {
    Bytes header;
    PutVint(header, kRar5End);
    PutVint(header, 0);
    PutVint(header, anotherFollows ? kEndNotLastVolume : 0);
    return Rar5Block(header);
}

// One part of an entry: its bytes [begin, begin + size) of `data`.
struct Rar5Part {
    const RarEntry* entry;
    const std::string* data;
    size_t begin, size;
    bool splitBefore, splitAfter;
};

Bytes Rar5FileHeader(const Rar5Part& part) {
    const RarEntry& entry = *part.entry;
    const bool directory = entry.kind == RarEntryKind::Directory;
    const auto* bytes = reinterpret_cast<const uint8_t*>(part.data->data());
    uint32_t crc = part.splitAfter ? Crc32(bytes + part.begin, part.size) : Crc32(bytes, part.data->size());
    // An encrypted entry's extra area holds its encryption record; only its type is
    // written here (the data stays plain).
    const Bytes extra = entry.encrypted ? Bytes{1, kRar5ExtraCrypt} : Bytes{};
    Bytes header;
    PutVint(header, kRar5File);
    PutVint(header, kHeaderHasData | (extra.empty() ? 0 : kHeaderHasExtra) | (part.splitBefore ? kHeaderSplitBefore : 0) |
                        (part.splitAfter ? kHeaderSplitAfter : 0));
    if (!extra.empty()) PutVint(header, extra.size());
    PutVint(header, part.size);
    PutVint(header, kFileTime | (directory ? kFileDirectory : kFileCrc));
    PutVint(header, entry.claimedSize ? entry.claimedSize : part.data->size());
    PutVint(header, entry.unixMode ? entry.unixMode : UnixMode(entry.kind));
    Put32(header, kFixedUnixTime);
    if (!directory) Put32(header, crc);
    PutVint(header, 0);  // compression: version 0, stored, the smallest dictionary
    PutVint(header, kHostOsUnix);
    PutVint(header, entry.name.size());
    header.insert(header.end(), entry.name.begin(), entry.name.end());
    header.insert(header.end(), extra.begin(), extra.end());
    return Rar5Block(header);
}

// The entries' bytes, read once; false when a source cannot be read or an entry
// cannot be written in this format.
bool Rar5Contents(const std::vector<RarEntry>& entries, std::vector<std::string>& contents) {
    for (const RarEntry& entry : entries) {
        std::string data = entry.kind == RarEntryKind::Directory ? "" : entry.data;
        if (entry.kind == RarEntryKind::File && !entry.sourcePath.empty() && !ReadSource(entry.sourcePath, data))
            return false;
        if (entry.kind == RarEntryKind::Symlink || entry.name.empty()) return false;
        contents.push_back(std::move(data));
    }
    return true;
}

// Lays the entries out in volumes: each volume's parts, in order.
std::vector<std::vector<Rar5Part>> Rar5Layout(const std::vector<RarEntry>& entries,
                                              const std::vector<std::string>& contents, uint64_t volumeSize) {
    std::vector<std::vector<Rar5Part>> volumes(1);
    uint64_t room = volumeSize ? volumeSize : UINT64_MAX;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& data = contents[i];
        size_t done = 0;
        do {
            if (room == 0) {
                volumes.emplace_back();
                room = volumeSize;
            }
            size_t size = static_cast<size_t>(std::min<uint64_t>(room, data.size() - done));
            bool more = done + size < data.size();
            volumes.back().push_back({&entries[i], &data, done, size, done > 0, more});
            done += size;
            room -= size;
        } while (done < data.size());
    }
    return volumes;
}

bool WriteRar5Volume(const std::string& path, const std::vector<Rar5Part>& parts, int index, int count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !WriteAll(out, Bytes(std::begin(kRar5Signature), std::end(kRar5Signature))) ||
        !WriteAll(out, Rar5Main(index, count > 1)))
        return false;
    for (const Rar5Part& part : parts) {
        if (!WriteAll(out, Rar5FileHeader(part))) return false;
        out.write(part.data->data() + part.begin, static_cast<std::streamsize>(part.size));
    }
    if (!WriteAll(out, Rar5End(index + 1 < count))) return false;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

bool WriteRarArchive(const std::string& archivePath, const std::vector<RarEntry>& entries) {
    bool ok;
    {
        std::ofstream out(archivePath, std::ios::binary | std::ios::trunc);
        ok = out && WriteEntries(out, entries);
        // Closing flushes the buffered bytes, so a disk that fills up only now still shows in the
        // stream state tested next. The enclosing scope ends the stream before the file is
        // removed.
        if (ok) out.close();
        ok = ok && static_cast<bool>(out);
    }
    if (!ok) std::remove(archivePath.c_str());
    return ok;
}

std::vector<RarEntry> RarEntriesForTree(const std::string& root, const std::string& prefix) {
    std::vector<fs::path> paths;
    // The root itself gets no entry. A root that can't be opened throws
    // std::filesystem::filesystem_error instead of returning an empty list.
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file() || item.is_directory()) paths.push_back(item.path());
    // Directory iteration order is unspecified, so sorting makes the archive repeatable. Paths
    // compare element by element, which puts a directory ahead of its contents.
    std::sort(paths.begin(), paths.end());

    std::vector<RarEntry> entries;
    for (const fs::path& path : paths) {
        RarEntry entry;
        std::string relative = fs::relative(path, root).generic_string();
        // With root "build/data" and prefix "data", build/data/models/box.3ds becomes
        // "data/models/box.3ds".
        entry.name = prefix.empty() ? relative : prefix + "/" + relative;
        if (fs::is_directory(path)) {
            entry.kind = RarEntryKind::Directory;
        } else {
            entry.sourcePath = path.string();
        }
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> WriteRar5Volumes(const std::function<std::string(int)>& volumeName,
                                          const std::vector<RarEntry>& entries, uint64_t volumeSize) {
    std::vector<std::string> contents;
    std::vector<std::string> written;
    if (!Rar5Contents(entries, contents)) return written;
    const std::vector<std::vector<Rar5Part>> volumes = Rar5Layout(entries, contents, volumeSize);
    const int count = static_cast<int>(volumes.size());
    for (int i = 0; i < count; ++i) {
        written.push_back(volumeName(i));
        if (!WriteRar5Volume(written.back(), volumes[i], i, count)) {
            for (const std::string& path : written) std::remove(path.c_str());
            return {};
        }
    }
    return written;
}
