// Data archive: archives written with the RAR writer, extracted by ExtractArchive in
// a scratch directory; hostile entries never reach outside it.
#include "core/log.h"
#include "formats/rar_writer.h"
#include "loading/archive.h"
#include "platform/rar.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

// Works one level below the scratch directory, so "../x" still lands inside it.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal error now arrives as a FatalCalled exception, which Extract turns into a string
        // the tests can compare.
        SetFatalHandler(ThrowFatal);
        fs::create_directory("work");
        // The current directory is moved, so the relative paths in the tests, demo.log among them,
        // mean files under work, and "../" means the scratch directory.
        fs::current_path("work");
    }
    void TearDown() override { SetFatalHandler(nullptr); }

    static RarEntry File(const std::string& name, const std::string& data) {
        RarEntry entry;
        entry.name = name;
        entry.data = data;
        return entry;
    }
    static RarEntry Dir(const std::string& name) {
        RarEntry entry;
        entry.name = name;
        entry.kind = RarEntryKind::Directory;
        return entry;
    }
    // Extracts; returns the fatal message, or "" when extraction finished.
    static std::string Extract() {
        // Only FatalCalled is turned into a message; another exception passes through and fails
        // the test.
        try {
            ExtractArchive();
        } catch (const FatalCalled& fatal) {
            return fatal.what();
        }
        return "";
    }
    // A link in the way is refused by libarchive; from libarchive 3.8 on the refusal
    // carries the system's reason ("(Too many levels of symbolic links)"), before it none.
    static std::string WithoutReason(const std::string& fatal) {
        size_t reason = fatal.find("! (");
        // Keeps the exclamation mark and drops what follows: "Cant unpack data/up/x.txt! (some
        // reason)" becomes "Cant unpack data/up/x.txt!". The search result is tested first, so
        // back() is not called on an empty message.
        return reason == std::string::npos || fatal.back() != ')' ? fatal : fatal.substr(0, reason + 1);
    }

    ScopedWorkDir scratch_;
};

// Holds NUL, line ends and bytes above 127, so a copy that stops at a NUL or translates line ends
// would not compare equal.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

TEST_F(ArchiveTest, ExtractsEveryEntryInOrderWithOneLogLineEach) {
    WriteFile("../source.bin", AllBytes());
    // This entry takes its content from a file on disk through sourcePath, where File puts it in
    // data; both ways of packing go through the same extraction.
    RarEntry fromFile;
    fromFile.name = "data/music/tune2.ogg";
    fromFile.sourcePath = "../source.bin";
    ASSERT_TRUE(WriteRarArchive(kDataArchive, {Dir("data"), Dir("data/script"),
                                               File("data/script/sequencer.ini", "0 1 2 3\n"),
                                               fromFile, File("data/empty.txt", "")}));
    // The file in the way is longer than its replacement, so writing over it without truncating
    // would leave a tail that the comparison below catches.
    WriteFile("data/script/sequencer.ini", "an older tree's file, longer than the new one\n");

    EXPECT_EQ(Extract(), "");
    EXPECT_EQ(ReadFile("demo.log"),
              "Unpacked: data OK\nUnpacked: data/script OK\nUnpacked: data/script/sequencer.ini OK\n"
              "Unpacked: data/music/tune2.ogg OK\nUnpacked: data/empty.txt OK\n");
    EXPECT_EQ(ReadFile("data/script/sequencer.ini"), "0 1 2 3\n");
    EXPECT_EQ(ReadFile("data/music/tune2.ogg"), AllBytes());
    // An entry without data must still create its file, so existence and size are checked apart
    // from content.
    EXPECT_TRUE(fs::is_regular_file("data/empty.txt"));
    EXPECT_EQ(fs::file_size("data/empty.txt"), 0u);

    // A second run over the tree it left replaces everything again.
    EXPECT_EQ(Extract(), "");
    EXPECT_EQ(ReadFile("data/music/tune2.ogg"), AllBytes());
}

