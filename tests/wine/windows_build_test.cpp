// The Windows build, as a Windows user runs it: the zip unpacked into an empty folder
// and driftmark.exe started there under Wine, in a private prefix, on a private X
// server (Xvfb), seen through the server's screenshots and driven by real input. Wine
// gives the program Mesa's llvmpipe through its WGL, as the Linux build gets it
// through GLX. Skipped where Wine or the zip is missing, unless
// DRIFTMARK_REQUIRE_WINDOWS_BUILD is set (CI, after scripts/build-windows.sh).
#include "show/capture_fixture.h"
#include "show/screen_picture.h"
#include "formats/rar_writer.h"
#include "support/audio_match.h"
#include "support/data_files.h"
#include "support/sound_server.h"
#include "support/test_support.h"
#include "support/wine_prefix.h"
#include "support/x_server.h"

#include <algorithm>
#include <signal.h>   // kill
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Wine starts the program in a few seconds; the first start in a prefix, and the
// archive unpacked on a busy machine, take longer than the Linux build's.
constexpr double kWineWindowTimeout = 90.0;
constexpr double kWineExitTimeout = 60.0;

class WindowsBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const bool required = std::getenv("DRIFTMARK_REQUIRE_WINDOWS_BUILD") != nullptr;
        std::string missing = MissingWineTools();
        if (missing.empty()) missing = MissingXTools();
        if (missing.empty() && WindowsZip().empty()) missing = "the Windows build's zip (scripts/build-windows.sh)";
        if (!missing.empty()) {
            skipReason_ = new std::string("missing " + missing);
            if (required) failure_ = new std::string(*skipReason_);
            return;
        }
        server_ = new XServer();
        std::string error;
        if (!server_->Start(1024, 768, &error)) {
            failure_ = new std::string("no X server: " + error);
            return;
        }
        prefix_ = new WinePrefix();
        if (!prefix_->Start(server_->display(), &error)) failure_ = new std::string(error);
    }

    static void TearDownTestSuite() {
        delete prefix_;
        delete server_;
        prefix_ = nullptr;
        server_ = nullptr;
    }

    // Each case gets the zip unpacked into an empty folder of its own, which it works in.
    void SetUp() override {
        if (failure_) FAIL() << *failure_;
        if (skipReason_) GTEST_SKIP() << "skipped: " << *skipReason_;
        dir_ = std::make_unique<ScopedWorkDir>();
        ASSERT_EQ(std::system(("unzip -q -j '" + WindowsZip() + "' -d .").c_str()), 0);
        ASSERT_TRUE(fs::exists("driftmark.exe") && fs::exists("driftmark.dat") && fs::exists("README.txt"));
    }

    // driftmark.exe from the test's folder, with `extra` ("NAME=value") added to the
    // prefix's environment.
    std::unique_ptr<XProgramRun> Run(const std::string& arguments, std::vector<std::string> extra = {}) {
        return RunExe("./driftmark.exe", arguments, std::move(extra));
    }

    // The same with the program at `exe` (a path for sh, quoted here).
    std::unique_ptr<XProgramRun> RunExe(const std::string& exe, const std::string& arguments,
                                        std::vector<std::string> extra) {
        std::vector<std::string> environment = prefix_->Environment();
        environment.push_back("SDL_VIDEODRIVER");   // the test process runs headless; wine does not
        environment.insert(environment.end(), extra.begin(), extra.end());
        return std::make_unique<XProgramRun>(environment, "wine '" + exe + "'", arguments);
    }

    XWindow WaitForWindowOfSize(int width, int height) {
        XWindow window;
        const double deadline = Now() + kWineWindowTimeout;
        while (Now() < deadline) {
            if (server_->WaitForWindow("driftmark", 1.0, &window) && window.width == width && window.height == height)
                return window;
            SleepSeconds(0.2);
        }
        ADD_FAILURE() << "no window of " << width << "x" << height << " showed up";
        return window;
    }

    // Keys reach the window under the pointer: no window manager gives focus.
    void PressKeyOver(const XWindow& window, const std::string& key) {
        server_->XDoTool("mousemove " + std::to_string(window.x + window.width / 2) + " " +
                         std::to_string(window.y + window.height / 2));
        SleepSeconds(0.2);
        server_->PressKey(key);
    }

    // Each captured frames/frameNNNNNN.png against the source tree's `reference` +
    // frameNNNNNN.png: 99.9 % of the pixels within 2 of it on every channel. A frame
    // that is not is kept under build/artifacts/wine/ for a look.
    static void ExpectFramesMatchTheReference(const std::vector<int>& frames, const std::string& reference) {
        for (int frame : frames) {
            char name[64];
            std::snprintf(name, sizeof name, "frame%06d.png", frame);
            SCOPED_TRACE(name);
            RgbImage captured, expected;
            ASSERT_TRUE(ReadPng(std::string("frames/") + name, &captured));
            ASSERT_TRUE(ReadPng(std::string(DRIFTMARK_SOURCE_DIR) + "/" + reference + name, &expected));
            ASSERT_EQ(captured.width, expected.width);
            ASSERT_EQ(captured.height, expected.height);
            size_t matching = 0, pixels = captured.rgb.size() / 3;
            int worst = 0;
            for (size_t i = 0; i < pixels; ++i) {
                int largest = 0;
                for (int c = 0; c < 3; ++c)
                    largest = std::max(largest, std::abs(captured.rgb[3 * i + c] - expected.rgb[3 * i + c]));
                worst = std::max(worst, largest);
                if (largest <= 2) ++matching;
            }
            const double share = pixels ? static_cast<double>(matching) / pixels : 0;
            if (share < 0.999) {
                fs::create_directories(fs::path(DRIFTMARK_BUILD_DIR) / "artifacts" / "wine");
                fs::copy_file(std::string("frames/") + name,
                              fs::path(DRIFTMARK_BUILD_DIR) / "artifacts" / "wine" / (std::string("capture-") + name),
                              fs::copy_options::overwrite_existing);
            }
            EXPECT_GE(share, 0.999) << "worst channel difference " << worst;
        }
    }

    static std::string Status(XProgramRun& run, int status) {
        (void)run;
        return "status " + std::to_string(status) + "\nstderr:\n" + ReadFile("run.err") + "\nlog:\n" +
               ReadFile("demo.log");
    }

    static XServer* server_;
    static WinePrefix* prefix_;
    static std::string* skipReason_;
    static std::string* failure_;
    std::unique_ptr<ScopedWorkDir> dir_;
};

