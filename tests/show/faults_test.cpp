// What a real machine does to a running show, caused for real: the program killed
// halfway through unpacking, a full disk under the data tree and under the log, stop
// signals, the video encoder killed under a capture, and a show left looping.
// The disk faults come from an LD_PRELOAD library (support/fault_shim.cpp), so they
// need no mount and no privileges.
#include "platform/rar.h"
#include "show/background_run.h"
#include "show/capture_fixture.h"   // ReadPng
#include "support/test_support.h"
#include "support/x_server.h"   // Now, SleepSeconds

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The end of the log, for a failure message (its head is the long extension list).
std::string LogTail() {
    std::string log = ReadFile("demo.log");
    return log.size() > 400 ? "..." + log.substr(log.size() - 400) : log;
}

std::string FaultShim() { return std::string("LD_PRELOAD=") + DRIFTMARK_FAULT_SHIM; }

bool CopyDataArchive() {
    fs::path archive = fs::path(DRIFTMARK_BUILD_DIR) / "driftmark.dat";
    if (!fs::exists(archive)) return false;
    fs::copy_file(archive, "driftmark.dat");
    return true;
}

// Every regular file under `root`, by its path relative to root's parent.
std::map<std::string, std::string> FilesUnder(const fs::path& root, const fs::path& base) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), base).string()] = ReadFile(entry.path().string());
    return files;
}

// The archive's files as the reader itself unpacks them, in a directory of their own.
std::map<std::string, std::string> ArchiveFiles() {
    const fs::path here = fs::current_path();
    fs::create_directory("reference");
    fs::current_path("reference");
    RarOpenArchiveData open;
    open.arcName = "../driftmark.dat";
    RarArchive* archive = RarOpenArchive(&open);
    RarHeaderData header;
    while (archive && RarReadHeader(archive, &header) == kRarSuccess) RarProcessFile(archive, kRarExtract);
    RarCloseArchive(archive);
    fs::current_path(here);
    return FilesUnder("reference/data", "reference");
}

bool IsPartial(const std::string& path) { return EndsWith(path, ".partial"); }

// Every file in place under data/ is whole: it equals its archive entry. Left-over
// ".partial" files of a killed run are counted, not compared.
void ExpectNoBrokenFileInPlace(const std::map<std::string, std::string>& reference, int* inPlace,
                               int* partial) {
    *inPlace = *partial = 0;
    for (const auto& [path, bytes] : FilesUnder("data", ".")) {
        if (IsPartial(path)) {
            ++*partial;
            continue;
        }
        ++*inPlace;
        auto entry = reference.find(path);
        ASSERT_NE(entry, reference.end()) << path << " is not in the archive";
        EXPECT_TRUE(entry->second == bytes) << path << " is in place but differs from its archive entry ("
                                            << bytes.size() << " of " << entry->second.size() << " bytes)";
    }
}

const char* const kShortPlay = "--autostart --no-sound --windowed --fixed-fps 10 --to 0.5";

TEST(Faults, UnpackingKilledHalfwayThroughAFileLeavesNoFileThatLooksWhole) {
    ScopedWorkDir dir;
    if (!CopyDataArchive()) GTEST_SKIP() << "the build has made no driftmark.dat";
    const std::map<std::string, std::string> reference = ArchiveFiles();
    ASSERT_GT(reference.size(), 40u);
    // Killed in the middle of the 1st, 10th and 40th file written; each run starts from
    // what the last one left.
    for (int file : {1, 10, 40}) {
        SCOPED_TRACE("killed in file " + std::to_string(file));
        BackgroundRun run({FaultShim(), "DRIFTMARK_FAULT_PATH=/data/", "DRIFTMARK_FAULT_KILL_FILE=" + std::to_string(file)},
                          kShortPlay);
        int status = run.Wait();
        ASSERT_TRUE(KilledBy(status, SIGKILL)) << Describe(status) << "\n" << ReadFile("run.err");
        int inPlace = 0, partial = 0;
        ExpectNoBrokenFileInPlace(reference, &inPlace, &partial);
        EXPECT_EQ(inPlace, file - 1);
        EXPECT_EQ(partial, 1);
    }
    // Without the archive the tree is used as it is: the first file missing is named.
    fs::rename("driftmark.dat", "away.dat");
    {
        BackgroundRun run({}, kShortPlay);
        int status = run.Wait();
        EXPECT_TRUE(ExitedWith(status, 1)) << Describe(status);
        std::string err = ReadFile("run.err");
        EXPECT_TRUE(Contains(err, "driftmark: ") && Contains(err, "data/")) << err;
    }
    // With it, everything is unpacked again and the show plays.
    fs::rename("away.dat", "driftmark.dat");
    BackgroundRun run({}, kShortPlay);
    int status = run.Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << ReadFile("run.err");
    EXPECT_TRUE(EndsWith(ReadFile("demo.log"), "---- ended ----\n"));
    EXPECT_TRUE(FilesUnder("data", ".") == reference) << "the tree is not the archive's";
}

TEST(Faults, FullDiskWhileUnpackingNamesTheFileAndLeavesNoPartialFile) {
    ScopedWorkDir dir;
    if (!CopyDataArchive()) GTEST_SKIP() << "the build has made no driftmark.dat";
    const std::map<std::string, std::string> reference = ArchiveFiles();
    // Room for a few files, then none: the file being written when it ran out fails.
    BackgroundRun run({FaultShim(), "DRIFTMARK_FAULT_PATH=/data/", "DRIFTMARK_FAULT_ENOSPC_AFTER=3000000"}, kShortPlay);
    int status = run.Wait();
    EXPECT_TRUE(ExitedWith(status, 1)) << Describe(status);
    std::string err = ReadFile("run.err");
    EXPECT_TRUE(Contains(err, "driftmark: Cant unpack data/") && Contains(err, "! (No space left on device)"))
        << err;
    EXPECT_TRUE(Contains(ReadFile("demo.log"), "! (No space left on device)\n"));
    int inPlace = 0, partial = 0;
    ExpectNoBrokenFileInPlace(reference, &inPlace, &partial);
    EXPECT_EQ(partial, 0);
    EXPECT_GT(inPlace, 0);
}