// The C++ escapes leave single backslashes in the stored name. No directory entries are packed, so
// data/font has to be created on the way to the file, and the log shows the name with forward
// slashes.
TEST_F(ArchiveTest, StoredBackslashesBecomeDirectories) {
    ASSERT_TRUE(WriteRarArchive(kDataArchive, {File("data\\font\\arial.glf", "glf")}));
    EXPECT_EQ(Extract(), "");
    EXPECT_EQ(ReadFile("data/font/arial.glf"), "glf");
    EXPECT_EQ(ReadFile("demo.log"), "Unpacked: data/font/arial.glf OK\n");
}

// A missing archive is an ordinary case: no fatal, no log file, and the tree already there stays
// as it is. A file that is present but unusable is treated differently, as the next test shows.
TEST_F(ArchiveTest, NoArchiveIsSkippedSilently) {
    WriteFile("data/script/sequencer.ini", "kept");
    EXPECT_EQ(Extract(), "");
    EXPECT_FALSE(fs::exists("demo.log"));
    EXPECT_EQ(ReadFile("data/script/sequencer.ini"), "kept");
}

// A file that is there but no archive would leave an older tree to play: it stops the
// run with what it is instead, and the tree is not touched.
TEST_F(ArchiveTest, AFileThatIsNoArchiveIsFatalAndNamed) {
    WriteFile("data/script/sequencer.ini", "kept");
    WriteFile(kDataArchive, "this is not an archive at all");
    // The inner parentheses hold libarchive's own error text. The empty file below gets a message
    // of its own instead.
    EXPECT_EQ(Extract(), "Cant unpack ./driftmark.dat! (not a RAR archive (Unrecognized archive format))");
    WriteFile(kDataArchive, "");
    EXPECT_EQ(Extract(), "Cant unpack ./driftmark.dat! (an empty file, not RAR)");
    EXPECT_EQ(ReadFile("data/script/sequencer.ini"), "kept");
}

// An archive that breaks off in a header counts as finished, and entries before the cut stay.
// Breaking off in an entry's data is fatal, as the following test checks.
TEST_F(ArchiveTest, TruncatedArchiveKeepsWhatWasExtractedAndGoesOn) {
    ASSERT_TRUE(WriteRarArchive(kDataArchive, {File("a.txt", "first"), File("b.txt", "second entry")}));
    std::string bytes = ReadFile(kDataArchive);
    // Cut inside the second entry's header.
    size_t second = bytes.find("b.txt");
    ASSERT_NE(second, std::string::npos);
    WriteFile(kDataArchive, bytes.substr(0, second - 20));

    EXPECT_EQ(Extract(), "");
    EXPECT_EQ(ReadFile("demo.log"), "Unpacked: a.txt OK\n");
    EXPECT_FALSE(fs::exists("b.txt"));
}

TEST_F(ArchiveTest, ArchiveEndingInsideEntryDataIsFatal) {
    ASSERT_TRUE(WriteRarArchive(kDataArchive, {File("a.txt", "payload bytes")}));
    std::string bytes = ReadFile(kDataArchive);
    // The search for the text finds the data because the writer stores it uncompressed; the
    // assertion stops the test if that changes.
    size_t data = bytes.find("payload");
    ASSERT_NE(data, std::string::npos);
    // Keeps "pay", 3 of the 13 bytes, so the header is whole and the data is short.
    WriteFile(kDataArchive, bytes.substr(0, data + 3));
    EXPECT_EQ(Extract(), "Cant unpack a.txt! (Truncated RAR file data)");
    // The three bytes that could be read must not be left under the entry's name, where they would
    // pass for the file.
    EXPECT_FALSE(fs::exists("a.txt"));
}

// The text in logged follows "Cant unpack " both in the fatal message and in the log line, so one
// string serves both checks.
struct Hostile {
    const char* label;
    RarEntry entry;
    std::string logged;  // the name in the fatal line, then why
};

