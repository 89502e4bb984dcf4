// RAR volume names and a walk over a RAR file's block headers. RAR 4 blocks: CRC-16,
// type, flags, header size, and for "long" blocks a data size after them. RAR 5
// blocks: CRC-32, header size (a variable-length integer), then type, flags and the
// optional extra and data sizes. Both walks stop at the end-of-archive block, at
// encrypted headers, or at the first block that does not fit in the file.
#include "platform/rar_volumes.h"

#include "platform/file_system.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <utility>

namespace driftmark {

namespace {

namespace fs = std::filesystem;

// These bound the work a damaged or huge archive can cause: blocks walked per file, volumes per
// set (the first included), and file records kept, both per volume and for the whole set.
constexpr int kMaxBlocks = 200000;
constexpr int kMaxVolumes = 1000;
constexpr size_t kMaxFiles = 20000;

// Random access to the file, every read checked against its length.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) : in_(fs::u8path(path), std::ios::binary) {
        std::error_code ec;
        uintmax_t size = fs::file_size(fs::u8path(path), ec);
        // A file that cannot be opened or measured counts as empty, so the signature read in
        // RarReadHeaders fails and needs no error path of its own.
        size_ = in_ && !ec ? size : 0;
    }
    uint64_t size() const { return size_; }
    bool Read(uint64_t offset, size_t count, std::string* out) {
        // The count is compared with what is left after the offset. Adding offset and count
        // instead could wrap round for a huge offset and let the read through.
        if (offset > size_ || count > size_ - offset) return false;
        out->resize(count);
        // An earlier read that came up short leaves the stream failed, and seekg does nothing on a
        // failed stream.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(&(*out)[0], static_cast<std::streamsize>(count));
        return static_cast<size_t>(in_.gcount()) == count;
    }

private:
    std::ifstream in_;
    uint64_t size_ = 0;
};

// Little-endian, for at most four bytes; the caller makes sure they exist. The bytes 34 12 give
// 0x12 first, then 0x12 << 8 | 0x34 = 0x1234.
uint32_t Le(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A RAR 5 variable-length integer at `*at` within `bytes`; false past the end or
// past 64 bits.
bool Vint(const std::string& bytes, size_t* at, uint64_t* value) {
    *value = 0;
    // Seven bits a byte, lowest first, with the top bit saying another byte follows: 80 02 gives
    // 0, then 2 << 7 = 256. `*at` ends just after the number, where the next field starts.
    for (int shift = 0; shift < 64 && *at < bytes.size(); shift += 7) {
        uint8_t byte = static_cast<uint8_t>(bytes[(*at)++]);
        *value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// The fields of a RAR 5 file header after its common part, from `at`.
// A stored name with '\\' read as '/'.
std::string Slashed(std::string name) {
    // FindFile compares these names exactly with entry names whose separators were changed the
    // same way. A record left with '\\' would not be found, and its entry would be written without
    // the CRC comparison.
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// Shifts bind tighter than |, so the lead byte is marker | (code >> n). U+20AC takes the
// three-byte branch: E0 | 2, 80 | 02, 80 | 2C, which is E2 82 AC.
void AppendUtf8(std::string* out, uint32_t code) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | code >> 6));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | code >> 12));
        out->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | code >> 18));
        out->push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string Utf8(const std::vector<uint16_t>& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t code = units[i];
        // A high and a low surrogate make one character, and ++i uses up the second: D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A half without its partner goes through
        // as a code of its own.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        AppendUtf8(&out, code);
    }
    return out;
}