XServer* WindowsBuild::server_ = nullptr;
WinePrefix* WindowsBuild::prefix_ = nullptr;
std::string* WindowsBuild::skipReason_ = nullptr;
std::string* WindowsBuild::failure_ = nullptr;

// The music position of the last frame the trace holds, in milliseconds (-1 for none).
long LastTracedMilliseconds(const std::string& trace) {
    std::istringstream lines(trace);
    std::string line;
    long last = -1;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double steady = 0, milliseconds = 0;
        if (fields >> steady >> milliseconds) last = static_cast<long>(milliseconds);
    }
    return last;
}

size_t PictureHash(const Screenshot& shot, Area area) {
    size_t hash = 1469598103934665603ull;
    for (int y = area.y; y < area.y + area.height; y += 2)
        for (int x = area.x; x < area.x + area.width; x += 2) hash = (hash ^ shot.At(x, y)[1]) * 1099511628211ull;
    return hash;
}

}  // namespace

TEST_F(WindowsBuild, PlaysLitMovingFramesInAWindowForTwentySecondsAndEndsOnAKey) {
    auto run = Run("--autostart --no-sound --windowed --resolution 640x480", {"DRIFTMARK_MUSIC_TRACE=trace.txt"});
    XWindow window = WaitForWindowOfSize(640, 480);
    ASSERT_FALSE(HasFailure()) << Status(*run, run->Wait(1));
    const Area picture{window.x, window.y, 640, 480};
    std::set<size_t> litPictures;
    int sceneShots = 0;
    const double deadline = Now() + 120;
    while (LastTracedMilliseconds(ReadFile("trace.txt")) < 20000 && Now() < deadline && run->Running()) {
        Screenshot shot = server_->Grab();
        if (SceneShows(shot, picture) && RailsSpan(shot, picture)) {
            ++sceneShots;
            litPictures.insert(PictureHash(shot, picture));
        }
        SleepSeconds(0.5);
    }
    server_->Grab().Save("played_20s", "wine");
    ASSERT_TRUE(run->Running()) << Status(*run, run->Wait(1));
    EXPECT_GE(LastTracedMilliseconds(ReadFile("trace.txt")), 20000) << "the show did not reach 20 s";
    EXPECT_GE(sceneShots, 5) << "too few screenshots showed a scene";
    EXPECT_GE(litPictures.size(), 4u) << "the picture does not move";
    PressKeyOver(window, "q");
    const int status = run->Wait(kWineExitTimeout);
    EXPECT_EQ(status, 0) << Status(*run, status);
    EXPECT_TRUE(EndsWith(ReadFile("demo.log"), "---- user abort ----\n---- ended ----\n")) << ReadFile("demo.log");
}