TEST(Faults, FullDiskUnderTheLogNeverStopsTheShow) {
    // No room at all, and room for the first lines only.
    for (const char* room : {"0", "300"}) {
        SCOPED_TRACE(std::string("room for ") + room + " bytes of log");
        ScopedWorkDir dir;
        if (!CopyDataArchive()) GTEST_SKIP() << "the build has made no driftmark.dat";
        BackgroundRun run({FaultShim(), "DRIFTMARK_FAULT_PATH=demo.log", std::string("DRIFTMARK_FAULT_ENOSPC_AFTER=") + room},
                          kShortPlay);
        int status = run.Wait();
        EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << ReadFile("run.err");
        EXPECT_LE(ReadFile("demo.log").size(), static_cast<size_t>(std::atoi(room)));
    }
}

// The whole show at a fixed step: minutes of frames, long enough to be stopped.
const char* const kLongPlay = "--autostart --no-sound --windowed --resolution 640x480 --fixed-fps 30";

TEST(Faults, StopSignalsEndTheShowAsAKeyDoesAndTellTheParent) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
        SCOPED_TRACE(name);
        ScopedWorkDir dir;
        if (!CopyDataArchive()) GTEST_SKIP() << "the build has made no driftmark.dat";
        BackgroundRun run({}, kLongPlay);
        ASSERT_TRUE(WaitForLog("FMOD: Unpausing...\n")) << ReadFile("run.err");
        SleepSeconds(0.5);
        kill(run.pid(), signal);
        int status = run.Wait(10.0);
        EXPECT_TRUE(KilledBy(status, signal)) << Describe(status) << "\n" << ReadFile("run.err");
        EXPECT_TRUE(EndsWith(ReadFile("demo.log"), "---- stopped by " + name + " ----\n---- ended ----\n"))
            << LogTail();
    }
}

TEST(Faults, SecondSigintEndsAtOnce) {
    ScopedWorkDir dir;
    if (!CopyDataArchive()) GTEST_SKIP() << "the build has made no driftmark.dat";
    BackgroundRun run({}, kLongPlay);
    ASSERT_TRUE(WaitForLog("FMOD: Unpausing...\n")) << ReadFile("run.err");
    kill(run.pid(), SIGINT);
    kill(run.pid(), SIGINT);
    int status = run.Wait(5.0);
    EXPECT_TRUE(KilledBy(status, SIGINT)) << Describe(status);
}

// The children of a process, from /proc.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    for (pid_t child; list >> child;) children.push_back(child);
    return children;
}

TEST(Faults, EncoderKilledUnderACaptureIsAClearErrorAndLeavesNoPartialVideo) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "skipped: no ffmpeg";
    ScopedWorkDir dir;
    if (!CopyDataArchive()) GTEST_SKIP() << "the build has made no driftmark.dat";
    BackgroundRun run({}, "--autostart --no-sound --fixed-fps 30 --resolution 160x120 --capture out.mp4");
    std::vector<pid_t> children;
    const double deadline = Now() + kRunTimeout;
    while ((children = ChildrenOf(run.pid())).empty() && Now() < deadline) SleepSeconds(0.05);
    ASSERT_FALSE(children.empty()) << "no encoder started\n" << ReadFile("run.err");
    SleepSeconds(1.0);
    for (pid_t child : children) kill(child, SIGKILL);
    int status = run.Wait();
    EXPECT_TRUE(ExitedWith(status, 1)) << Describe(status);
    std::string err = ReadFile("run.err");
    EXPECT_TRUE(Contains(err, "the video encoder (ffmpeg) stopped taking frames")) << err;
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_FALSE(Contains(entry.path().filename().string(), "out.mp4") ||
                     Contains(entry.path().filename().string(), ".driftmark-capture"))
            << entry.path() << " was left behind";
}

// The frames are written by the capture's own threads; a write that fails there still
// ends the run at once, naming the frame, and what was written before it is whole.
TEST(Faults, FrameThatCannotBeWrittenEndsAPngCaptureNamingIt) {
    ScopedWorkDir dir;
    if (!CopyDataArchive()) GTEST_SKIP() << "the build has made no driftmark.dat";
    BackgroundRun run({}, "--autostart --no-sound --fixed-fps 30 --resolution 160x120 --capture frames");
    const double deadline = Now() + kRunTimeout;
    while (!fs::exists("frames/frame000030.png") && Now() < deadline) SleepSeconds(0.02);
    ASSERT_TRUE(fs::exists("frames/frame000030.png")) << ReadFile("run.err");
    // The directory goes away under the capture: the next frame cannot be created.
    fs::rename("frames", "taken");
    int status = run.Wait();
    EXPECT_TRUE(ExitedWith(status, 1)) << Describe(status);
    std::string err = ReadFile("run.err");
    EXPECT_TRUE(Contains(err, "driftmark: Capture: cannot create frames/frame")) << err;
    EXPECT_TRUE(Contains(err, ".png: No such file or directory")) << err;
    int whole = 0;
    for (const auto& entry : fs::directory_iterator("taken")) {
        if (entry.path().extension() != ".png") continue;
        RgbImage image;
        EXPECT_TRUE(ReadPng(entry.path().string(), &image)) << entry.path() << " is not a whole PNG";
        ++whole;
    }
    EXPECT_GE(whole, 31);
}

}  // namespace
