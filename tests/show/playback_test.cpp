// Whole runs with a playback range and the viewing controls: --from frames against a
// full run's (pixels and music), where --to ends, the split capture of
// scripts/render-parallel.sh against one capture of the same range, and --dev's keys
// driving pause, step and seek.
#include "show/capture_fixture.h"

#include "formats/rar_writer.h"
#include "support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// At 10 fps frame k reads music k / 10 s: scene 1 on frames 0-14, scene 3 (the glow
// grabs) on 15-29, the restart row on frame 30, then scene 6 (31-44) and scene 9
// (45-59) on the rewound music; frame 60 reaches the end row.
const char* const kRestartScript =
    "1500 0 0 1\n3000 0 0 3\n0 0 0 -2\n1500 0 0 6\n3000 0 0 9\n0 0 0 0\n";
constexpr int kShowFrames = 60;
const char* const kSmall = "--fixed-fps 10 --resolution 160x120";

std::set<int> FrameNumbers(const std::string& dir) {
    std::set<int> frames;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("frame", 0) == 0 && entry.path().extension() == ".png")
            frames.insert(std::atoi(name.c_str() + 5));
    }
    return frames;
}

std::set<int> Range(int first, int end) {
    std::set<int> frames;
    for (int k = first; k < end; ++k) frames.insert(k);
    return frames;
}