// The default content is one byte, so an entry written by mistake would leave a file that can be
// found. For a symlink, data is the link's target.
RarEntry Named(const std::string& name, RarEntryKind kind = RarEntryKind::File, const std::string& data = "x") {
    RarEntry entry;
    entry.name = name;
    entry.kind = kind;
    entry.data = data;
    return entry;
}

std::vector<Hostile> HostileEntries(const std::string& outsideAbsolute) {
    RarEntry huge = Named("big.bin");
    // The entry claims 300 MiB, 314572800 bytes, but carries one byte, so it can only be refused
    // on the claimed size and not on the amount of data read.
    huge.claimedSize = uint64_t(300) << 20;
    RarEntry locked = Named("locked.bin");
    locked.encrypted = true;
    // The expected names beside these reasons use forward slashes even where the entry was stored
    // with backslashes, because the message shows the converted name.
    const std::string dotDot = "! (a \"..\" in its path)", colon = "! (a \":\" in its path)";
    return {
        {"parent", Named("../x"), "../x" + dotDot},
        {"parent, backslashes", Named("..\\x"), "../x" + dotDot},
        {"parent inside the path", Named("a\\..\\..\\x"), "a/../../x" + dotDot},
        {"absolute", Named(outsideAbsolute), outsideAbsolute + "! (an absolute path)"},
        {"Windows drive", Named("C:\\x"), "C:/x" + colon},
        {"Windows drive-relative", Named("C:x"), "C:x" + colon},
        {"symlink out of the tree", Named("data/link", RarEntryKind::Symlink, ".."), "data/link! (a link)"},
        {"300 MiB size claim", huge, "big.bin! (larger than 256 MB)"},
        {"encrypted", locked, "locked.bin! (encrypted, it needs a password)"},
    };
}

TEST_F(ArchiveTest, HostileEntriesAreRefusedAndNothingLandsOutside) {
    fs::path outside = fs::current_path().parent_path();  // the scratch directory
    // The absolute path points into the scratch directory, so a failing test would write there and
    // not elsewhere on the machine.
    std::string outsideAbsolute = (outside / "abs" / "x").string();
    for (const Hostile& hostile : HostileEntries(outsideAbsolute)) {
        SCOPED_TRACE(hostile.label);
        // The whole log is compared in each round, so lines from the round before must be gone.
        // The data tree is cleared for the same reason: a leftover would upset the existence
        // checks.
        fs::remove("demo.log");
        fs::remove_all("data");
        // The classic attack: a link first, then a file written through it.
        ASSERT_TRUE(WriteRarArchive(kDataArchive, {File("data/ok.txt", "ok"), hostile.entry,
                                                   File("data/link/x", "through the link"),
                                                   File("data/late.txt", "late")}));
        EXPECT_EQ(Extract(), "Cant unpack " + hostile.logged);
        // The entry before the refused one stays extracted and logged, and the refusal is the last
        // line: nothing after it is processed.
        EXPECT_EQ(ReadFile("demo.log"), "Unpacked: data/ok.txt OK\nCant unpack " + hostile.logged + "\n");
        EXPECT_FALSE(fs::exists(outside / "x"));
        EXPECT_FALSE(fs::exists(outsideAbsolute));
        EXPECT_FALSE(fs::exists("data/late.txt"));
        // symlink_status looks at the name itself without following it, so a link would be noticed
        // whatever it points to.
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status("data/link")));
    }
}