// Closed from outside, as a window manager's close button does (WM_DELETE_WINDOW, which
// Wine turns into the window's WM_CLOSE): a windowed show ends as a click ends it.
TEST_F(WindowsBuild, CloseButtonEndsAWindowedShowAsAClickDoes) {
    auto run = Run("--autostart --no-sound --windowed --resolution 640x480 --fixed-fps 30");
    XWindow window = WaitForWindowOfSize(640, 480);
    ASSERT_FALSE(HasFailure()) << Status(*run, run->Wait(1));
    SleepSeconds(1.0);
    ASSERT_TRUE(server_->AskToClose(window));
    const int status = run->Wait(kWineExitTimeout);
    EXPECT_EQ(status, 0) << Status(*run, status);
    EXPECT_TRUE(EndsWith(ReadFile("demo.log"), "---- user abort ----\n---- ended ----\n")) << ReadFile("demo.log");
}

// Ctrl+C in the terminal it was started from: Wine turns the SIGINT into the console's
// Ctrl+C event, which ends the show as a key does, with the Linux build's lines and the
// status a POSIX shell shows for SIGINT.
TEST_F(WindowsBuild, CtrlCEndsTheShowWithTheLinuxBuildsLinesAndStatus) {
    auto run = Run("--autostart --no-sound --windowed --resolution 640x480 --fixed-fps 30");
    WaitForWindowOfSize(640, 480);
    ASSERT_FALSE(HasFailure()) << Status(*run, run->Wait(1));
    SleepSeconds(1.0);
    ASSERT_EQ(kill(run->pid(), SIGINT), 0);
    const int status = run->Wait(kWineExitTimeout);
    EXPECT_EQ(status, 130) << Status(*run, status);
    EXPECT_TRUE(EndsWith(ReadFile("demo.log"), "---- stopped by SIGINT ----\n---- ended ----\n")) << ReadFile("demo.log");
}

// Every start unpacks the archive again over the tree the one before left: each file is
// renamed into place over the old one, which the C library's rename refuses on Windows.
TEST_F(WindowsBuild, StartsAgainInTheFolderItUnpackedInto) {
    for (const char* start : {"first start", "second start"}) {
        SCOPED_TRACE(start);
        auto run = Run("--autostart --no-sound --windowed --fixed-fps 5", {"DRIFTMARK_TEST_INPUT=char@5"});
        const int status = run->Wait(kWineWindowTimeout);
        ASSERT_EQ(status, 0) << Status(*run, status);
    }
}

// Started by its full path from another folder (a shortcut's "start in", a file
// manager): the archive beside driftmark.exe is found, and the data and demo.log go to
// the user's %LOCALAPPDATA%\driftmark. The program's folder and the user's name (so
// the profile folder) are in characters no single code page holds, as users' own
// often are.
TEST_F(WindowsBuild, StartedFromAnotherFolderItPlaysFromItsOwnAndWorksInLocalAppData) {
    const fs::path folder = fs::u8path(u8"D\u00e9mo \u00dcn\u00efc\u00f6d\u00e9 \u65e5\u672c \u2713");
    fs::create_directory(folder);
    for (const char* file : {"driftmark.exe", "driftmark.dat", "README.txt"}) fs::rename(file, folder / file);
    fs::create_directory("elsewhere");
    fs::current_path("elsewhere");
    const fs::path workDir =
        fs::path(prefix_->path()) / "drive_c" / "users" / fs::u8path(kWineUserName) / "AppData" / "Local" / "driftmark";
    fs::remove_all(workDir);
    auto run = RunExe("../" + folder.u8string() + "/driftmark.exe", "--autostart --no-sound --windowed --fixed-fps 5",
                      {"DRIFTMARK_TEST_INPUT=char@5"});
    const int status = run->Wait(kWineWindowTimeout);
    ASSERT_EQ(status, 0) << Status(*run, status);
    EXPECT_TRUE(EndsWith(ReadFile((workDir / "demo.log").string()), "---- ended ----\n"))
        << ReadFile((workDir / "demo.log").string());
    EXPECT_TRUE(fs::is_directory(workDir / "data"));
    for (const auto& made : fs::directory_iterator("."))   // but the run's own output
        EXPECT_TRUE(made.path().filename() == "run.out" || made.path().filename() == "run.err")
            << made.path() << " written in the folder it was started from";
    EXPECT_FALSE(fs::exists(fs::path("..") / folder / "data"));
    EXPECT_FALSE(fs::exists(fs::path("..") / folder / "demo.log"));
    fs::current_path("..");
}

