// Loop mode as a screen left running would use it: twenty loops of a short timeline
// that still plays every scene, drawn, at a fixed step; from the second loop on
// nothing may pile up (memory, descriptors, threads, GL objects) and every loop must
// start with the same picture, the music from its start with it.
#include "support/test_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kLoops = 20;
// Each of the eleven scenes for 0.3 s: three frames at 10 fps, 34 frames a loop (the
// last reaches the end row and starts the next loop instead of being shown).
constexpr int kFramesPerLoop = 34;

struct LoopStats {
    int loop = 0;
    long frames = 0, rssKb = 0, heapKb = 0;
    int fds = 0, threads = 0, textures = 0, lists = 0, buffers = 0;
    std::string startHash, loopHash;
};

std::vector<LoopStats> ReadStats(const std::string& path) {
    std::vector<LoopStats> all;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        LoopStats s;
        std::string key;
        words >> key >> s.loop >> key >> s.frames >> key >> s.rssKb >> key >> s.heapKb >> key >> s.fds >> key >> s.threads >> key >>
            s.textures >> key >> s.lists >> key >> s.buffers >> key >> s.startHash >> key >> s.loopHash;
        if (words) all.push_back(s);
    }
    return all;
}

// The music clock at each reading: it goes back once a loop, to its start.
std::vector<int> MusicRestarts(const std::string& tracePath) {
    std::ifstream in(tracePath);
    std::vector<int> restartedAt;
    double seconds = 0, took = 0;
    int milliseconds = 0, previous = -1;
    while (in >> seconds >> milliseconds >> took) {
        if (previous >= 0 && milliseconds < previous) restartedAt.push_back(milliseconds);
        previous = milliseconds;
    }
    return restartedAt;
}

TEST(LoopSoak, TwentyLoopsHoldNothingMoreAndStartAlike) {
    fs::path data = fs::path(DRIFTMARK_BUILD_DIR) / "data";
    if (!fs::exists(data)) GTEST_SKIP() << "the build has made no data tree";
    ScopedWorkDir dir;
    // The built tree with a short timeline (no archive: the tree on disk is used).
    fs::copy(data, "data", fs::copy_options::recursive);
    std::string script;
    for (int scene = 1; scene <= 11; ++scene) script += std::to_string(300 * scene) + " 0 0 " + std::to_string(scene) + "\n";
    WriteFile("data/script/sequencer.ini", script + "0 0 0 0\n");

    // A key ends it in the twenty-first loop.
    const std::string input = "char@" + std::to_string(kLoops * kFramesPerLoop + 5);
    // llvmpipe draws in the calling thread (LP_NUM_THREADS=0): with its rasterizer
    // threads Mesa 25 keeps one more megabyte of its own after the eighteenth loop, the
    // same loop every run, which would hide what the program itself holds.
    std::string command = "env SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 DRIFTMARK_LOOP_STATS=stats.txt "
                          "DRIFTMARK_MUSIC_TRACE=trace.txt "
                          "DRIFTMARK_TEST_INPUT=" + input + " timeout 600 " + DRIFTMARK_BINARY +
                          " --autostart --no-sound --windowed --resolution 640x480 --fixed-fps 10 --loop"
                          " >run.out 2>run.err </dev/null";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadFile("run.err");
    std::string log = ReadFile("demo.log");
    EXPECT_NE(log.find("---- loop 21 ----\n"), std::string::npos);
    EXPECT_NE(log.rfind("---- user abort ----\n---- ended ----\n"), std::string::npos);

    std::vector<LoopStats> stats = ReadStats("stats.txt");
    ASSERT_EQ(stats.size(), static_cast<size_t>(kLoops));
    const LoopStats& first = stats[0];
    const LoopStats& second = stats[1];
    long lowestRss = second.rssKb, highestRss = second.rssKb;
    for (const LoopStats& s : stats) {
        SCOPED_TRACE("loop " + std::to_string(s.loop));
        std::printf("loop %2d: rss %ld kB, heap in use %ld kB, %d fds, %d threads, %d textures, %d lists, %d buffers, start %s\n",
                    s.loop, s.rssKb, s.heapKb, s.fds, s.threads, s.textures, s.lists, s.buffers, s.startHash.c_str());
        EXPECT_EQ(s.frames, kFramesPerLoop);
        EXPECT_EQ(s.startHash, first.startHash) << "the loop starts with another picture";
        EXPECT_EQ(s.loopHash, first.loopHash) << "a frame of the loop differs from the first loop's";
        if (s.loop < 2) continue;
        lowestRss = std::min(lowestRss, s.rssKb);
        highestRss = std::max(highestRss, s.rssKb);
        EXPECT_EQ(s.fds, second.fds);
        EXPECT_EQ(s.threads, second.threads);
        EXPECT_EQ(s.textures, second.textures);
        EXPECT_EQ(s.lists, second.lists);
        EXPECT_EQ(s.buffers, second.buffers);
    }
    EXPECT_LT(highestRss - lowestRss, 1024) << "resident memory grew from loop 2 on";

    // The music starts again with each loop, at 0 on its first frame.
    std::vector<int> restarts = MusicRestarts("trace.txt");
    EXPECT_EQ(restarts.size(), static_cast<size_t>(kLoops));
    for (int at : restarts) EXPECT_EQ(at, 0);
}

}  // namespace
