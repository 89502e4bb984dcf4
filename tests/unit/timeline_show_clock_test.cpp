// The show clock without a window: what the whole-run tests (all on a fixed step)
// cannot show, the hold and release of a real-time clock, and the row bookkeeping that
// Page Up seeks to.
#include "core/frame_clock.h"
#include "timeline/sequencer.h"
#include "timeline/show_clock.h"

#include <gtest/gtest.h>

using namespace driftmark;

namespace {

class ShowClockTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        sequencer.currentRow = 0;
        RestartShowClock();
        StartFrameClock(0);
    }

    // One frame as the window paints it: the clock advances, then the frame ends.
    static void PlayFrame(bool shown) {
        AdvanceFrameClock();
        EndShowFrame(shown);
    }

    // Pretends the wall clock moved on by seconds since "start".
    static void WallClockJumps(double seconds) {
        frameClock.startCounter -= static_cast<int64_t>(seconds * frameClock.counterFrequency);
    }
};

TEST_F(ShowClockTest, RealTimeFromPlaysAheadSteppedFromZeroThenRunsOnFromTheTarget) {
    StartShowClock(0, 2.0, false);
    ASSERT_TRUE(ShowSeeking());
    int hidden = 0;
    while (!ShowSeekDone()) {
        WallClockJumps(1.0);   // however slow the frames, the stepped clock ignores it
        PlayFrame(false);
        ASSERT_EQ(frameClock.frameTime, static_cast<float>(frameClock.frameNumber / double(kSteppedFps)));
        ASSERT_LT(++hidden, 1000);
    }
    EXPECT_EQ(hidden, 2 * kSteppedFps);
    PlayFrame(true);   // the target frame, still on the stepped clock
    EXPECT_EQ(frameClock.frameTime, 2.0f);
    PlayFrame(true);   // real time again, going on from the target
    EXPECT_GE(frameClock.frameTime, 2.0f);
    EXPECT_LT(frameClock.frameTime, 2.5f);
}

TEST_F(ShowClockTest, PauseHoldsARealTimeClockUntilResumedAndASeekKeepsItHeld) {
    PlayFrame(true);
    PauseShow();
    const float pausedAt = frameClock.frameTime;
    WallClockJumps(30.0);
    PlayFrame(true);   // '.': one step, not the 30 s that passed
    EXPECT_FLOAT_EQ(frameClock.frameTime, pausedAt + 1.0f / kSteppedFps);

    ASSERT_TRUE(SeekShow(1.0));
    ResumeShow();   // still seeking: the clock stays stepped
    WallClockJumps(30.0);
    PlayFrame(false);
    EXPECT_FLOAT_EQ(frameClock.frameTime, pausedAt + 2.0f / kSteppedFps);
    EXPECT_FALSE(ShowPaused());
}

// --dev --paused on the wall clock: the first frame stands at 0 however long the
// viewer looks at it, and resuming goes on from there, not from the time that passed.
TEST_F(ShowClockTest, StartedPausedTheRealTimeClockWaitsForTheViewer) {
    StartShowClock(0, 0, true);
    PlayFrame(true);
    EXPECT_EQ(frameClock.frameTime, 0.0f);
    WallClockJumps(30.0);
    ResumeShow();
    PlayFrame(true);
    EXPECT_GE(frameClock.frameTime, 0.0f);
    EXPECT_LT(frameClock.frameTime, 0.5f);
}

TEST_F(ShowClockTest, RowsRecordTheirStartAndASeekToARowEndsWhenItIsCurrent) {
    StartFrameClock(10);
    StartShowClock(10, 0, false);
    // Rows 1 and 2 begin on frames 5 and 12.
    for (int frame = 0; frame < 15; ++frame) {
        if (frame == 5 || frame == 12) ++sequencer.currentRow;
        PlayFrame(true);
    }
    EXPECT_DOUBLE_EQ(RowStartSeconds(0), 0.0);
    EXPECT_DOUBLE_EQ(RowStartSeconds(1), 0.5);
    EXPECT_DOUBLE_EQ(RowStartSeconds(2), 1.2);
    EXPECT_EQ(RowStartSeconds(-1), 0.0);
    EXPECT_EQ(RowStartSeconds(kSequenceRows), 0.0);

    EXPECT_FALSE(SeekShow(1.0));   // behind: the caller replays from the start
    EXPECT_FALSE(SeekShowToRow(kSequenceRows));
    EXPECT_FALSE(ShowSeeking());

    ASSERT_TRUE(SeekShowToRow(3));
    EXPECT_EQ(ShowSeekTargetRow(), 3);
    EXPECT_FALSE(ShowSeekDone());
    PlayFrame(false);
    sequencer.currentRow = 3;
    EXPECT_TRUE(ShowSeekDone());
    EXPECT_FALSE(ShowSeeking());
    PlayFrame(true);
    EXPECT_DOUBLE_EQ(RowStartSeconds(3), ShowSeconds());
}

}  // namespace
