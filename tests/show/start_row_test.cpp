// Starting at a row (--row N): the first shown frame is the whole run's first frame of
// that row, before and after a music restart, with the frames and music after it the
// whole run's; a row the script does not have ends the run naming how many it has.
#include "show/capture_fixture.h"

#include "support/test_support.h"

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// At 10 fps frame k reads music k / 10 s: row 1 (scene 1) on frames 0-14, row 2
// (scene 3) on 15-29, row 3 (the music restart) on frame 30, row 4 (scene 6) on 31-44
// and row 5 (scene 9) on 45-59 of the rewound music; frame 60 reaches the end row.
const char* const kScript = "1500 0 0 1\n3000 0 0 3\n0 0 0 -2\n1500 0 0 6\n3000 0 0 9\n0 0 0 0\n";
constexpr int kShowFrames = 60;
const char* const kSmall = "--autostart --fixed-fps 10 --resolution 160x120";

int FrameCount(const std::string& dir) {
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") ++frames;
    return frames;
}

TEST(StartRow, ShowsFromTheRowsFirstFrameAsTheWholeRunHasIt) {
    ScopedWorkDir dir;
    WriteShowData(".", kScript, 4.0, 0.5);
    ProgramRun full = RunDriftmark(std::string(kSmall) + " --capture full");
    ASSERT_EQ(full.status, 0) << full.err;
    WavAudio fullWav;
    ASSERT_TRUE(ReadWav("full/music.wav", &fullWav));

    const struct Case {
        int row;
        int firstFrame;   // of the whole run
    } cases[] = {{1, 0}, {2, 15}, {3, 30}, {4, 31}, {5, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE("--row " + std::to_string(c.row));
        fs::remove_all("part");
        ProgramRun run = RunDriftmark(std::string(kSmall) + " --row " + std::to_string(c.row) + " --capture part");
        ASSERT_EQ(run.status, 0) << run.err;
        const int frames = kShowFrames - c.firstFrame;
        ASSERT_EQ(FrameCount("part"), frames);
        for (int k = 0; k < frames; ++k) {
            RgbImage expected, got;
            ASSERT_TRUE(ReadPng("full/" + FrameName(c.firstFrame + k), &expected));
            ASSERT_TRUE(ReadPng("part/" + FrameName(k), &got)) << k;
            EXPECT_TRUE(expected.rgb == got.rgb) << "frame " << k << " is not the whole run's frame "
                                                 << c.firstFrame + k;
        }
        WavAudio wav;
        ASSERT_TRUE(ReadWav("part/music.wav", &wav));
        const size_t begin = static_cast<size_t>(c.firstFrame) * 44100 / 10 * 2;
        ASSERT_EQ(wav.samples.size(), fullWav.samples.size() - begin);
        EXPECT_TRUE(std::equal(wav.samples.begin(), wav.samples.end(), fullWav.samples.begin() + begin));
    }
}

TEST(StartRow, ARowPastTheScriptsLastEndsTheRunNamingTheRowCount) {
    ScopedWorkDir dir;
    WriteShowData(".", kScript, 4.0);
    ProgramRun run = RunDriftmark(std::string(kSmall) + " --row 6 --capture frames");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(FrameCount("frames"), 0);
    EXPECT_NE(run.err.find("--row 6: the script has 5 rows before its end row (use 1 to 5)"), std::string::npos)
        << run.err;
}

}  // namespace
