// Frame clock and display-mode search.
#include "core/frame_clock.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <vector>

using namespace driftmark;

namespace {

// Each test leaves the clock on the performance counter, even when an assertion ends it
// early.
class ShellFrameClock : public ::testing::Test {
protected:
    void TearDown() override { StartFrameClock(0); }
};

TEST_F(ShellFrameClock, FixedStepAdvancesExactlyOneStepPerFrame) {
    StartFrameClock(30);
    EXPECT_EQ(FrameClockFixedFps(), 30);
    EXPECT_EQ(frameClock.frameTime, 0.0f);
    for (int frame = 0; frame <= 9000; ++frame) {
        AdvanceFrameClock();
        ASSERT_EQ(frameClock.frameNumber, frame);
        // From the frame number, never summed: frame 9000 is exactly 300 s.
        ASSERT_EQ(frameClock.frameTime, static_cast<float>(frame / 30.0));
    }
    EXPECT_EQ(frameClock.frameTime, 300.0f);
}

TEST_F(ShellFrameClock, RealTimeCountsFromStart) {
    StartFrameClock(0);
    EXPECT_EQ(FrameClockFixedFps(), 0);
    // Stand in for a start two seconds ago: the first frame already shows them.
    frameClock.startCounter -= 2 * frameClock.counterFrequency;
    AdvanceFrameClock();
    EXPECT_GE(frameClock.frameTime, 2.0f);
    EXPECT_LT(frameClock.frameTime, 3.0f);
    EXPECT_EQ(frameClock.frameNumber, 0);
}

std::vector<DisplayMode> fakeModes;

bool EnumerateFake(int index, DisplayMode* mode) {
    if (index < 0 || index >= static_cast<int>(fakeModes.size())) return false;
    *mode = fakeModes[static_cast<size_t>(index)];
    return true;
}

DisplayMode Mode(int w, int h, int bits, int hz, int index) { return DisplayMode{w, h, bits, hz, index}; }

TEST(ShellDisplayMode, FirstMatchOfSizeAndDepthWinsWhateverTheRefreshRate) {
    fakeModes = {Mode(1024, 768, 32, 75, 0), Mode(800, 600, 16, 60, 1), Mode(800, 600, 32, 85, 2),
                 Mode(800, 600, 32, 60, 3)};
    DisplayMode found;
    ASSERT_TRUE(FindDisplayMode(800, 600, 32, EnumerateFake, &found));
    EXPECT_EQ(found.index, 2);
    EXPECT_EQ(found.refreshRate, 85);
}

TEST(ShellDisplayMode, NoMatchLeavesTheRecordUntouched) {
    fakeModes = {Mode(1024, 768, 32, 60, 0), Mode(640, 480, 16, 60, 1)};
    DisplayMode found = Mode(1, 2, 3, 4, 5);
    EXPECT_FALSE(FindDisplayMode(640, 480, 32, EnumerateFake, &found));
    EXPECT_EQ(found.width, 1);
    EXPECT_EQ(found.index, 5);
    fakeModes.clear();
    EXPECT_FALSE(FindDisplayMode(640, 480, 32, EnumerateFake, &found));
}

}  // namespace
