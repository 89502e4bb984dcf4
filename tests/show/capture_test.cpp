// Whole capture runs of the program on a small data tree: PNG frames and their music
// against an in-process run of the same show at the same fixed step, pillar-boxing,
// videos checked with ffprobe, and the errors a capture reports before it starts.
#include "show/capture_fixture.h"

#include "capture/capture_readback.h"
#include "shows/driftmark/data_manifest.h"
#include "core/frame_clock.h"
#include "core/settings.h"
#include "graphics/decoders/jpeg_decoder.h"
#include "loading/loader.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "support/test_support.h"
#include "timeline/frame_painter.h"
#include "timeline/sequencer.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

// Only the in-process render uses this; the command lines spell out `--fixed-fps 30` themselves.
// Both must change together, or frame k of one run no longer shows the same moment as frame k of
// the other.
constexpr int kFps = 30;

// 2 s at 30 fps: three scenes, then the end row.
const char* const kTwoSecondScript = "600 0 0 1\n1300 0 0 2\n2000 0 0 4\n0 0 0 0\n";

// Counts by extension, so the music.wav that a PNG capture puts in the same directory does not
// disturb the number. A missing directory throws instead of counting as 0.
int CountFrames(const std::string& dir) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") ++count;
    return count;
}

// The frames a windowed run renders, rendered here in the test's own GL window: the
// shell's view set-up, the six loading stages, then per frame the same steps as the
// paint handler (clear, push, fixed-step clock, timeline, pop) and a read-back.
std::vector<RgbImage> RenderInProcess(int frames) {
    // Kept for the life of the process, so a second call reuses the window. If creation failed the
    // pointer is still null and the next call tries again.
    static PlatformWindow* window = nullptr;
    if (!window) {
        GLWindowSettings settings;
        window = PlatformCreateGLWindow(settings);
    }
    EXPECT_NE(window, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so failure is passed on as an
    // empty list, which the caller's check for 60 images stops on.
    if (!window) return {};
    // The picture size stays at its default. The caller needs that to be 800x600, the size it
    // demands of the captured PNGs before comparing them.
    Settings settings;
    settings.fixedFps = kFps;
    settings.noSound = true;
    FreezeSettings(settings);
    SetUpView(settings.picture.width, settings.picture.height);
    StartFrameClock(settings.fixedFps);
    SetProgressDisplay([](int) {});
    // The work is in the condition: each call loads one stage, until one returns true.
    while (!LoadNextStage()) {
    }
    std::vector<RgbImage> images;
    for (int k = 0; k < frames; ++k) {
        AdvanceFrameClock();
        // False means the show goes on; true here would mean that the end row came too early.
        EXPECT_FALSE(PaintFrame(RunFrame)) << "frame " << k;
        RgbImage image;
        image.width = settings.picture.width;
        image.height = settings.picture.height;
        // Read before the swap below, because the back buffer's contents are undefined once it has
        // been swapped.
        image.rgb = ReadPicture(image.width, image.height);
        images.push_back(std::move(image));
        PlatformSwapBuffers(window);
    }
    // One step past the last picture: after frames 0 to 59 this is frame 60, at 60 / 30 = 2.0 s,
    // where the script's end row stands. The timeline is called directly because no picture is
    // wanted from it.
    AdvanceFrameClock();
    EXPECT_TRUE(RunFrame()) << "the in-process show should end where the capture ended";
    ReleaseResources();
    SetProgressDisplay(nullptr);
    return images;
}

// Largest difference of any channel between a and the part of b at (x, y).
int MaxDifference(const RgbImage& a, const RgbImage& b, int x = 0, int y = 0) {
    // Nothing checks the bounds: b must be at least a.width + x wide and a.height + y high.
    // Callers assert the sizes of the PNGs they read first.
    int worst = 0;
    for (int row = 0; row < a.height; ++row)
        for (int i = 0; i < a.width * 3; ++i) {
            int va = a.rgb[static_cast<size_t>(row) * a.width * 3 + i];
            // With x = 80 and b 960 wide, the first column of a is compared with byte 240 of a
            // 2880-byte row. The values are held as int so that the difference can be negative.
            int vb = b.rgb[static_cast<size_t>(row + y) * b.width * 3 + x * 3 + i];
            worst = std::max(worst, std::abs(va - vb));
        }
    return worst;
}

// Tests columns x0 up to but not including x1 over the full height, with no tolerance: a single
// channel at 1 fails.
bool AllBlack(const RgbImage& image, int x0, int x1) {
    for (int y = 0; y < image.height; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                if (image.rgb[(static_cast<size_t>(y) * image.width + x) * 3 + c] != 0) return false;
    return true;
}

TEST(CaptureRun, PngFramesMatchAWindowedRunAndCarryTheMusic) {
    ScopedWorkDir dir;
    // The music lasts 3 s and the show 2 s, so the WAV's length also proves that the music is cut
    // where the show ends.
    WriteShowData(".", kTwoSecondScript, 3.0, 1.0);
    ProgramRun run = RunDriftmark("--fixed-fps 30 --capture frames");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("capture: frame "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("60 frames (2.00 s at 30 fps)"), std::string::npos) << run.err;

    // 2 s at 30 fps: frames 0..59; frame 60 reaches the end row and is not shown.
    ASSERT_EQ(CountFrames("frames"), 60);
    WavAudio wav;
    ASSERT_TRUE(ReadWav("frames/music.wav", &wav));
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.channels, 2);
    // 2 s of 44100 sample frames with 2 channels each: 176400 values.
    EXPECT_EQ(wav.samples.size(), 2u * 44100 * 2);
    EXPECT_NEAR(FirstLoudFrame(wav.samples, 2), 44100, 100) << "the tone starts at 1 s";

    // Pillar-boxed: the same picture, centred in a wider frame with black bars.
    ProgramRun wide = RunDriftmark("--fixed-fps 30 --resolution 960x600 --capture wide");
    ASSERT_EQ(wide.status, 0) << wide.err;
    ASSERT_EQ(CountFrames("wide"), 60);

    std::vector<RgbImage> expected = RenderInProcess(60);
    ASSERT_EQ(expected.size(), 60u);
    int changed = 0;
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        RgbImage frame, widened;
        ASSERT_TRUE(ReadPng("frames/" + FrameName(k), &frame));
        ASSERT_EQ(frame.width, 800);
        ASSERT_EQ(frame.height, 600);
        EXPECT_LE(MaxDifference(expected[k], frame), 2);
        // Guards the comparison above: if the pictures hardly changed, a capture shifted by one
        // frame would still match. More than 30 of the 59 steps must move some channel by over 16.
        if (k > 0 && MaxDifference(expected[k - 1], expected[k]) > 16) ++changed;
        if (k % 10 == 0) {
            ASSERT_TRUE(ReadPng("wide/" + FrameName(k), &widened));
            ASSERT_EQ(widened.width, 960);
            ASSERT_EQ(widened.height, 600);
            // The bars are (960 - 800) / 2 = 80 columns each, so the picture fills columns 80 to
            // 879 and the right bar starts at 880.
            EXPECT_TRUE(AllBlack(widened, 0, 80));
            EXPECT_TRUE(AllBlack(widened, 880, 960));
            EXPECT_LE(MaxDifference(frame, widened, 80, 0), 2);
        }
    }
    EXPECT_GT(changed, 30) << "the show should move from frame to frame";
}

