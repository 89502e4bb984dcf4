// Data archives as people bring them: volume sets under RAR's names, a volume lost,
// damaged data, encrypted headers, names outside ASCII under any locale, and files of
// other formats where the RAR archive should be. Each plays, or stops with the file
// and the reason, and never leaves a file that looks whole.
#include "core/log.h"
#include "formats/rar_writer.h"
#include "loading/archive.h"
#include "platform/rar_volumes.h"
#include "support/other_archives.h"
#include "support/test_support.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

class ArchiveSources : public ::testing::Test {
protected:
    void SetUp() override { SetFatalHandler(ThrowFatal); }
    void TearDown() override {
        SetFatalHandler(nullptr);
        SetDataArchive(kDataArchive);
    }
    // Extracts `archive`; returns the fatal message, or "" when extraction finished.
    static std::string Extract(const std::string& archive = kDataArchive) {
        SetDataArchive(archive);
        try {
            ExtractArchive();
        } catch (const FatalCalled& fatal) {
            return fatal.what();
        }
        return "";
    }
    ScopedWorkDir scratch_;
};

RarEntry File(const std::string& name, const std::string& data) {
    RarEntry entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

RarEntry Dir(const std::string& name) {
    RarEntry entry;
    entry.name = name;
    entry.kind = RarEntryKind::Directory;
    return entry;
}

std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 253) & 0xFF);
    return bytes;
}

