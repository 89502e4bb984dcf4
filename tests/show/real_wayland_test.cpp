// The program under a real Wayland compositor (sway, headless), driven by real input
// (wtype's virtual keyboard, sway's seat cursor) and seen through the compositor's own
// screenshots (grim): the dialog started by a key and the show played natively on
// Wayland, full screen on an output without the show's mode (scaled, centred, bars), a
// window with anti-aliasing and the FPS counter, a scale-2 output where the picture
// fills the window in the output's own pixels, a key and a click ending the show, and
// the same show through XWayland when asked for X11. Every case leaves its
// screenshot in build/artifacts/wayland/.
#include "show/screen_picture.h"
#include "support/test_support.h"
#include "support/wayland_server.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class RealWayland : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing = MissingWaylandTools();
        if (!missing.empty()) GTEST_SKIP() << "skipped, no real Wayland compositor to test against: missing " << missing;
        dir_ = std::make_unique<ScopedWorkDir>();
        std::filesystem::path archive = std::filesystem::path(DRIFTMARK_BUILD_DIR) / "driftmark.dat";
        if (!std::filesystem::exists(archive)) GTEST_SKIP() << "the build has made no driftmark.dat";
        std::filesystem::copy_file(archive, "driftmark.dat");
    }

    void StartServer(int width, int height, int scale = 1) {
        std::string error;
        ASSERT_TRUE(server_.Start(width, height, scale, &error)) << error;
    }

    // The program as a viewer on this desktop starts it, with XWayland's DISPLAY there
    // or not, and SDL_VIDEODRIVER as given (empty: not set, SDL picks).
    std::unique_ptr<XProgramRun> Run(const std::string& arguments, bool withX, const std::string& sdlDriver = "") {
        std::vector<std::string> environment = server_.ClientEnvironment(withX);
        environment.push_back(sdlDriver.empty() ? "SDL_VIDEODRIVER" : "SDL_VIDEODRIVER=" + sdlDriver);
        return std::make_unique<XProgramRun>(environment, arguments);
    }

    // Polls the screen until the FPS counter shows in `area` (from the show's second
    // second on, while the opening is still dark).
    void WaitForCounter(Area area, const std::string& name) {
        Screenshot shot;
        const double deadline = Now() + kPictureTimeout;
        do {
            shot = server_.Grab();
            if (shot.width > 0 && CounterPixels(shot, area) >= 20) break;
            SleepSeconds(0.2);
        } while (Now() < deadline);
        std::string saved = shot.Save(name, "wayland");
        EXPECT_GE(CounterPixels(shot, area), 20) << "no FPS counter; see " << saved;
    }

    // The program's window once there is one of `width` x `height` (the dialog may be up
    // before); its shell says whether it is native or through XWayland.
    WaylandWindow WaitForWindow(int width, int height) {
        const double deadline = Now() + kWindowTimeout;
        while (Now() < deadline) {
            for (const WaylandWindow& w : server_.Windows("driftmark"))
                if (w.width == width && w.height == height) return w;
            SleepSeconds(0.1);
        }
        ADD_FAILURE() << "no window of " << width << "x" << height << " showed up";
        return {};
    }

    // Polls the screen until the picture spans `area` (in the output's pixels) and
    // shows a scene; the last screenshot, saved under `name`.
    Screenshot WaitForPicture(Area area, const std::string& name) {
        Screenshot shot;
        const double deadline = Now() + kPictureTimeout;
        do {
            shot = server_.Grab();
            if (RailsSpan(shot, area) && SceneShows(shot, area)) break;
            SleepSeconds(0.2);
        } while (Now() < deadline);
        std::string saved = shot.Save(name, "wayland");
        EXPECT_TRUE(RailsSpan(shot, area)) << "the picture does not span " << area.width << "x" << area.height
                                           << " at " << area.x << "," << area.y << "; see " << saved;
        EXPECT_TRUE(SceneShows(shot, area)) << "no scene in the picture; see " << saved;
        return shot;
    }

    void ExpectEndedByTheViewer(XProgramRun& run) {
        EXPECT_EQ(run.Wait(kExitTimeout), 0) << ReadFile("run.err");
        EXPECT_TRUE(EndsWith(ReadFile("demo.log"), "---- user abort ----\n---- ended ----\n"))
            << ReadFile("demo.log");
    }

    WaylandServer server_;
    std::unique_ptr<ScopedWorkDir> dir_;
};