TEST_F(ArchiveTest, ExtractionStartedEarlyLogsAndFailsOnlyWhenTheStageAsks) {
    ASSERT_TRUE(WriteRarArchive(kDataArchive, {File("data/ok.txt", "ok"), Named("../x"),
                                               File("data/late.txt", "late")}));
    StartArchiveExtraction();
    StartArchiveExtraction();  // a second start joins the first
    // The worker logs nothing: lines written now would land among the GL thread's own.
    EXPECT_FALSE(fs::exists("demo.log"));
    // This call picks up the result of the run started above; only now do the log lines appear and
    // the fatal error get raised.
    EXPECT_EQ(Extract(), "Cant unpack ../x! (a \"..\" in its path)");
    EXPECT_EQ(ReadFile("demo.log"), "Unpacked: data/ok.txt OK\nCant unpack ../x! (a \"..\" in its path)\n");
    EXPECT_FALSE(fs::exists("data/late.txt"));

    // Taken once: the next call unpacks afresh.
    fs::remove("demo.log");
    // The new content differs from the first archive's, so a result kept from the earlier run
    // would show up as "ok" instead of "again".
    ASSERT_TRUE(WriteRarArchive(kDataArchive, {File("data/ok.txt", "again")}));
    EXPECT_EQ(Extract(), "");
    EXPECT_EQ(ReadFile("data/ok.txt"), "again");
    EXPECT_EQ(ReadFile("demo.log"), "Unpacked: data/ok.txt OK\n");
}

TEST_F(ArchiveTest, LinksAlreadyOnDiskAreNeverWrittenThrough) {
    WriteFile("../outside.txt", "kept");
    fs::create_directory("data");
    // The target is relative to the folder that holds the link, so from data it climbs two levels,
    // to the file in the scratch directory.
    fs::create_symlink("../../outside.txt", "data/file");
    fs::create_directory_symlink("..", "data/up");
    // A link in the entry's place is replaced by the file; a link on its way is fatal.
    ASSERT_TRUE(WriteRarArchive(kDataArchive, {File("data/file", "new"), File("data/up/x.txt", "x")}));
    // The entries go in order: data/file is already replaced when the second entry stops the run,
    // which is why its new content can be checked below.
    EXPECT_EQ(WithoutReason(Extract()), "Cant unpack data/up/x.txt!");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status("data/file")));
    EXPECT_EQ(ReadFile("data/file"), "new");
    // Writing through the link would have changed this file instead of replacing the link.
    EXPECT_EQ(ReadFile("../outside.txt"), "kept");
    EXPECT_FALSE(fs::exists("../x.txt"));
}

TEST_F(ArchiveTest, MoreThanTenThousandEntriesAreRefusedAtTheFirstOneOver) {
    // Two directories in turn (the RAR reader takes a name repeated in the next entry
    // for a continued file), so the disk sees two directories, not ten thousand.
    std::vector<RarEntry> entries;
    // Exactly the permitted number of entries, so that the single file added after the loop is the
    // first one over.
    for (int i = 0; i < kRarMaxEntries; ++i) entries.push_back(Dir(i % 2 ? "b" : "a"));
    entries.push_back(File("last.txt", "one too many"));
    ASSERT_TRUE(WriteRarArchive(kDataArchive, entries));
    EXPECT_EQ(Extract(), "Cant unpack last.txt! (more than 10000 entries)");
    std::string log = ReadFile("demo.log");
    // One line for each accepted directory and one for the refusal.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), kRarMaxEntries + 1);
    // The last accepted index is 9999, an odd number and so a "b", which makes this the line right
    // before the refusal.
    EXPECT_NE(log.find("Unpacked: b OK\nCant unpack last.txt! (more than 10000 entries)\n"), std::string::npos);
    EXPECT_FALSE(fs::exists("last.txt"));
}

