// The program under a real X server (Xvfb), driven by real input (xdotool) and seen
// through the server's own screenshots: full screen with and without a display mode of
// the chosen size, the start-up dialog clicked and keyed as a viewer does, a click that
// ends the show, and a window of the chosen size. Every case leaves its screenshot in
// build/artifacts/x11/.
#include "show/screen_picture.h"
#include "support/test_support.h"
#include "support/x_server.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class RealX : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing = MissingXTools();
        if (!missing.empty()) GTEST_SKIP() << "skipped, no real X server to test against: missing " << missing;
        dir_ = std::make_unique<ScopedWorkDir>();
        std::filesystem::path archive = std::filesystem::path(DRIFTMARK_BUILD_DIR) / "driftmark.dat";
        if (!std::filesystem::exists(archive)) GTEST_SKIP() << "the build has made no driftmark.dat";
        std::filesystem::copy_file(archive, "driftmark.dat");
    }

    void StartServer(int width, int height) {
        std::string error;
        ASSERT_TRUE(server_.Start(width, height, &error)) << error;
    }

    // Waits for the dialog and puts the pointer over it: keys go to the window under the
    // pointer, since no window manager gives focus.
    void PointAtTheDialog() {
        XWindow dialog;
        ASSERT_TRUE(server_.WaitForWindow("driftmark", kWindowTimeout, &dialog)) << "no dialog on the screen";
        server_.XDoTool("mousemove " + std::to_string(dialog.x + 100) + " " + std::to_string(dialog.y + 40));
        SleepSeconds(0.15);
    }

    // Polls the screen until the picture spans `area` and shows a scene (or the time is
    // up); the last screenshot, saved under `name`.
    Screenshot WaitForPicture(Area area, const std::string& name) {
        Screenshot shot;
        const double deadline = Now() + kPictureTimeout;
        do {
            shot = server_.Grab();
            if (RailsSpan(shot, area) && SceneShows(shot, area)) break;
            SleepSeconds(0.2);
        } while (Now() < deadline);
        std::string saved = shot.Save(name);
        EXPECT_TRUE(RailsSpan(shot, area)) << "the picture does not span " << area.width << "x" << area.height
                                           << " at " << area.x << "," << area.y << "; see " << saved;
        EXPECT_TRUE(SceneShows(shot, area)) << "no scene in the picture; see " << saved;
        return shot;
    }

    // The main window, once it covers `size` (the dialog may still be up before).
    XWindow WaitForShow(int width, int height) {
        XWindow window;
        const double deadline = Now() + kWindowTimeout;
        while (Now() < deadline) {
            if (server_.WaitForWindow("driftmark", 1.0, &window) && window.width == width &&
                window.height == height)
                return window;
            SleepSeconds(0.1);
        }
        ADD_FAILURE() << "no window of " << width << "x" << height << " showed up";
        return window;
    }

    // A click on the show ends it with the end lines.
    void EndShowWithAClick(XProgramRun& run, const XWindow& window) {
        server_.ClickAt(window.x + window.width / 2, window.y + window.height / 2);
        EXPECT_EQ(run.Wait(kExitTimeout), 0) << ReadFile("run.err");
        EXPECT_TRUE(EndsWith(ReadFile("demo.log"), "---- user abort ----\n---- ended ----\n"))
            << ReadFile("demo.log");
    }

    XServer server_;
    std::unique_ptr<ScopedWorkDir> dir_;
};