// RAR 4's Unicode name after the plain one: a high byte, then per four characters a
// byte of 2-bit codes: 0 one byte, 1 one byte under the high byte, 2 two bytes, 3 a run
// taken from the plain name (with a correction added to each byte when its top bit is set).
std::string Rar4UnicodeName(const std::string& plain, const std::string& encoded) {
    // Its length doubles as the position in the plain name: a run copies from the index the output
    // has reached, so each character pushed also moves the place the next run starts from.
    std::vector<uint16_t> units;
    size_t at = 0;
    if (encoded.empty()) return "";
    const uint16_t high = static_cast<uint8_t>(encoded[at++]) << 8;
    unsigned flags = 0;
    int bits = 0;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(encoded[i]); };
    while (at < encoded.size() && units.size() < 0x10000) {
        if (bits == 0) {
            // Four codes to a byte, taken from the top bits down: 0x1B is 00 01 10 11 and gives 0,
            // 1, 2, 3. With a high byte of 04, code 1 followed by 10 gives U+0410.
            flags = byte(at++);
            bits = 8;
        }
        bits -= 2;
        const unsigned code = flags >> bits & 3;
        if (code == 0 && at < encoded.size()) {
            units.push_back(byte(at++));
        } else if (code == 1 && at < encoded.size()) {
            units.push_back(static_cast<uint16_t>(high | byte(at++)));
        } else if (code == 2 && at + 1 < encoded.size()) {
            units.push_back(static_cast<uint16_t>(byte(at) | byte(at + 1) << 8));
            at += 2;
        } else if (code == 3 && at < encoded.size()) {
            const uint8_t length = byte(at++);
            uint8_t correction = 0;
            if ((length & 0x80) && at < encoded.size()) correction = byte(at++);
            // The stored length is two less than the run, so 03 copies five characters. The run
            // also stops where the plain name ends, which keeps the index below valid.
            for (int k = 0; k < (length & 0x7F) + 2 && units.size() < plain.size(); ++k) {
                const uint8_t from = static_cast<uint8_t>(plain[units.size()]);
                // The corrected byte wraps within eight bits before the high byte is put over it;
                // without the top bit the plain byte is taken unchanged.
                units.push_back((length & 0x80) ? static_cast<uint16_t>(high | uint8_t(from + correction)) : from);
            }
        } else {
            // A code whose bytes are cut off ends the decoding, and the characters read so far are
            // the name.
            break;
        }
    }
    return Utf8(units);
}

// A RAR 4 name field: the plain name, or with a Unicode name after a zero.
std::string Rar4FieldName(const std::string& field, bool unicode) {
    const size_t zero = field.find('\0');
    // With no zero in the field, substr(0, npos) takes all of it, so a field flagged as Unicode
    // but holding one name only is used as it stands.
    if (!unicode || zero == std::string::npos) return Slashed(field.substr(0, zero));
    return Slashed(Rar4UnicodeName(field.substr(0, zero), field.substr(zero + 1)));
}

// Whether the extra area (the header's last `extraSize` bytes) holds an encryption
// record: records of a size, then a type.
bool HasRar5CryptRecord(const std::string& header, uint64_t extraSize) {
    constexpr uint64_t kCrypt = 0x01;
    // Checked before the subtraction and the narrowing to size_t, either of which would give a
    // wrong start for a size beyond the header.
    if (extraSize > header.size()) return false;
    size_t at = header.size() - static_cast<size_t>(extraSize);
    uint64_t size = 0, type = 0;
    // A record's size counts from just after the size field, type included. For 02 07 09 03 01 ..
    // .. the first record has type 7 and ends at index 3; the next, three bytes long, has type 1
    // and matches. A zero or oversized record ends the search.
    while (at < header.size() && Vint(header, &at, &size) && size > 0 && size <= header.size() - at) {
        // The type is read through a copy, since `at` must stay at the record's start for the step
        // to the next one.
        size_t record = at;
        if (Vint(header, &record, &type) && type == kCrypt) return true;
        at += static_cast<size_t>(size);
    }
    return false;
}

// `at` stands just past the common fields, and the fields here have to be read in their stored
// order because none has a fixed place. A header that breaks off early adds no record, and the
// walk goes on to the next block.
void ReadRar5File(const std::string& header, size_t at, uint64_t extraSize, RarHeaders* headers) {
    enum : uint64_t { kTime = 0x0002, kCrc = 0x0004 };
    uint64_t fileFlags = 0, size = 0, attributes = 0, compression = 0, host = 0, nameSize = 0;
    if (!Vint(header, &at, &fileFlags) || !Vint(header, &at, &size) || !Vint(header, &at, &attributes)) return;
    // This may step past the header's end; the reads that follow check `at` against the header's
    // size and then return.
    if ((fileFlags & kTime)) at += 4;
    RarFileRecord file;
    if ((fileFlags & kCrc)) {
        if (at + 4 > header.size()) return;
        file.hasCrc = true;
        file.crc = Le(header, at, 4);
        at += 4;
    }
    if (!Vint(header, &at, &compression) || !Vint(header, &at, &host) || !Vint(header, &at, &nameSize) ||
        nameSize > header.size() - std::min(at, header.size()))
        return;
    // Bits 7 to 9 hold the method, where 0 means stored: 0x180 >> 7 & 7 is 3, so compressed.
    file.compressed = (compression >> 7 & 7) != 0;
    file.name = Slashed(header.substr(at, static_cast<size_t>(nameSize)));
    file.encrypted = HasRar5CryptRecord(header, extraSize);
    headers->files.push_back(std::move(file));
}