// Calls the check directly with made-up entry facts, so it needs no archive and covers kinds such
// as devices and hard links. Only a path component that is exactly ".." is refused: "a..b" and
// "..." are ordinary names. A hard link is refused although it also counts as a regular file.
TEST(RarEntryCheck, PathAndTypeRules) {
    struct Case {
        const char* path;
        bool regular, directory, link, encrypted;
        int64_t size;
        bool safe;
    };
    // The table uses this size itself and one byte more, to pin the limit as inclusive.
    const int64_t limit = kRarMaxEntrySize;
    const Case cases[] = {
        {"data/scenes/scene01/scene01.vkc", true, false, false, false, 10, true},
        {"data/textures", false, true, false, false, 0, true},
        {"./data/a..b/...", true, false, false, false, 10, true},
        {"data/max.bin", true, false, false, false, limit, true},
        {"data/over.bin", true, false, false, false, limit + 1, false},
        {"", true, false, false, false, 0, false},
        {"/etc/passwd", true, false, false, false, 10, false},
        {"\\etc\\passwd", true, false, false, false, 10, false},
        {"..", false, true, false, false, 0, false},
        {"data/..", false, true, false, false, 0, false},
        {"a\\..\\b", true, false, false, false, 10, false},
        {"data/hard", true, false, true, false, 10, false},   // hard link to a regular file
        {"data/sym", false, false, true, false, 0, false},
        {"data/dev", false, false, false, false, 0, false},   // device, fifo, socket
        {"data/locked", true, false, false, true, 10, false},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no field carries over from the row before.
        RarEntryInfo info;
        info.path = c.path;
        info.regularFile = c.regular;
        info.directory = c.directory;
        info.link = c.link;
        info.encrypted = c.encrypted;
        info.size = c.size;
        EXPECT_EQ(RarEntryIsSafe(info), c.safe) << c.path;
    }
}

}  // namespace

namespace {

TEST_F(ArchiveTest, PackedTreeIsDeterministicAndExtractsToTheSameTree) {
    WriteFile("../tree/script/sequencer.ini", "0 1 2 3\n");
    WriteFile("../tree/music/tune2.ogg", AllBytes());
    WriteFile("../tree/scenes/scene01/scene01.vkc", "1 2 3\n");
    // The second argument is the folder the names start with: ../tree/script/sequencer.ini is
    // packed as data/script/sequencer.ini.
    std::vector<RarEntry> entries = RarEntriesForTree("../tree", "data");
    ASSERT_TRUE(WriteRarArchive("first.dat", entries));
    ASSERT_TRUE(WriteRarArchive(kDataArchive, entries));
    // Packing the same entries twice must give the same bytes, so nothing that varies from one
    // call to the next may enter the archive.
    EXPECT_EQ(ReadFile("first.dat"), ReadFile(kDataArchive));

    EXPECT_EQ(Extract(), "");
    // The log shows the packing order: names sorted within a folder, and a folder before what it
    // holds. The top folder data has no entry of its own and is created on the way.
    EXPECT_EQ(ReadFile("demo.log"),
              "Unpacked: data/music OK\nUnpacked: data/music/tune2.ogg OK\nUnpacked: data/scenes OK\n"
              "Unpacked: data/scenes/scene01 OK\nUnpacked: data/scenes/scene01/scene01.vkc OK\n"
              "Unpacked: data/script OK\nUnpacked: data/script/sequencer.ini OK\n");
    EXPECT_EQ(ReadFile("data/music/tune2.ogg"), AllBytes());
    EXPECT_EQ(ReadFile("data/scenes/scene01/scene01.vkc"), "1 2 3\n");
}

// Everything under the scratch directory but the working directory itself: what an
// extraction left outside it.
std::vector<std::string> OutsideWork() {
    std::vector<std::string> found;
    fs::path scratch = fs::current_path().parent_path();
    for (auto it = fs::recursive_directory_iterator(scratch); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == fs::current_path()) {
            // Without this the iterator would go down into the working directory on its next step,
            // and the extracted tree would be reported as lying outside.
            it.disable_recursion_pending();
            continue;
        }
        // Paths relative to the scratch directory keep the output of a failed comparison readable.
        found.push_back(fs::relative(it->path(), scratch).string());
    }
    // Directory iteration has no fixed order; sorting makes the list the same from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

// Nothing but plain files and directories under the working directory.
bool OnlyFilesAndDirectories() {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        // Takes the type of the entry itself: a link to a plain file counts as a link here and
        // makes the check fail.
        fs::file_type type = entry.symlink_status().type();
        if (type != fs::file_type::regular && type != fs::file_type::directory) return false;
    }
    return true;
}