// The same frames as tests/reference/ (the Linux build's), within the same tolerance:
// a few of each kind of scene at 800 x 600 up to the first glow scene's.
// The zip's second show: --show lanternfall plays it from lanternfall.dat beside the
// program, to the end of its script, and its frames are the Linux build's.
TEST_F(WindowsBuild, LanternfallPlaysToItsEndAndMatchesItsLinuxReferenceFrames) {
    ASSERT_TRUE(fs::exists("lanternfall.dat")) << "the zip has no lanternfall.dat";
    const std::vector<int> frames = {30, 140, 200, 255};
    std::string list;
    for (int frame : frames) list += (list.empty() ? "" : ",") + std::to_string(frame);
    auto run = Run("--show lanternfall --autostart --no-sound --fixed-fps 5 --resolution 800x600 --capture frames",
                   {"DRIFTMARK_CAPTURE_FRAMES=" + list});
    const int status = run->Wait(600);
    ASSERT_EQ(status, 0) << Status(*run, status);
    const std::string log = ReadFile("demo.log");
    EXPECT_NE(log.find("Unpacked: data/music/lanternfall.ogg OK"), std::string::npos);
    EXPECT_EQ(log.find("user abort"), std::string::npos);
    ExpectFramesMatchTheReference(frames, "tests/reference/lanternfall/800x600-");
}

TEST_F(WindowsBuild, CaptureMatchesTheLinuxReferenceFrames) {
    const std::vector<int> frames = {27, 119, 217, 337, 457};
    std::string list;
    for (int frame : frames) list += (list.empty() ? "" : ",") + std::to_string(frame);
    auto run = Run("--autostart --no-sound --fixed-fps 5 --resolution 800x600 --capture frames",
                   {"DRIFTMARK_CAPTURE_FRAMES=" + list, "DRIFTMARK_TEST_INPUT=char@" + std::to_string(frames.back())});
    const int status = run->Wait(600);
    ASSERT_EQ(status, 0) << Status(*run, status);
    ExpectFramesMatchTheReference(frames, "tests/reference/800x600-");
}