// Goes from block to block by the sizes in the headers and never reads the packed data. Block CRCs
// are skipped, not compared. Whatever was gathered before the walk stops stays in `headers`.
void WalkRar5(FileBytes& file, RarHeaders* headers) {
    enum : uint64_t { kMain = 1, kFile = 2, kCrypt = 4, kEnd = 5, kSplitAfter = 0x10 };
    // The first block follows the eight-byte signature.
    uint64_t pos = 8;
    std::string start, header;
    for (int block = 0; block < kMaxBlocks; ++block) {
        // A header size takes at most three bytes: headers are at most 2 MB.
        if (!file.Read(pos, std::min<uint64_t>(7, file.size() - std::min(pos, file.size())), &start)) return;
        size_t at = 4;
        uint64_t headerSize = 0;
        // The header size counts from the type field on, so the header is read from pos + at. Zero
        // is refused, as it leaves no room for a type.
        if (start.size() < 5 || !Vint(start, &at, &headerSize) || at > 7 || headerSize == 0 ||
            headerSize > (2u << 20) || !file.Read(pos + at, static_cast<size_t>(headerSize), &header))
            return;
        size_t h = 0;
        uint64_t type = 0, flags = 0, extraSize = 0, dataSize = 0;
        if (!Vint(header, &h, &type) || !Vint(header, &h, &flags)) return;
        // Both sizes are there only when their flag is set, the extra size first; otherwise they
        // stay 0.
        if ((flags & 1) && !Vint(header, &h, &extraSize)) return;
        if ((flags & 2) && !Vint(header, &h, &dataSize)) return;
        uint64_t value = 0;
        if (type == kCrypt) {
            headers->encryptedHeaders = true;
            return;
        }
        if (type == kMain && Vint(header, &h, &value)) headers->volume = value & 1;
        // A file split over volumes has a header in each of them. Only the one where its data ends
        // is recorded, so the entry gets a single record, with the CRC that CopyData compares with
        // the whole data.
        if (type == kFile && !(flags & kSplitAfter) && headers->files.size() < kMaxFiles)
            ReadRar5File(header, h, extraSize, headers);
        if (type == kEnd) {
            headers->anotherVolume = Vint(header, &h, &value) && (value & 1);
            return;
        }
        uint64_t next = pos + at + headerSize;
        // dataSize is tested alone first, so the sum after it cannot wrap. At pos 8 with a
        // one-byte size field, a 20-byte header and 100 bytes of data, next is 8 + 5 + 20 = 33 and
        // the next block is at 133.
        if (dataSize > file.size() || next + dataSize > file.size()) return;
        pos = next + dataSize;
    }
}

void WalkRar4(FileBytes& file, RarHeaders* headers) {
    enum : uint8_t { kMain = 0x73, kFile = 0x74, kEnd = 0x7B };
    enum : uint32_t {
        kLongBlock = 0x8000, kLarge = 0x0100, kVolume = 0x0001, kEncrypted = 0x0080,
        kSplitAfter = 0x0002, kUnicode = 0x0200, kDirectory = 0x00E0,
    };
    constexpr uint8_t kStore = 0x30;
    // The signature here has seven bytes, one less than RAR 5's.
    uint64_t pos = 7;
    std::string header;
    for (int block = 0; block < kMaxBlocks; ++block) {
        if (!file.Read(pos, 7, &header)) return;
        const uint8_t type = static_cast<uint8_t>(header[2]);
        const uint32_t flags = Le(header, 3, 2), size = Le(header, 5, 2);
        // The size includes the seven bytes already read, so the whole header is read again from
        // pos, and offsets below count from the block's start.
        if (size < 7 || !file.Read(pos, size, &header)) return;
        // The data size sits in bytes 7 to 10, hence the test for at least 11 bytes before it is
        // read.
        uint64_t dataSize = (flags & kLongBlock) && size >= 11 ? Le(header, 7, 4) : 0;
        if (type == kMain) {
            headers->volume = flags & kVolume;
            if (flags & kEncrypted) {
                headers->encryptedHeaders = true;
                return;
            }
        }
        if (type == kFile && size >= 32) {
            size_t nameAt = 32;
            // Files of 4 GB and more carry the upper halves of their two sizes in eight more
            // bytes, which moves the name from 32 to 40. An upper packed half of 1 adds 4 GB to
            // the step to the next block.
            if ((flags & kLarge) && size >= 40) {
                dataSize |= uint64_t(Le(header, 32, 4)) << 32;
                nameAt = 40;
            }
            const size_t nameSize = Le(header, 26, 2);
            if (!(flags & kSplitAfter) && nameAt + nameSize <= size && headers->files.size() < kMaxFiles) {
                RarFileRecord file;
                file.name = Rar4FieldName(header.substr(nameAt, nameSize), flags & kUnicode);
                // All three of these bits set marks a directory, which has no data to check; other
                // values are dictionary sizes, so the whole mask is compared.
                file.hasCrc = (flags & kDirectory) != kDirectory;
                file.crc = Le(header, 16, 4);
                file.compressed = static_cast<uint8_t>(header[25]) != kStore;
                headers->files.push_back(std::move(file));
            }
        }
        if (type == kEnd) {
            // The bit that marks a volume in the main header says in the end block that another
            // volume follows.
            headers->anotherVolume = flags & kVolume;
            return;
        }
        if (dataSize > file.size() || pos + size + dataSize > file.size()) return;
        pos += size + dataSize;
    }
}