// The mode is written in octal with the Unix file type in its upper digits: 0010644 is a FIFO with
// permissions 644. The entry's kind stays File, so the mode alone marks it as special.
RarEntry WithMode(const std::string& name, uint32_t mode) {
    RarEntry entry = Named(name);
    entry.unixMode = mode;
    return entry;
}

// Special files, impossible names and clashing entries: each is refused with the
// entry's name, or extracted safely; nothing lands outside and no special file appears.
TEST_F(ArchiveTest, SpecialFilesNamesAndClashesGetAClearErrorOrASafeResult) {
    // The entry holds 65536 bytes, far more than the 16 its header will claim.
    RarEntry bomb = Named("data/bomb.bin", RarEntryKind::File, std::string(64 * 1024, 'z'));
    bomb.claimedSize = 16;  // more data than the header claims: the rest is never written
    // Longer than the 255 bytes Linux file systems usually allow for one name, so the system
    // refuses to create it. The expected message repeats only the first 259 characters.
    const std::string longName(4096, 'n');
    // Just under the system's path limit, so the checks below can still walk it.
    std::string deepPath = "d";
    while (deepPath.size() < 3700) deepPath += "/" + std::string(240, 'd');
    // The loop adds 241 characters a round; 16 rounds bring the path from 1 to 3857, and this
    // makes 3859, below Linux's path limit of 4096. Each component stays within 255, so the whole
    // depth can be created.
    deepPath += "/f";
    struct Case {
        const char* label;
        std::vector<RarEntry> entries;
        std::string fatal;  // "" when the extraction finishes
    };
    const Case cases[] = {
        {"FIFO", {WithMode("data/fifo", 0010644)}, "Cant unpack data/fifo! (not a regular file or a directory)"},
        {"character device", {WithMode("data/tty", 0020644)}, "Cant unpack data/tty! (not a regular file or a directory)"},
        {"block device", {WithMode("data/disk", 0060644)}, "Cant unpack data/disk! (not a regular file or a directory)"},
        {"socket", {WithMode("data/sock", 0140644)}, "Cant unpack data/sock! (not a regular file or a directory)"},
        {"data beyond the claimed size", {bomb}, "Cant unpack data/bomb.bin! (more data than its header declares)"},
        {"NUL in the name", {Named(std::string("data/a\0/../../../x", 19))}, ""},
        {"4 KiB name", {Named(longName)}, "Cant unpack " + longName.substr(0, 259) + "! (File name too long)"},
        {"4000-byte path", {Named(deepPath)}, ""},
        // libarchive reads the directory as the file's nameless continuation.
        {"file, then a directory of the same name", {Named("same"), Dir("same"), Named("same/in")},
         "Cant unpack #2 (no name)! (no name stored)"},
        {"directory, then a file of the same name", {Dir("same"), Named("same/in"), Named("same")}, "Cant unpack same! (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // These are the top folders the cases use. Clearing them keeps one case's tree from
        // clashing with the next one's names.
        for (const char* top : {"data", "same", "d"}) fs::remove_all(top);
        ASSERT_TRUE(WriteRarArchive(kDataArchive, c.entries));
        EXPECT_EQ(Extract(), c.fatal);
        // The list has to be empty, so this test must not put files of its own beside the working
        // directory.
        EXPECT_EQ(OutsideWork(), std::vector<std::string>{});
        EXPECT_TRUE(OnlyFilesAndDirectories());
    }
    EXPECT_FALSE(fs::exists("data/bomb.bin") && fs::file_size("data/bomb.bin") > 16);
}

TEST_F(ArchiveTest, DataAsALinkToADirectoryElsewhereIsNeverWrittenThrough) {
    fs::create_directory("../elsewhere");
    // With a directory entry the link is replaced by a real directory; without one, the
    // file under it is refused.
    const struct {
        std::vector<RarEntry> entries;
        const char* fatal;
    } cases[] = {
        {{Dir("data"), File("data/x.txt", "x")}, ""},
        {{File("data/x.txt", "x")}, "Cant unpack data/x.txt!"},
    };
    for (const auto& c : cases) {
        // remove_all on a link removes the link and not what it points to, so the folder elsewhere
        // survives from one case to the next.
        fs::remove_all("data");
        fs::create_directory_symlink("../elsewhere", "data");
        ASSERT_TRUE(WriteRarArchive(kDataArchive, c.entries));
        EXPECT_EQ(WithoutReason(Extract()), c.fatal);
        // Holds for both outcomes: whether the link is replaced or the file is refused, nothing
        // may arrive in the folder behind it.
        EXPECT_TRUE(fs::is_empty("../elsewhere"));
        // A non-empty message makes the first half true, so the link must be gone only in the case
        // that finishes.
        EXPECT_TRUE(*c.fatal || !fs::is_symlink(fs::symlink_status("data")));
    }
}

// As with a link, an entry for the directory itself clears what stands in its place, here a plain
// file, and the file below it can then be written.
TEST_F(ArchiveTest, DataAsAPlainFileIsReplacedByTheTree) {
    WriteFile("data", "a plain file where the tree goes");
    ASSERT_TRUE(WriteRarArchive(kDataArchive, {Dir("data"), File("data/x.txt", "x")}));
    EXPECT_EQ(Extract(), "");
    EXPECT_EQ(ReadFile("data/x.txt"), "x");
}

TEST_F(ArchiveTest, ReadOnlyWorkingDirectoryIsAClearError) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: a read-only directory is still writable";
    // The archive has to be written before the write permission goes, as it lies in the same
    // directory.
    ASSERT_TRUE(WriteRarArchive(kDataArchive, {Dir("data"), File("data/x.txt", "x")}));
    fs::permissions(".", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // The result is kept and compared only after the permission is back, so the directory is
    // writable again whatever the comparisons find.
    std::string fatal = Extract();
    fs::permissions(".", fs::perms::owner_write, fs::perm_options::add);
    // The first entry, the directory itself, already fails, so the message names data and not the
    // file in it, with the system's reason.
    EXPECT_EQ(fatal, "Cant unpack data! (Permission denied)");
    EXPECT_FALSE(fs::exists("data"));
}

// A block fits when it ends at or before the declared size and the general limit: 10 + 6 of 16
// fits, 10 + 7 does not. With -1 declared, only the general limit counts, and a larger declaration
// does not raise it. Adding 1 and SIZE_MAX would wrap to 0 and seem to fit, so the check must not
// rely on a plain sum.
TEST(RarBlockCheck, TheBlockEndIsComparedAsOne) {
    const int64_t max = kRarMaxEntrySize;
    const struct {
        int64_t offset;
        size_t size;
        int64_t declared;
        bool fits;
    } cases[] = {
        {0, 16, 16, true},          {10, 6, 16, true},         {10, 7, 16, false},
        {16, 0, 16, true},          {17, 0, 16, false},        {-1, 1, 16, false},
        {max - 1, 1, -1, true},     {max - 1, 2, -1, false},   {max, 1, -1, false},
        {0, size_t(max) + 1, -1, false}, {1, SIZE_MAX, -1, false},
        {0, size_t(max), max * 2, true}, {0, size_t(max) + 1, max * 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RarBlockFits(c.offset, c.size, c.declared), c.fits)
            << c.offset << " + " << c.size << " of " << c.declared;
}

TEST(RarWriter, UnreadableSourceLeavesNoArchive) {
    // This test has no fixture and so makes its own scratch directory; out.dat is then looked for
    // in a place that starts without one.
    ScopedWorkDir scratch;
    RarEntry entry;
    entry.name = "data/missing.bin";
    entry.sourcePath = "no/such/file";
    // The source can only be found missing while the archive is being made, so failure has to be
    // reported and also leave no started output file.
    EXPECT_FALSE(WriteRarArchive("out.dat", {entry}));
    EXPECT_FALSE(fs::exists("out.dat"));
}

}  // namespace