// A video capture hands the frames to ffmpeg.exe, found on PATH, through a pipe
// (CreateProcessW), then has it mux the video and the music. A stand-in
// (fakeffmpeg.exe, built beside the program) keeps what it is given: the frames arrive
// whole (a pipe in text mode would add bytes), and the mux gets what the encoder wrote.
TEST_F(WindowsBuild, VideoCaptureHandsEveryFrameToFfmpegOnThePath) {
    const fs::path fake = fs::path(WindowsZip()).parent_path() / "fakeffmpeg.exe";
    ASSERT_TRUE(fs::exists(fake)) << fake << " is missing: scripts/build-windows.sh builds it";
    fs::create_directory("encoder");
    fs::copy_file(fake, "encoder/ffmpeg.exe");
    std::string folder = "Z:" + fs::absolute("encoder").string();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    auto run = Run("--autostart --fixed-fps 5 --resolution 640x480 --capture show.mkv",
                   {"WINEPATH=" + folder, "DRIFTMARK_TEST_INPUT=char@10"});
    const int status = run->Wait(300);
    ASSERT_EQ(status, 0) << Status(*run, status);
    std::vector<std::string> calls;
    std::istringstream lines(ReadFile("ffmpeg-calls.txt"));
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    ASSERT_EQ(calls.size(), 2u) << "the encoder, then the mux:\n" << ReadFile("ffmpeg-calls.txt");
    EXPECT_NE(calls[0].find("|-video_size|640x480|"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("|-i|pipe:0|"), std::string::npos) << calls[0];
    // The picture goes down the pipe as it was read: four bytes a pixel.
    EXPECT_TRUE(calls[0].find("|-pix_fmt|bgra|") != std::string::npos ||
                calls[0].find("|-pix_fmt|rgba|") != std::string::npos)
        << calls[0];
    const long long frameBytes = 640 * 480 * 4;
    const long long encoded = std::atoll(calls[0].substr(calls[0].rfind('|') + 1).c_str());
    EXPECT_GE(encoded, 10 * frameBytes);
    EXPECT_EQ(encoded % frameBytes, 0) << encoded << " bytes are no whole number of frames";
    EXPECT_EQ(std::atoll(calls[1].substr(calls[1].rfind('|') + 1).c_str()), encoded) << calls[1];
    ASSERT_TRUE(fs::exists("show.mkv"));
    EXPECT_EQ(static_cast<long long>(fs::file_size("show.mkv")), encoded);
}

TEST_F(WindowsBuild, ClickOnStartInTheDialogStartsTheShowWithItsMusic) {
    SoundServer sound;   // the machine's own kind; Wine speaks its PulseAudio protocol
    ASSERT_TRUE(sound.ok()) << sound.error();
    MonitorRecording recording(sound);
    ASSERT_TRUE(recording.WaitUntilRecording()) << "the sink's monitor records nothing";
    auto run = Run("", {"SDL_AUDIODRIVER", "PULSE_SERVER=" + sound.address(), "DRIFTMARK_MUSIC_TRACE=trace.txt"});
    XWindow dialog;
    ASSERT_TRUE(server_->WaitForWindow("driftmark", kWineWindowTimeout, &dialog))
        << "no dialog on the screen\n" << Status(*run, run->Wait(1));
    SleepSeconds(1.0);   // the first paint
    Screenshot shown = server_->Grab();
    shown.Save("dialog", "wine");
    EXPECT_GT(LitPixels(shown, {dialog.x, dialog.y, dialog.width, dialog.height}), dialog.width * dialog.height / 4)
        << "the dialog is not drawn";
    server_->ClickAt(dialog.x + 44, dialog.y + 230);   // "1024 x 768"
    server_->ClickAt(dialog.x + 33, dialog.y + 270);   // "start"
    XWindow window = WaitForWindowOfSize(1024, 768);
    Screenshot shot;
    const double deadline = Now() + kWineWindowTimeout;
    do {
        shot = server_->Grab();
        if (SceneShows(shot, {0, 0, 1024, 768}) && LastTracedMilliseconds(ReadFile("trace.txt")) >= 8000) break;
        SleepSeconds(0.3);
    } while (Now() < deadline);
    std::string saved = shot.Save("dialog_start_clicked", "wine");
    EXPECT_TRUE(SceneShows(shot, {0, 0, 1024, 768})) << "no scene after the click; see " << saved;
    const std::string log = ReadFile("demo.log");
    EXPECT_NE(log.find("Display resolution: 1024x768 32bits\n"), std::string::npos) << log;
    EXPECT_NE(log.find("FMOD: Using "), std::string::npos) << log;
    EXPECT_EQ(log.find("FMOD: Using nosound"), std::string::npos) << log;
    server_->ClickAt(window.x + 512, window.y + 384);
    const int status = run->Wait(kWineExitTimeout);
    recording.Stop();
    EXPECT_EQ(status, 0) << Status(*run, status);
    // The show's own track, heard: its first seconds as the archive has them.
    int rate = 0, channels = 0;
    std::vector<int16_t> track = DecodeTrack("data/music/tune2.ogg", &rate, &channels);
    ASSERT_EQ(rate, SoundServer::kRate);
    TrackMatch match = MatchRecording(recording.samples(), track, channels, SoundServer::kRate / 10);
    EXPECT_TRUE(match.found) << "the show's music was not heard";
    EXPECT_GE(match.windows, 30) << "heard for " << match.windows / 10.0 << " s only";
}

// Started as Explorer starts it on a double-click: no console of its parent, the
// program's folder the current one. The dialog shows, and no console window beside
// it; "exit" ends it.
TEST_F(WindowsBuild, StartedAsADoubleClickStartsItOnlyTheDialogShows) {
    std::vector<std::string> environment = prefix_->Environment();
    environment.push_back("SDL_VIDEODRIVER");
    XProgramRun started(environment, "wine start /wait /unix '" + (fs::current_path() / "driftmark.exe").string() + "'",
                        "--no-sound");
    XWindow dialog;
    ASSERT_TRUE(server_->WaitForWindow("driftmark", kWineWindowTimeout, &dialog))
        << "no dialog on the screen\n" << Status(started, started.Wait(1));
    SleepSeconds(2.0);
    EXPECT_EQ(server_->XDoTool("search --onlyvisible --name 'driftmark\\.exe'"), "")
        << "a console window shows beside the dialog";
    server_->ClickAt(dialog.x + 96, dialog.y + 270);   // "exit"
    const int status = started.Wait(kWineExitTimeout);
    EXPECT_EQ(status, 0) << Status(started, status);
}

namespace {

// One reading per `ms` at most: the frame loop reads the clock thousands of times a second.
std::vector<ClockSample> Thinned(const std::vector<ClockSample>& trace, double ms) {
    std::vector<ClockSample> kept;
    for (const ClockSample& c : trace)
        if (kept.empty() || c.seconds >= kept.back().seconds + ms / 1000) kept.push_back(c);
    return kept;
}

}  // namespace

// Through Wine's PulseAudio driver (SDL's WASAPI output on Wine's audio stack) into a
// private server's null sink. The show is a noise track under rows that draw nothing:
// every stretch of it is unique, so the recording says exactly what was heard when.
// Wine's steady clock is the host's monotonic one, so the program's clock trace and
// the recording share a time line, as on Linux.
TEST_F(WindowsBuild, MusicIsHeardThroughWinesPulseAudioDriverAndTheClockFollowsIt) {
    WriteShowData(".", "35000 0 0 -1\n0 0 0 0\n", 0.5);
    ASSERT_TRUE(WriteNoiseTrack("data/music/tune2.ogg", 40));
    fs::remove("driftmark.dat");   // the tree in the folder is the show
    int rate = 0, channels = 0;
    std::vector<int16_t> track = DecodeTrack("data/music/tune2.ogg", &rate, &channels);
    ASSERT_EQ(rate, SoundServer::kRate);
    SoundServer server;   // the machine's own kind; Wine speaks its PulseAudio protocol
    ASSERT_TRUE(server.ok()) << server.error();
    MonitorRecording recording(server);
    ASSERT_TRUE(recording.WaitUntilRecording()) << "the sink's monitor records nothing";
    auto run = Run("--autostart --windowed --resolution 640x480",
                   {"SDL_AUDIODRIVER", "PULSE_SERVER=" + server.address(), "DRIFTMARK_MUSIC_TRACE=trace.txt"});
    const int status = run->Wait(180);
    recording.Stop();
    ASSERT_EQ(status, 0) << Status(*run, status);
    EXPECT_EQ(ReadFile("run.err").find("sound output lost"), std::string::npos) << ReadFile("run.err");
    EXPECT_NE(ReadFile("demo.log").find("FMOD: Using "), std::string::npos) << ReadFile("demo.log");

    TrackMatch match = MatchRecording(recording.samples(), track, channels, SoundServer::kRate / 10,
                                      SoundServer::kRate / 2);
    ASSERT_TRUE(match.found) << "the track was not heard";
    EXPECT_GE(match.windows, 340) << "heard for " << match.windows / 10.0 << " s only";
    std::string faults;
    for (const std::string& f : match.faults) faults += f + "\n";
    // What Wine allows, measured on a quiet machine (7 runs, then 6): its driver drops
    // about 46 ms as the stream starts (in every run; in 1 of the 6 as 23 and 16 ms,
    // 0.1 s apart), and in 2 of the 7 once more later (26 ms and about 40; CI saw one
    // of 46). The Linux build through the same server drops nothing. Any other fault (a
    // repeat, a damaged window, more than 100 ms at the start, a longer or a second
    // later dropout) fails.
    int startDropouts = 0, laterDropouts = 0;
    int64_t startDropFrames = 0, laterDropFrames = 0;
    double firstLaterDropoutMs = 1e9;   // track time
    std::string dropoutsAt;
    int64_t offset = match.offset;
    for (const auto& [frame, newOffset] : match.shifts) {
        const double at = static_cast<double>(frame - match.firstFrame) / SoundServer::kRate;
        (at < 3.0 ? startDropouts : laterDropouts)++;
        if (at >= 3.0) firstLaterDropoutMs = std::min(firstLaterDropoutMs, at * 1000);
        (at < 3.0 ? startDropFrames : laterDropFrames) += std::abs(newOffset - offset);
        dropoutsAt += " " + std::to_string(static_cast<int>(at * 1000)) + " ms (" +
                      std::to_string((newOffset - offset) * 1000 / SoundServer::kRate) + " ms)";
        EXPECT_LE(std::abs(newOffset - offset), SoundServer::kRate / 10) << "a dropout longer than 100 ms:\n" << faults;
        offset = newOffset;
    }
    EXPECT_EQ(match.repeats, 0) << faults;
    EXPECT_LE(startDropFrames, SoundServer::kRate / 10) << "more than 100 ms dropped as the stream starts:\n" << faults;
    EXPECT_LE(laterDropouts, 1) << faults;
    EXPECT_LE(match.faults.size(), 2 * match.shifts.size())
        << "windows damaged without a dropout, " << match.windows << " heard:\n" << faults;

    std::vector<ClockSample> trace;
    for (const ClockSample& c : Thinned(ReadClockTrace("trace.txt"), 5))
        if (c.ms >= 2000 && c.ms <= 34500) trace.push_back(c);
    auto heardMs = [&](double seconds) {
        return HeardTrackFrame(match, recording.FrameAt(seconds)) * 1000.0 / SoundServer::kRate;
    };
    ClockComparison clock = CompareClock(trace, heardMs);
    ASSERT_GE(clock.samples, 100) << clock.untimed << " readings untimed";
    // The driver's stall comes before its dropout is heard, by what it held (the
    // clock's lead, below, and a buffer): readings up to a second before the dropout's
    // track time, and their second around, were taken before it.
    std::vector<ClockSample> beforeDropout;
    for (const ClockSample& c : trace)
        if (c.ms < firstLaterDropoutMs - 1000) beforeDropout.push_back(c);
    ClockComparison steady = CompareClock(beforeDropout, heardMs);
    std::printf("wine: heard %d windows, %zu faults, dropouts %d at the start and %d later (at%s); clock: %d "
                "readings (%d untimed), %+.0f ppm, jitter %.2f ms (at %.0f ms; %.2f ms before any later dropout), "
                "offset %.1f ms spread %.2f ms\n",
                match.windows, match.faults.size(), startDropouts, laterDropouts, dropoutsAt.c_str(), clock.samples,
                clock.untimed, (clock.slope - 1) * 1e6, clock.jitterMs, clock.jitterAtMs, steady.jitterMs,
                clock.offsetMs, clock.offsetSpreadMs);
    // SDL's output on Windows gives no latency figure, so the clock takes the device's
    // two buffers for what is held, and Wine's driver holds more (the offset: the clock
    // is about 0.2 to 0.3 s ahead of what is heard here). After a later dropout of its
    // driver the clock meets its bound, never past the frames delivered, and goes on by
    // whole device buffers (23 ms) until it has the driver's new position.
    EXPECT_LE(steady.jitterMs, 2.0) << "over " << steady.samples << " readings before a later dropout";
    EXPECT_LE(clock.jitterMs, laterDropouts ? 1.5 * 1024 * 1000.0 / SoundServer::kRate : 2.0)
        << "over " << clock.samples << " readings";
    // The program's clock goes on from the driver's position, which does not count a
    // dropout: the offset moves by the later one, no more (Linux: 5 ms, with none).
    EXPECT_LE(clock.offsetSpreadMs, 5.0 + laterDropFrames * 1000.0 / SoundServer::kRate)
        << "offset " << clock.offsetMs << " ms";
}

// Archives that try to write outside the folder, or claim too much, through the
// Windows build: refused with the Linux build's line, status 1, nothing outside.
TEST_F(WindowsBuild, HostileArchivesAreRefusedWithTheSameErrors) {
    RarEntry huge;
    huge.name = "big.bin";
    huge.data = "x";
    huge.claimedSize = uint64_t(300) << 20;
    struct Case {
        const char* name;
        const char* logged;  // the entry's name, then why
        RarEntry entry;
    };
    auto named = [](const std::string& name) {
        RarEntry entry;
        entry.name = name;
        entry.data = "x";
        return entry;
    };
    const std::vector<Case> cases = {
        {"parent", "../escaped-by-archive! (a \"..\" in its path)", named("..\\escaped-by-archive")},
        {"drive", "C:/x! (a \":\" in its path)", named("C:\\x")},
        {"drive-relative", "C:x! (a \":\" in its path)", named("C:x")},
        {"root of the drive", "/x! (an absolute path)", named("\\x")},
        {"300 MiB size claim", "big.bin! (larger than 256 MB)", huge},
    };
    for (const Case& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        fs::remove("demo.log");
        fs::remove_all("data");
        ASSERT_TRUE(WriteRarArchive("driftmark.dat", {named("data/ok.txt"), hostile.entry, named("data/late.txt")}));
        auto run = Run("--autostart --no-sound --windowed");
        const int status = run->Wait(kWineExitTimeout);
        EXPECT_EQ(status, 1) << Status(*run, status);
        const std::string line = std::string("Cant unpack ") + hostile.logged;
        EXPECT_NE(ReadFile("run.err").find(line), std::string::npos) << ReadFile("run.err");
        EXPECT_NE(ReadFile("demo.log").find("Unpacked: data/ok.txt OK\n" + line + "\n"), std::string::npos)
            << ReadFile("demo.log");
        EXPECT_FALSE(fs::exists("data/late.txt"));
        // A name no other program leaves beside the work folder (it lies in /tmp).
        EXPECT_FALSE(fs::exists("../escaped-by-archive"));
    }
}

// The crash report of the Windows build (its unhandled-exception filter) for real
// faults in build-windows/faultchild.exe, which installs the report as the program does:
// the cause as the signal it stands for, the thread, a backtrace through the program's
// own code, on stderr and in the log; then Windows ends the process with the
// exception's code. A stack overflow cannot be tried here: Wine keeps no room on the
// stack for the filter (it does not honour SetThreadStackGuarantee) and ends the thread
// before any filter runs.
TEST_F(WindowsBuild, RealFaultsAreReportedWithTheCauseAndTheThread) {
    const fs::path child = fs::path(WindowsZip()).parent_path() / "faultchild.exe";
    ASSERT_TRUE(fs::exists(child)) << child << " is missing: scripts/build-windows.sh builds it";
    struct Case {
        const char* fault;
        const char* firstLine;
        const char* thread;
        int leastFrames;      // in faultchild.exe's own code
        const char* named;    // a frame of ours the report names, as on Linux
    };
    const char* const badWrite = "driftmark: crashed with SIGSEGV at address 0x10 (exception 0xc0000005)\n";
    const std::vector<Case> cases = {
        {"write", badWrite, "driftmark", 2, "faultchild.exe(main+0x"},
        {"thread-write", badWrite, "dm-faulty", 2, "faultchild.exe(_Z23WriteThroughABadPointerv+0x"},
        {"abort", "driftmark: crashed with SIGABRT (raised by the program itself)\n", "driftmark", 3,
         "faultchild.exe(main+0x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        fs::remove("child.log");
        XProgramRun run(prefix_->Environment(), "wine '" + child.string() + "'", c.fault);
        const int status = run.Wait(kWineExitTimeout);
        EXPECT_TRUE(status != 0 && status != -1) << "status " << status;
        const std::string err = ReadFile("run.err"), log = ReadFile("child.log");
        const size_t start = err.find("driftmark: crashed with ");
        ASSERT_NE(start, std::string::npos) << err;
        EXPECT_EQ(err.compare(start, std::strlen(c.firstLine), c.firstLine), 0) << err;
        EXPECT_NE(err.find(std::string("driftmark: in thread \"") + c.thread + "\" of the fault test; backtrace:\n"),
                  std::string::npos)
            << err;
        int frames = 0;
        for (size_t at = log.find("faultchild.exe("); at != std::string::npos; at = log.find("faultchild.exe(", at + 1))
            ++frames;
        EXPECT_GE(frames, c.leastFrames) << log;
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
        EXPECT_EQ(err.compare(start, log.size(), log), 0) << "the log holds another report:\n" << log;
    }
}

// The fuzz findings and seeds through the Windows build's readers (build-windows/
// fuzzreplay.exe, built beside the program): no crash, no broken invariant.
TEST_F(WindowsBuild, FuzzRegressionsAndSeedsPassThroughTheReaders) {
    const fs::path replay = fs::path(WindowsZip()).parent_path() / "fuzzreplay.exe";
    ASSERT_TRUE(fs::exists(replay)) << replay << " is missing: scripts/build-windows.sh builds it";
    fs::create_directories("fuzz");
    for (const char* kind : {"regressions", "corpus"})
        fs::copy(fs::path(DRIFTMARK_SOURCE_DIR) / "fuzz" / kind, fs::path("fuzz") / kind, fs::copy_options::recursive);
    std::vector<std::string> environment = prefix_->Environment();
    XProgramRun run(environment, "wine '" + replay.string() + "'", "fuzz");
    const int status = run.Wait(600);
    const std::string out = ReadFile("run.out");
    EXPECT_EQ(status, 0) << out << ReadFile("run.err");
    EXPECT_NE(out.find("archive: "), std::string::npos) << out;
    EXPECT_EQ(ReadFile("run.err").find("crashed with"), std::string::npos) << ReadFile("run.err");
}