// "0009" + 1 = "0010"; "99" + 1 = "100".
std::string Incremented(std::string digits) {
    // Carries from the right: "199" turns both nines to zeros, then the 1 to 2, giving "200". The
    // line after the loop is reached only when every digit was a nine.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

}  // namespace

RarHeaders RarReadHeaders(const std::string& path) {
    RarHeaders headers;
    FileBytes file(path);
    std::string signature;
    // Any other start returns the headers as constructed; RarOpenArchive takes a version of 0 as
    // its cue to ask libarchive what the file is.
    if (!file.Read(0, 7, &signature) || signature.compare(0, 6, "Rar!\x1A\x07") != 0) return headers;
    if (signature[6] == '\0') {
        headers.version = 4;
        WalkRar4(file, &headers);
    } else if (signature[6] == '\x01' && file.Read(0, 8, &signature) && signature[7] == '\0') {
        headers.version = 5;
        WalkRar5(file, &headers);
    }
    return headers;
}

std::string RarNextVolumeName(const std::string& path, int padding) {
    static const std::regex numbered(R"(^(.*\.part)([0-9]+)(\.rar)$)", std::regex::icase);
    static const std::regex oldFirst(R"(^(.*\.)(rar)$)", std::regex::icase);
    static const std::regex oldNext(R"(^(.*\.)([a-z])([0-9][0-9])$)", std::regex::icase);
    std::smatch m;
    // Tested first, because "a.part1.rar" also fits the plain ".rar" pattern and would then be
    // followed by "a.part1.r00". The number keeps its width: part09 leads to part10.
    if (std::regex_match(path, m, numbered)) return m.str(1) + Incremented(m.str(2)) + m.str(3);
    if (std::regex_match(path, m, oldFirst)) return m.str(1) + (m.str(2)[0] == 'R' ? "R00" : "r00");
    if (std::regex_match(path, m, oldNext)) {
        std::string number = Incremented(m.str(3));
        char letter = m.str(2)[0];
        if (number.size() > 2) {  // .r99 is followed by .s00
            number = "00";
            ++letter;
        }
        return m.str(1) + letter + number;
    }
    // A name of no known pattern is taken as a renamed first volume, and its whole name is kept:
    // "data" with a padding of 3 gives "data.part002.rar".
    return path + ".part" + std::string(padding > 1 ? padding - 1 : 0, '0') + "2.rar";
}

// Follows the chain from each volume's own end block rather than listing the directory, so a stray
// file with a fitting name is not taken in. The first volume is in the result whatever happens.
RarVolumeSet RarFindVolumes(const std::string& first, const RarHeaders& firstHeaders) {
    RarVolumeSet set;
    set.volumes.push_back(first);
    set.files = firstHeaders.files;
    if (!firstHeaders.volume) return set;
    RarHeaders headers = firstHeaders;
    while (headers.anotherVolume && set.volumes.size() < size_t(kMaxVolumes)) {
        // A reference into the vector, which push_back below may invalidate; it must not be used
        // after that and is taken anew on each turn.
        const std::string& last = set.volumes.back();
        std::string next = RarNextVolumeName(last);
        // After a renamed first volume the padding is RAR's, which its name does not tell.
        for (int padding = 2; set.volumes.size() == 1 && !PlatformFileExists(next) && padding <= 4; ++padding) {
            std::string padded = RarNextVolumeName(last, padding);
            if (PlatformFileExists(padded)) next = padded;
        }
        if (!PlatformFileExists(next)) {
            set.missing = RarNextVolumeName(last);
            return set;
        }
        set.volumes.push_back(next);
        // Replaces the headers the loop condition looks at, so this volume now decides whether
        // another follows.
        headers = RarReadHeaders(next);
        // Appended volume by volume, which keeps the records in the archive order that FindFile's
        // forward search relies on when a name occurs twice.
        for (RarFileRecord& file : headers.files)
            if (set.files.size() < kMaxFiles) set.files.push_back(std::move(file));
    }
    return set;
}

}  // namespace driftmark