std::string Numbered(const char* format, int number) {
    char name[128];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// A tree whose music spans most volumes at 1000 bytes of data a volume (13 in all).
std::vector<RarEntry> SpanningTree() {
    return {Dir("data"), Dir("data/script"), File("data/script/sequencer.ini", "1500 1 0 0\n0 0 0 0\n"),
            Dir("data/music"), File("data/music/tune2.ogg", Pattern(12000, 1)), File("data/late.txt", "late")};
}

const char* const kSpanningLog =
    "Unpacked: data OK\nUnpacked: data/script OK\nUnpacked: data/script/sequencer.ini OK\n"
    "Unpacked: data/music OK\nUnpacked: data/music/tune2.ogg OK\nUnpacked: data/late.txt OK\n";

struct Naming {
    const char* label;
    std::function<std::string(int)> name;  // volume i, 0 the first
};

// The names RAR gives volumes, and the one it gives after a first volume renamed to
// the data archive's name (RAR writes "driftmark.dat.part1.rar", ... for "driftmark.dat").
std::vector<Naming> Namings() {
    return {
        {"NAME.partN.rar, past part9", [](int i) { return Numbered("set.part%d.rar", i + 1); }},
        {"NAME.part0N.rar", [](int i) { return Numbered("set.part%02d.rar", i + 1); }},
        {"old NAME.rar, NAME.r00 ...", [](int i) { return i == 0 ? std::string("set.rar") : Numbered("set.r%02d", i - 1); }},
        {"driftmark.dat, then RAR's names",
         [](int i) { return i == 0 ? std::string(kDataArchive) : Numbered("./driftmark.dat.part%d.rar", i + 1); }},
        {"driftmark.dat, then RAR's padded names",
         [](int i) { return i == 0 ? std::string(kDataArchive) : Numbered("./driftmark.dat.part%02d.rar", i + 1); }},
    };
}

TEST_F(ArchiveSources, AVolumeSetPlaysWhenItsVolumesLieBesideTheFirst) {
    for (const Naming& naming : Namings()) {
        SCOPED_TRACE(naming.label);
        fs::remove_all("data");
        fs::remove("demo.log");
        std::vector<std::string> volumes = WriteRar5Volumes(naming.name, SpanningTree(), 1000);
        ASSERT_EQ(volumes.size(), 13u);
        EXPECT_EQ(Extract(volumes.front()), "");
        EXPECT_EQ(ReadFile("demo.log"), kSpanningLog);
        EXPECT_TRUE(ReadFile("data/music/tune2.ogg") == Pattern(12000, 1));
        EXPECT_EQ(ReadFile("data/late.txt"), "late");
        for (const std::string& volume : volumes) fs::remove(volume);
    }
}

// A volume that ends with a file's last byte, then a last volume of a few bytes: the
// reader must find that volume's start all the same.
TEST_F(ArchiveSources, AShortLastVolumeAfterAFileThatFilledItsVolumePlays) {
    std::vector<std::string> volumes = WriteRar5Volumes([](int i) { return Numbered("set.part%d.rar", i + 1); },
                                                        {File("a.bin", Pattern(1000, 3)), File("b.bin", "b")}, 1000);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(Extract(volumes.front()), "");
    EXPECT_TRUE(ReadFile("a.bin") == Pattern(1000, 3));
    EXPECT_EQ(ReadFile("b.bin"), "b");
}

// Nothing of the entry the lost volume cuts is left, neither under its name nor as a
// partial file.
bool LeftAnything(const std::string& path) {
    fs::path file(path);
    return fs::exists(file) || fs::exists(file.parent_path() / ("." + file.filename().string() + ".partial"));
}

TEST_F(ArchiveSources, AMissingVolumeIsFatalAndNamed) {
    const auto partName = [](int i) { return Numbered("set.part%d.rar", i + 1); };
    const auto renamed = [](int i) {
        return i == 0 ? std::string(kDataArchive) : Numbered("./driftmark.dat.part%d.rar", i + 1);
    };
    struct Case {
        const char* label;
        std::function<std::string(int)> name;
        std::vector<RarEntry> entries;
        int lost;           // the volume removed
        std::string fatal;
        std::string cut;    // the entry that must not be left
    };
    const Case cases[] = {
        {"inside a file's data", partName, SpanningTree(), 5,
         "Cant unpack data/music/tune2.ogg! (its data continues in set.part6.rar, which is missing)",
         "data/music/tune2.ogg"},
        {"after a first volume renamed", renamed, SpanningTree(), 1,
         "Cant unpack data/music/tune2.ogg! (its data continues in ./driftmark.dat.part2.rar, which is missing)",
         "data/music/tune2.ogg"},
        // The first volume holds the first file whole; the archive then ends where the
        // next volume would go on.
        {"between two files", partName, {File("a.bin", Pattern(1000, 2)), File("b.bin", "b")}, 1,
         "Cant unpack set.part1.rar! (its next volume set.part2.rar is missing)", "b.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all("data");
        std::vector<std::string> volumes = WriteRar5Volumes(c.name, c.entries, 1000);
        ASSERT_GT(volumes.size(), size_t(c.lost));
        fs::remove(volumes[c.lost]);
        EXPECT_EQ(Extract(volumes.front()), c.fatal);
        EXPECT_FALSE(LeftAnything(c.cut));
        for (const std::string& volume : volumes) fs::remove(volume);
    }
}

// The archive's bytes with one byte changed at the first occurrence of `at` + offset.
void Damage(const std::string& path, const std::string& at, size_t offset) {
    std::string bytes = ReadFile(path);
    size_t where = bytes.find(at);
    ASSERT_NE(where, std::string::npos);
    bytes[where + offset] ^= 0x20;
    WriteFile(path, bytes);
}

// Entries whose data cannot be read whole: a byte changed in a stored entry (which
// libarchive does not check), and a RAR 5 entry encrypted (which libarchive reads as
// if it were not).
TEST_F(ArchiveSources, AnEntryThatCannotBeReadWholeIsFatalAndLeavesNoFile) {
    const std::string payload = "the stored bytes of the timeline script\n";
    RarEntry locked = File("data/sequencer.ini", payload);
    locked.encrypted = true;
    struct Case {
        const char* label;
        bool rar5;
        RarEntry entry;
        bool damage;
        std::string fatal;
    };
    const std::string damaged = "Cant unpack data/sequencer.ini! (File CRC error: its data is damaged)";
    const Case cases[] = {
        {"RAR 4, damaged", false, File("data/sequencer.ini", payload), true, damaged},
        {"RAR 5, damaged", true, File("data/sequencer.ini", payload), true, damaged},
        {"RAR 5, encrypted", true, locked, false, "Cant unpack data/sequencer.ini! (encrypted, it needs a password)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<RarEntry> entries = {File("data/ok.txt", "ok"), c.entry};
        if (c.rar5)
            ASSERT_EQ(WriteRar5Volumes([](int) { return std::string(kDataArchive); }, entries, 0).size(), 1u);
        else
            ASSERT_TRUE(WriteRarArchive(kDataArchive, entries));
        if (c.damage) Damage(kDataArchive, payload, 5);
        EXPECT_EQ(Extract(), c.fatal);
        EXPECT_EQ(ReadFile("data/ok.txt"), "ok");
        EXPECT_FALSE(LeftAnything("data/sequencer.ini"));
    }
}

// Archives libarchive cannot list: each is named with the reason, and the tree an
// earlier run left is not played in its place.
TEST_F(ArchiveSources, AnArchiveThatCannotBeListedSaysWhy) {
    ASSERT_TRUE(WriteRarArchive("plain4.rar", {File("data/x.txt", "x")}));
    ASSERT_EQ(WriteRar5Volumes([](int) { return std::string("plain5.rar"); }, {File("data/x.txt", "x")}, 0).size(),
              1u);
    const std::string rar4 = ReadFile("plain4.rar"), rar5 = ReadFile("plain5.rar");
    std::string rar4Locked = rar4;
    rar4Locked[10] |= 0x80;  // the main header's "headers are encrypted" flag
    // An archive encryption header first, as RAR writes with -hp.
    std::string rar5Locked = rar5.substr(0, 8) + std::string("\0\0\0\0\x02\x04\x00", 7) + rar5.substr(8);
    const std::string encrypted = "Cant unpack ./driftmark.dat! (a RAR archive with encrypted headers: a password is "
                                  "needed to list it)";
    struct Case {
        const char* label;
        std::string bytes;
        std::string fatal;
    };
    const Case cases[] = {
        {"RAR 4, encrypted headers", rar4Locked, encrypted},
        {"RAR 5, encrypted headers", rar5Locked, encrypted},
        {"RAR 4 signature, then garbage", rar4.substr(0, 7) + std::string(64, '\x5A'),
         "Cant unpack ./driftmark.dat! (Bad RAR file)"},
    };
    WriteFile("data/script/sequencer.ini", "from an earlier run");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(kDataArchive, c.bytes);
        EXPECT_EQ(Extract(), c.fatal);
    }
    EXPECT_EQ(ReadFile("data/script/sequencer.ini"), "from an earlier run");
}

TEST_F(ArchiveSources, AnotherFormatIsNamed) {
    const std::vector<std::pair<std::string, std::string>> files = {{"data/script/sequencer.ini", "0 0 0 0\n"}};
    const struct {
        OtherArchive format;
        const char* what;
    } cases[] = {
        {OtherArchive::Zip, "a ZIP archive, not RAR"},
        {OtherArchive::SevenZip, "a 7z archive, not RAR"},
        {OtherArchive::Tar, "a tar archive, not RAR"},
        {OtherArchive::TarGz, "a gzip-compressed tar archive, not RAR"},
        {OtherArchive::Gzip, "gzip-compressed data, not a RAR archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteOtherArchive(kDataArchive, c.format, files));
        EXPECT_EQ(Extract(), std::string("Cant unpack ./driftmark.dat! (") + c.what + ")");
        EXPECT_FALSE(fs::exists("data"));
    }
}

// The process's character type as a viewer's environment may set it, then back to "C".
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name) { std::setlocale(LC_CTYPE, name); }
    ~ProcessLocale() { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(ArchiveSources, NamesOutsideAsciiUnpackUnderEveryLocale) {
    const std::string folder = "data/\xC3\xA9t\xC3\xA9";                        // "été"
    const std::string name = folder + "/caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5.txt";  // "café € 🎵.txt"
    const std::vector<RarEntry> entries = {Dir("data"), Dir(folder), File(name, "bytes")};
    for (const char* locale : {"C.UTF-8", "C"}) {
        for (bool rar5 : {false, true}) {
            SCOPED_TRACE(std::string("LC_CTYPE=") + locale + (rar5 ? ", RAR 5" : ", RAR 4"));
            fs::remove_all("data");
            fs::remove("demo.log");
            if (rar5)
                ASSERT_EQ(WriteRar5Volumes([](int) { return std::string(kDataArchive); }, entries, 0).size(), 1u);
            else
                ASSERT_TRUE(WriteRarArchive(kDataArchive, entries));
            ProcessLocale process(locale);
            EXPECT_EQ(Extract(), "");
            EXPECT_EQ(ReadFile(name), "bytes");
            EXPECT_EQ(ReadFile("demo.log"),
                      "Unpacked: data OK\nUnpacked: " + folder + " OK\nUnpacked: " + name + " OK\n");
        }
    }
}

// The names that follow a volume's, scheme by scheme, where the volume-set tests do
// not reach: the old scheme's turn from .r99 to .s00, upper case, widening padding.
TEST(RarVolumeNames, FollowRarsSchemes) {
    const struct {
        const char* name;
        int padding;
        const char* next;
    } cases[] = {
        {"set.part1.rar", 1, "set.part2.rar"},       {"set.part9.rar", 1, "set.part10.rar"},
        {"set.part099.rar", 1, "set.part100.rar"},   {"dir/SET.PART01.RAR", 1, "dir/SET.PART02.RAR"},
        {"set.rar", 1, "set.r00"},                   {"SET.RAR", 1, "SET.R00"},
        {"set.r41", 1, "set.r42"},                   {"set.r99", 1, "set.s00"},
        {"./driftmark.dat", 1, "./driftmark.dat.part2.rar"},
        {"./driftmark.dat", 3, "./driftmark.dat.part002.rar"},
    };
    for (const auto& c : cases) EXPECT_EQ(RarNextVolumeName(c.name, c.padding), c.next) << c.name;
}

}  // namespace
