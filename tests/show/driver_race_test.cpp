// The GL driver's fence race, for real: Mesa's llvmpipe may free a finished fence while
// the rasterizer thread that finished it is still unlocking the fence's mutex, and the
// late unlock writes into freed heap (seen as a crash inside malloc under load, once in
// a few dozen loaded runs). A preloaded watcher widens that window on every fence and
// reports each unlock of a mutex destroyed under its holder; the program must wait for
// the holder instead (platform/mutex_guard.h). Without the guard this run reports several.
#include "platform/crash_report.h"
#include "show/capture_fixture.h"
#include "support/test_support.h"

#include <string>

using namespace driftmark;

namespace {

TEST(DriverRace, NoRasterizerThreadUnlocksAFenceFreedUnderIt) {
    if (!PlatformCrashReportBuiltIn())
        GTEST_SKIP() << "a sanitizer build: its runtime must come first, before any preloaded library";
    ScopedWorkDir dir;
    // On the wall clock: frames come as fast as they draw, so fences are retired while
    // the rasterizers are still finishing them (a fixed-step run paces them apart).
    WriteShowData(".", "6000 0 0 1\n0 0 0 0\n", 6.0);
    ProgramRun run = RunDriftmark("--autostart --no-sound --windowed --resolution 640x480",
                                  std::string("LD_PRELOAD=") + DRIFTMARK_DRIVER_RACE_SHIM +
                                      " DRIFTMARK_RACE_SIGNAL_DELAY_US=500 LP_NUM_THREADS=2");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("driver race:"), std::string::npos) << run.err;
}

}  // namespace