TEST(PlaybackRun, FromFramesAndMusicEqualAFullRunsAndToEndsOnTheRightFrame) {
    ScopedWorkDir dir;
    WriteShowData(".", kRestartScript, 4.0, 0.5);
    ProgramRun full = RunDriftmark(std::string(kSmall) + " --capture full");
    ASSERT_EQ(full.status, 0) << full.err;
    ASSERT_EQ(FrameNumbers("full"), Range(0, kShowFrames));
    WavAudio fullWav;
    ASSERT_TRUE(ReadWav("full/music.wav", &fullWav));

    struct Case {
        const char* range;
        int first, end;   // frames written: first .. end - 1
    };
    const Case cases[] = {
        {"--from 2 --to 2.35", 20, 24},    // scene 3, glow grabs made with drawing off
        {"--from 4.0 --to 4.3", 40, 43},   // scene 6, after the restart row; --to excludes 4.3
        {"--from 5.21", 53, kShowFrames},  // scene 9 to the show's end row
        {"--to 0.5", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        fs::remove_all("part");
        ProgramRun run = RunDriftmark(std::string(kSmall) + " " + c.range + " --capture part");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(FrameNumbers("part"), Range(c.first, c.end));
        EXPECT_EQ(ReadFile("demo.log").substr(ReadFile("demo.log").size() - 16), "---- ended ----\n");
        for (int k = c.first; k < c.end; ++k) {
            RgbImage expected, got;
            ASSERT_TRUE(ReadPng("full/" + FrameName(k), &expected));
            ASSERT_TRUE(ReadPng("part/" + FrameName(k), &got));
            EXPECT_TRUE(expected.rgb == got.rgb) << "frame " << k << " differs from the full run's";
        }
        // The range's music is the full run's samples of the same frames.
        WavAudio wav;
        ASSERT_TRUE(ReadWav("part/music.wav", &wav));
        const size_t begin = static_cast<size_t>(c.first) * 44100 / 10 * 2;
        const size_t end = static_cast<size_t>(c.end) * 44100 / 10 * 2;
        ASSERT_EQ(wav.samples.size(), end - begin);
        EXPECT_TRUE(std::equal(wav.samples.begin(), wav.samples.end(), fullWav.samples.begin() + begin));
    }
}

// PSNR of every frame of b against a (ffmpeg's psnr filter); the smallest, with
// identical frames counting as 100 dB.
double WorstPsnr(const std::string& a, const std::string& b) {
    std::string command = "ffmpeg -v error -nostdin -i " + a + " -i " + b +
                          " -lavfi psnr=stats_file=psnr.txt -f null - 2>psnr.err";
    if (std::system(command.c_str()) != 0) return -1;
    std::istringstream lines(ReadFile("psnr.txt"));
    std::string line;
    double worst = 100;
    int count = 0;
    while (std::getline(lines, line)) {
        size_t at = line.find("psnr_avg:");
        if (at == std::string::npos) continue;
        ++count;
        std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
        if (value != "inf") worst = std::min(worst, std::atof(value.c_str()));
    }
    return count > 0 ? worst : -1;
}

TEST(PlaybackRun, ATwoJobSplitCaptureEqualsOneCaptureOfTheRange) {
    if (std::system("command -v parallel >/dev/null") != 0) GTEST_SKIP() << "GNU parallel is not installed";
    ScopedWorkDir dir;
    WriteShowData("tree", "6000 0 0 1\n12000 0 0 2\n18000 0 0 3\n24000 0 0 4\n0 0 0 0\n", 25.0, 3.0);
    ASSERT_TRUE(WriteRarArchive("driftmark.dat", RarEntriesForTree("tree/data", "data")));
    // 20 s at 5 fps: frames 10 to 109.
    const std::string range = "--fixed-fps 5 --resolution 64x48 --from 2 --to 22";
    ProgramRun single = RunDriftmark(range + " --capture single.mp4");
    ASSERT_EQ(single.status, 0) << single.err;

    std::string command = "DRIFTMARK=" + std::string(DRIFTMARK_BINARY) + " DRIFTMARK_DATA=driftmark.dat " +
                          DRIFTMARK_SOURCE_DIR + "/scripts/render-parallel.sh split.mp4 --jobs 2 " + range +
                          " >split.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile("split.out");
    std::string out = ReadFile("split.out");
    EXPECT_NE(out.find("seg-000"), std::string::npos) << out;
    EXPECT_NE(out.find("seg-001"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists("split.mp4.parts")) << "the parts go once joined";

    Probe one = ProbeVideo("single.mp4");
    Probe split = ProbeVideo("split.mp4");
    EXPECT_EQ(one.frames, 100);
    EXPECT_EQ(split.frames, one.frames);
    EXPECT_EQ(split.audioStreams, 1);
    EXPECT_EQ(split.audioCodec, "aac");
    EXPECT_NEAR(split.audioDuration, 20.0, 0.05);
    EXPECT_GE(WorstPsnr("single.mp4", "split.mp4"), 45.0) << ReadFile("psnr.txt");
}

TEST(PlaybackRun, ASplitCaptureFailsWithTheSegmentsErrorAndARerunRendersTheRestRemotely) {
    if (std::system("command -v parallel >/dev/null") != 0) GTEST_SKIP() << "GNU parallel is not installed";
    ScopedWorkDir dir;
    WriteShowData("tree", "3000 0 0 1\n0 0 0 0\n", 4.0);
    ASSERT_TRUE(WriteRarArchive("driftmark.dat", RarEntriesForTree("tree/data", "data")));
    const std::string script = "DRIFTMARK_DATA=driftmark.dat " + std::string(DRIFTMARK_SOURCE_DIR) +
                               "/scripts/render-parallel.sh out.mkv --jobs 3 --fixed-fps 5 --resolution 32x24";
    // A program that fails for the middle segment while the marker file exists.
    const std::string marker = dir.path() + "/fail-middle";
    WriteFile("failing.sh", "#!/bin/sh\ncase \" $* \" in *' --from 1.0000'*)\n"
                            "  if [ -e '" + marker + "' ]; then echo 'no luck here' >&2; exit 3; fi;;\nesac\n"
                            "exec " + std::string(DRIFTMARK_BINARY) + " \"$@\"\n");
    fs::permissions("failing.sh", fs::perms::owner_all);
    WriteFile(marker, "");
    ASSERT_NE(std::system(("DRIFTMARK=./failing.sh " + script + " >run1.out 2>&1").c_str()), 0);
    std::string first = ReadFile("run1.out");
    EXPECT_NE(first.find("no luck here"), std::string::npos) << first;
    EXPECT_NE(first.find("seg-001 failed with status 3"), std::string::npos) << first;
    EXPECT_FALSE(fs::exists("out.mkv"));

    // The segments that were running finished; the rerun renders only the failed one,
    // here on a "remote" host: an ssh stand-in that runs the command in a home of its own,
    // so the files go there and back as with a real host. Like sshd it sets SHELL, which
    // parallel's remote wrapper runs the job with (without it the job silently does nothing).
    fs::remove(marker);
    if (std::system("command -v rsync >/dev/null") != 0) GTEST_SKIP() << "rsync is not installed";
    MakeDirs("remote-home");
    WriteFile("fake-ssh", "#!/bin/bash\nwhile [[ $1 == -* ]]; do case $1 in -l|-o|-p|-i|-S) shift 2;; *) shift;; "
                          "esac; done\nshift; [ \"$1\" = -- ] && shift\ncd '" + dir.path() +
                          "/remote-home' && SHELL=/bin/bash exec bash -c \"$*\"\n");
    fs::permissions("fake-ssh", fs::perms::owner_all);
    WriteFile("hosts", "1/far-away\n");
    ASSERT_EQ(std::system(("PARALLEL_SSH=" + dir.path() + "/fake-ssh DRIFTMARK=./failing.sh " + script +
                           " --hosts hosts >run2.out 2>&1").c_str()), 0)
        << ReadFile("run2.out");
    EXPECT_TRUE(fs::is_empty("remote-home")) << "the remote files are cleaned up";
    std::string second = ReadFile("run2.out");
    EXPECT_NE(second.find("rendering 1 of 3 segments"), std::string::npos) << second;
    EXPECT_EQ(ProbeVideo("out.mkv").frames, 15);
}

TEST(PlaybackRun, DevKeysPauseStepSeekAndOnlyEscapeEnds) {
    ScopedWorkDir dir;
    WriteShowData(".", kRestartScript, 4.0);
    // Pause after frame 5, step to 6 and 7, seek 5 s ahead (frame 57), 5 s back (a
    // replay to frame 7, still paused), to the next row (scene 3 begins on frame 15),
    // to the previous row (row 0, frame 0), play on; a click does nothing, Escape ends.
    const char* input =
        "key:Space@5,key:.@5,key:.@5,key:Right@7,key:Left@57,key:PageDown@7,key:PageUp@16,"
        "key:Space@0,click@3,key:Escape@8";
    ProgramRun run = RunDriftmark("--dev --autostart --no-sound --fixed-fps 10",
                                  std::string("DRIFTMARK_TEST_INPUT=") + input);
    ASSERT_EQ(run.status, 0) << run.err;
    const char* const expected[] = {
        "dev: paused at 0.50 s, frame 5, row 0, scene 1, paused",
        "dev: showing at 0.60 s, frame 6, row 0, scene 1, paused",
        "dev: showing at 0.70 s, frame 7, row 0, scene 1, paused",
        "dev: showing at 5.70 s, frame 57, row 4, scene 9, paused",
        "dev: back to 0.70 s: replaying from the start",
        "dev: showing at 0.70 s, frame 7, row 0, scene 1, paused",
        "dev: showing at 1.60 s, frame 16, row 1, scene 3, paused",
        "dev: back to 0.00 s: replaying from the start",
        "dev: showing at 0.00 s, frame 0, row 0, scene 1, paused",
        "dev: playing at 0.00 s, frame 0, row 0, scene 1",
    };
    size_t at = 0;
    for (const char* line : expected) {
        size_t found = run.err.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << run.err;
        if (found != std::string::npos) at = found;
    }
    std::string log = ReadFile("demo.log");
    EXPECT_NE(log.find("---- user abort ----\n---- ended ----\n"), std::string::npos) << log;
}

TEST(PlaybackRun, WithoutDevArrowsAndPageKeysDoNothing) {
    ScopedWorkDir dir;
    WriteShowData(".", kRestartScript, 4.0);
    ProgramRun run = RunDriftmark(std::string(kSmall) + " --capture frames",
                                  "DRIFTMARK_TEST_INPUT=key:Left@2,key:PageDown@3,key:Right@4,char@8");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FrameNumbers("frames"), Range(0, 9)) << "the show plays on to the key press after frame 8";
    EXPECT_EQ(run.err.find("dev:"), std::string::npos);
}

}  // namespace