// The decoded sound of a video as 16-bit mono at 44.1 kHz.
std::vector<int16_t> DecodeAudio(const std::string& path) {
    std::string command = "ffmpeg -v error -nostdin -i " + path + " -f s16le -ac 1 -ar 44100 -y audio.raw";
    // An empty result makes the caller's length check fail, and FirstLoudFrame then gives -1,
    // which fails the sync check too.
    if (std::system(command.c_str()) != 0) return {};
    std::string bytes = ReadFile("audio.raw");
    // The raw output has no header, so every two bytes are one sample. The copy below relies on a
    // little-endian host, matching s16le.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(CaptureRun, VideoHasTheShowsLengthRateSizeAndMusicInSync) {
    ScopedWorkDir dir;
    // 10 s of show at 30 fps, a tone from 5 s on.
    WriteShowData(".", "2000 0 0 1\n5000 0 0 2\n7500 0 0 3\n10000 0 0 4\n0 0 0 0\n", 11.0, 5.0);
    // This first run is meant to fail: `out` does not exist yet, and the program must refuse with
    // status 2 without creating it.
    ProgramRun run = RunDriftmark("--fixed-fps 30 --resolution 640x480 --capture out/show.mp4",
                                  "");
    ASSERT_FALSE(fs::exists("out")) << "the directory of the video must exist beforehand";
    EXPECT_EQ(run.status, 2);
    fs::create_directory("out");
    run = RunDriftmark("--fixed-fps 30 --resolution 640x480 --capture out/show.mp4");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("with the music in out/show.mp4"), std::string::npos) << run.err;

    Probe probe = ProbeVideo("out/show.mp4");
    // ffprobe names this container by a list of related formats, hence a search and not an
    // equality.
    EXPECT_NE(probe.format.find("mp4"), std::string::npos) << probe.format;
    EXPECT_EQ(probe.videoCodec, "h264");
    EXPECT_EQ(probe.width, 640);
    EXPECT_EQ(probe.height, 480);
    EXPECT_EQ(probe.frameRate, "30/1");
    EXPECT_EQ(probe.frames, 300);
    EXPECT_NEAR(probe.duration, 10.0, 0.05);
    EXPECT_EQ(probe.audioCodec, "aac");
    EXPECT_NEAR(probe.audioDuration, 10.0, 0.05);
    std::vector<int16_t> audio = DecodeAudio("out/show.mp4");
    EXPECT_NEAR(static_cast<double>(audio.size()) / 44100, 10.0, 0.05);
    // The tolerance of 0.03 s is just under one frame at 30 fps (0.033 s), so sound that is a
    // whole frame off fails.
    EXPECT_NEAR(static_cast<double>(FirstLoudFrame(audio, 1)) / 44100, 5.0, 0.03)
        << "the music is out of step with the picture";
    // Nothing of the scratch work is left beside the video.
    EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1);
}