// A Wayland-only session (no X display at all): the dialog comes up natively, Return
// starts the show, which covers the 1600 x 900 output with 800 x 600 scaled to
// 1200 x 900 between black bars, and a key ends it.
TEST_F(RealWayland, DialogStartedByAKeyPlaysNativelyFullScreenScaledAndAKeyEndsIt) {
    StartServer(1600, 900);
    if (HasFatalFailure()) return;
    auto run = Run("--no-sound --fixed-fps 2", false);
    WaylandWindow dialog = WaitForWindow(230, 286);
    EXPECT_EQ(dialog.shell, "xdg_shell");
    server_.Grab().Save("dialog", "wayland");
    SleepSeconds(0.3);
    server_.PressKey("Return");
    WaylandWindow show = WaitForWindow(1600, 900);
    EXPECT_EQ(show.shell, "xdg_shell") << "not native on Wayland";
    EXPECT_EQ(show.x, 0);
    EXPECT_EQ(show.y, 0);
    Screenshot shot = WaitForPicture({200, 0, 1200, 900}, "fullscreen_800x600_on_1600x900");
    EXPECT_EQ(LitPixels(shot, {0, 0, 200, 900}), 0) << "left bar is not black";
    EXPECT_EQ(LitPixels(shot, {1400, 0, 200, 900}), 0) << "right bar is not black";
    EXPECT_EQ(ReadFile("run.err").find("Cant initialize PBuffers"), std::string::npos);
    server_.PressKey("Escape");
    ExpectEndedByTheViewer(*run);
}

// --video-driver wayland wins over SDL_VIDEODRIVER=x11 (an X display is there too): a
// window of the chosen size, anti-aliased, with the FPS counter; a click ends it.
TEST_F(RealWayland, WindowWithAntiAliasingAndCounterOnTheChosenDriverEndsWithAClick) {
    StartServer(1600, 900);
    if (HasFatalFailure()) return;
    auto run = Run("--autostart --no-sound --fixed-fps 2 --windowed --resolution 640x480 --msaa 4 --show-fps "
                   "--video-driver wayland",
                   true, "x11");
    WaylandWindow window = WaitForWindow(640, 480);
    EXPECT_EQ(window.shell, "xdg_shell");
    WaitForCounter({window.x, window.y, 640, 480}, "windowed_msaa_fps_counter_640x480");
    Screenshot shot = WaitForPicture({window.x, window.y, 640, 480}, "windowed_msaa_fps_640x480");
    EXPECT_EQ(LitPixels(shot, {0, 0, 1600, window.y}), 0) << "something of the show above its window";
    EXPECT_EQ(ReadFile("run.err").find("anti-aliasing"), std::string::npos) << ReadFile("run.err");
    server_.ClickAt(window.x + 320, window.y + 240);
    ExpectEndedByTheViewer(*run);
}

// A scale-2 output of 1600 x 1200 pixels is 800 x 600 to its clients: the 640 x 480
// window is 1280 x 960 pixels, and the picture fills all of them.
TEST_F(RealWayland, ScaleTwoOutputThePictureFillsTheWindowInTheOutputsPixels) {
    StartServer(1600, 1200, 2);
    if (HasFatalFailure()) return;
    auto run = Run("--autostart --no-sound --fixed-fps 2 --windowed --resolution 640x480", false);
    WaylandWindow window = WaitForWindow(640, 480);
    EXPECT_EQ(window.shell, "xdg_shell");
    Screenshot shot = WaitForPicture({window.x * 2, window.y * 2, 1280, 960}, "windowed_640x480_at_scale_2");
    EXPECT_EQ(shot.width, 1600);
    EXPECT_EQ(LitPixels(shot, {0, 0, 1600, window.y * 2}), 0) << "something of the show above its window";
    server_.PressKey("Escape");
    ExpectEndedByTheViewer(*run);
}

// SDL_VIDEODRIVER=x11 is honoured: the same show plays in its window through XWayland.
TEST_F(RealWayland, ThroughXWaylandWhenSdlVideoDriverSaysX11) {
    StartServer(1600, 900);
    if (HasFatalFailure()) return;
    auto run = Run("--autostart --no-sound --fixed-fps 2 --windowed --resolution 640x480", true, "x11");
    WaylandWindow window = WaitForWindow(640, 480);
    EXPECT_EQ(window.shell, "xwayland");
    WaitForPicture({window.x, window.y, 640, 480}, "xwayland_windowed_640x480");
    server_.PressKey("Escape");
    ExpectEndedByTheViewer(*run);
}

// A compositor that stops answering mid-show (stopped, its sockets open) or goes away
// (killed) ends the run with status 1 and a line saying so, where the program waited
// for ever in the GL driver's buffer swap, or crashed in it once the connection broke.
TEST_F(RealWayland, CompositorThatHangsOrDiesMidShowEndsTheRunWithStatusOne) {
    struct Case {
        const char* name;
        void (*end)(WaylandServer&);
        const char* message;
    };
    const Case cases[] = {
        {"stops answering", [](WaylandServer& s) { s.Freeze(true); }, "did not answer within 10 s (presenting a frame, Wayland on WAYLAND_DISPLAY=wayland-"},
        {"killed", [](WaylandServer& s) { s.Kill(); }, "lost the display (the Wayland compositor closed the connection)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartServer(1600, 900);
        if (HasFatalFailure()) return;
        auto run = Run("--autostart --no-sound --fixed-fps 2 --windowed --resolution 640x480 --loop", false);
        WaylandWindow window = WaitForWindow(640, 480);
        WaitForPicture({window.x, window.y, 640, 480}, "windowed_before_the_compositor_ends");
        c.end(server_);
        const int status = run->Wait(kExitTimeout + 10.0);
        const std::string err = ReadFile("run.err");
        EXPECT_EQ(status, 1) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        server_.Stop();
    }
}

}  // namespace