TEST_F(RealX, FullScreenWithoutTheModeScalesThePictureToTheScreen) {
    struct Case {
        int screenWidth, screenHeight;
        Area picture;              // where 800 x 600 goes, scaled with its 4:3 shape
        Area bars[2];
        const char* name;
    };
    const Case cases[] = {
        {1600, 900, {200, 0, 1200, 900}, {{0, 0, 200, 900}, {1400, 0, 200, 900}}, "fullscreen_800x600_on_1600x900"},
        {1280, 1024, {0, 32, 1280, 960}, {{0, 0, 1280, 32}, {0, 992, 1280, 32}}, "fullscreen_800x600_on_1280x1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.Stop();
        StartServer(c.screenWidth, c.screenHeight);
        if (HasFatalFailure()) return;
        XProgramRun run(server_, "--autostart --no-sound --fixed-fps 2 --resolution 800x600");
        XWindow window = WaitForShow(c.screenWidth, c.screenHeight);
        EXPECT_EQ(window.x, 0);
        EXPECT_EQ(window.y, 0);
        Screenshot shot = WaitForPicture(c.picture, c.name);
        for (const Area& bar : c.bars)
            EXPECT_EQ(LitPixels(shot, bar), 0) << "bar at " << bar.x << "," << bar.y << " is not black";
        EndShowWithAClick(run, window);
    }
}

TEST_F(RealX, FullScreenWithTheModeCoversTheScreenUnscaled) {
    StartServer(800, 600);
    XProgramRun run(server_, "--autostart --no-sound --fixed-fps 2 --resolution 800x600");
    XWindow window = WaitForShow(800, 600);
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    WaitForPicture({0, 0, 800, 600}, "fullscreen_800x600_on_800x600");
    EndShowWithAClick(run, window);
}

TEST_F(RealX, DialogClickedLikeAViewerStartsTheShowWithTheChosenOptions) {
    StartServer(1024, 768);
    XProgramRun run(server_, "--no-sound --fixed-fps 2");
    XWindow dialog;
    ASSERT_TRUE(server_.WaitForWindow("driftmark", kWindowTimeout, &dialog)) << "no dialog on the screen";
    ASSERT_EQ(dialog.width, 230);   // 115 x 143 dialog units of 2 pixels
    server_.Grab().Save("dialog");
    // Controls in pixels from the dialog's top left: a point on each label.
    server_.ClickAt(dialog.x + 44, dialog.y + 230);    // "1024 x 768"
    server_.ClickAt(dialog.x + 160, dialog.y + 196);   // "Show FPS"
    server_.Grab().Save("dialog_1024x768_show_fps");
    server_.ClickAt(dialog.x + 33, dialog.y + 270);    // "start"
    XWindow window = WaitForShow(1024, 768);
    Screenshot shot = WaitForPicture({0, 0, 1024, 768}, "dialog_start_clicked_1024x768");
    EXPECT_NE(ReadFile("demo.log").find("Display resolution: 1024x768 32bits\n"), std::string::npos);
    // The counter shows from the second second of the show on.
    const double deadline = Now() + kPictureTimeout;
    while (CounterPixels(shot, {0, 0, 1024, 768}) < 20 && Now() < deadline) {
        SleepSeconds(0.2);
        shot = server_.Grab();
    }
    std::string saved = shot.Save("dialog_start_clicked_1024x768");
    EXPECT_GE(CounterPixels(shot, {0, 0, 1024, 768}), 20) << "no FPS counter in the picture; see " << saved;
    EndShowWithAClick(run, window);
}

TEST_F(RealX, DialogStartedWithEnterShowsThePicture) {
    StartServer(1600, 900);
    XProgramRun run(server_, "--no-sound --fixed-fps 2");
    ASSERT_NO_FATAL_FAILURE(PointAtTheDialog());
    server_.PressKey("Return");
    XWindow window = WaitForShow(1600, 900);
    Screenshot shot = WaitForPicture({200, 0, 1200, 900}, "dialog_enter_800x600_on_1600x900");
    EXPECT_EQ(CounterPixels(shot, {200, 0, 1200, 900}), 0) << "an FPS counter nobody asked for";
    EXPECT_NE(ReadFile("demo.log").find("Display resolution: 800x600 32bits\n"), std::string::npos);
    EndShowWithAClick(run, window);
}

// The second show, chosen with --show and started from the dialog with Enter, plays
// from its own archive with its music to the end of its script and ends by itself.
TEST_F(RealX, LanternfallStartedFromTheDialogPlaysToItsEnd) {
    const std::filesystem::path archive = std::filesystem::path(DRIFTMARK_BUILD_DIR) / "lanternfall.dat";
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "the build has made no lanternfall.dat";
    std::filesystem::copy_file(archive, "lanternfall.dat");
    StartServer(800, 600);
    XProgramRun run(server_, "--show lanternfall --fixed-fps 5");
    ASSERT_NO_FATAL_FAILURE(PointAtTheDialog());
    server_.PressKey("Return");
    WaitForShow(800, 600);
    Screenshot shot;
    const double deadline = Now() + kPictureTimeout;
    do {
        shot = server_.Grab();
        if (LitPixels(shot, {0, 0, 800, 600}) > 200) break;
        SleepSeconds(0.2);
    } while (Now() < deadline);
    const std::string saved = shot.Save("lanternfall_dialog_enter_800x600");
    EXPECT_GT(LitPixels(shot, {0, 0, 800, 600}), 200) << "no lanterns on the screen; see " << saved;
    EXPECT_EQ(run.Wait(kExitTimeout), 0) << ReadFile("run.err");
    const std::string log = ReadFile("demo.log");
    EXPECT_NE(log.find("Unpacked: data/music/lanternfall.ogg OK\n"), std::string::npos);
    EXPECT_NE(log.find("FMOD: Using "), std::string::npos) << "no music played";
    EXPECT_EQ(log.find("user abort"), std::string::npos);
    EXPECT_TRUE(EndsWith(log, "---- ended ----\n")) << log;
}

TEST_F(RealX, EscapeInTheDialogExitsWithoutAShow) {
    StartServer(1024, 768);
    XProgramRun run(server_, "--no-sound --fixed-fps 2");
    ASSERT_NO_FATAL_FAILURE(PointAtTheDialog());
    server_.PressKey("Escape");
    EXPECT_EQ(run.Wait(kExitTimeout), 0) << ReadFile("run.err");
    Screenshot after = server_.Grab();
    after.Save("dialog_escape");
    EXPECT_EQ(LitPixels(after, {0, 0, after.width, after.height}), 0) << "something is left on the screen";
    EXPECT_FALSE(std::filesystem::exists("demo.log")) << "a show was started";
    EXPECT_FALSE(std::filesystem::exists("data")) << "the archive was unpacked";
}

TEST_F(RealX, WindowedPlayShowsTheWholePictureInAWindowOfTheChosenSize) {
    StartServer(1280, 1024);
    XProgramRun run(server_, "--autostart --no-sound --fixed-fps 2 --windowed --resolution 640x480");
    XWindow window = WaitForShow(640, 480);
    Screenshot shot = WaitForPicture({window.x, window.y, 640, 480}, "windowed_640x480_on_1280x1024");
    // Nothing of the show outside its window.
    EXPECT_EQ(LitPixels(shot, {0, 0, 1280, window.y}), 0);
    EXPECT_EQ(LitPixels(shot, {0, window.y + 480, 1280, 1024 - window.y - 480}), 0);
    EndShowWithAClick(run, window);
}

// A window manager's close button (its WM_DELETE_WINDOW) ends a windowed show as a
// click does.
TEST_F(RealX, CloseButtonEndsAWindowedShowAsAClickDoes) {
    StartServer(800, 600);
    XProgramRun run(server_, "--autostart --no-sound --fixed-fps 2 --windowed --resolution 640x480");
    XWindow window = WaitForShow(640, 480);
    WaitForPicture({window.x, window.y, 640, 480}, "windowed_before_close");
    ASSERT_TRUE(server_.AskToClose(window));
    EXPECT_EQ(run.Wait(kExitTimeout), 0) << ReadFile("run.err");
    EXPECT_TRUE(EndsWith(ReadFile("demo.log"), "---- user abort ----\n---- ended ----\n")) << ReadFile("demo.log");
}

TEST_F(RealX, ServerKilledMidShowEndsTheRunAtOnceWithAMessage) {
    StartServer(800, 600);
    // The whole show at a fixed step: minutes of frames, surely playing when the server goes.
    XProgramRun run(server_, "--autostart --no-sound --fixed-fps 30 --resolution 800x600");
    WaitForShow(800, 600);
    const double deadline = Now() + kPictureTimeout;
    while (ReadFile("demo.log").find("FMOD: Unpausing...") == std::string::npos && Now() < deadline)
        SleepSeconds(0.1);
    SleepSeconds(5.0);
    ASSERT_TRUE(run.Running()) << ReadFile("run.err");
    server_.Kill();
    const double killed = Now();
    const int status = run.Wait(kExitTimeout);
    const double seconds = Now() - killed;
    std::printf("exit %.2f s after the X server was killed\n", seconds);
    EXPECT_EQ(status, 1) << "128 + N is a death by signal N (a core dump, a hang killed)\n" << ReadFile("run.err");
    // About a second, with room for a loaded machine.
    EXPECT_LT(seconds, 2.0);
    EXPECT_NE(ReadFile("run.err").find("driftmark: lost the display (the X server closed the connection)\n"),
              std::string::npos) << ReadFile("run.err");
    const std::string log = ReadFile("demo.log");
    EXPECT_TRUE(EndsWith(log, "Lost the display (the X server closed the connection)!\n"))
        << "the log ends: " << log.substr(log.size() > 300 ? log.size() - 300 : 0);
}

}  // namespace