TEST(CaptureRun, MatroskaAndLetterBoxedVideo) {
    ScopedWorkDir dir;
    WriteShowData(".", "1000 0 0 2\n0 0 0 0\n", 2.0);
    // The upper-case extension checks that the container is chosen regardless of case. The music
    // has no tone, yet an audio stream is still expected below.
    ProgramRun run = RunDriftmark("--fixed-fps 25 --resolution 640x600 --capture show.MKV");
    ASSERT_EQ(run.status, 0) << run.err;
    Probe probe = ProbeVideo("show.MKV");
    EXPECT_NE(probe.format.find("matroska"), std::string::npos) << probe.format;
    EXPECT_EQ(probe.width, 640);
    EXPECT_EQ(probe.height, 600);
    EXPECT_EQ(probe.frameRate, "25/1");
    // The scene ends at 1000 ms, which at 25 fps is frames 0 to 24.
    EXPECT_EQ(probe.frames, 25);
    EXPECT_EQ(probe.audioCodec, "aac");
}

TEST(CaptureRun, RefusesWhatItCannotWriteBeforeLoading) {
    // No data tree is written here, so each refusal has to come from the arguments and the target
    // alone.
    ScopedWorkDir dir;
    WriteFile("taken", "a file");
    MakeDirs("done");
    WriteFile("done/frame000000.png", "an earlier capture");
    struct Case {
        const char* arguments;
        const char* environment;
        const char* message;
    };
    const Case cases[] = {
        {"--capture show.mp4", "PATH=/nonexistent", "Debian package \"ffmpeg\""},
        {"--capture taken", "", "is not a directory"},
        {"--capture done", "", "already holds captured frames"},
        {"--resolution 641x480 --capture odd.mp4", "", "even width and height"},
        {"--resolution 1280x720", "", "bad resolution '1280x720'"},
        {"--capture x.mp4 --make-stills s", "", "cannot be combined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ProgramRun run = RunDriftmark(c.arguments, c.environment);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists("demo.log")) << "refused before the show starts";
    }
    // The refused run must also leave the earlier capture's bytes as they were.
    EXPECT_EQ(ReadFile("done/frame000000.png"), "an earlier capture");
}

// The end row is the first row, so no frame is ever shown. This gives status 1, unlike the 2 of a
// refused command line.
TEST(CaptureRun, ShowThatEndsAtOnceIsAFailure) {
    ScopedWorkDir dir;
    WriteShowData(".", "0 0 0 0\n", 1.0);
    ProgramRun run = RunDriftmark("--capture frames");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
}

TEST(CaptureRun, StillsScriptRendersTheTenScenesHeadless) {
    ScopedWorkDir dir;
    std::string script;
    // Scene n gets the row "n*1000 0 0 n", so the rows run from 1000 to 11000 in steps of 1000.
    for (int scene = 1; scene <= 11; ++scene) script += std::to_string(scene * 1000) + " 0 0 " + std::to_string(scene) + "\n";
    WriteShowData("tree", script + "0 0 0 0\n", 1.0);
    // Taken before the script runs: the size checks alone could not tell a new still from a
    // placeholder of the same size.
    const std::string before = ReadFile("tree/data/screenshot/scene05.jpg");
    std::string command = std::string(DRIFTMARK_SOURCE_DIR) + "/scripts/make-stills.sh tree/data " +
                          DRIFTMARK_BINARY + " >run.out 2>run.err";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile("run.err");
    for (const content::Scene& scene : content::kScenes) {
        const std::string name = "tree/data/" + content::TreePath(scene.still);
        JpegImage image = DecodeJPEG(name.c_str());
        EXPECT_EQ(image.width, 800) << name;
        EXPECT_EQ(image.height, 600) << name;
    }
    EXPECT_NE(ReadFile("tree/data/screenshot/scene05.jpg"), before) << "the placeholder was replaced";
    EXPECT_FALSE(fs::exists("demo.log")) << "the pass runs in a scratch directory";
}

}  // namespace
