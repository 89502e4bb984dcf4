// Capture bookkeeping without GL or files: where each frame's sound comes from, where
// the picture sits in any output size, the command line's capture sizes, the progress
// line, and the ffmpeg argument vectors.
#include "capture/capture.h"
#include "capture/capture_audio.h"
#include "capture/capture_progress.h"
#include "capture/capture_video.h"
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace driftmark;

namespace {

// Music time (ms) a fixed-step run reads at frame k: the frame clock, rounded.
int MusicMs(int64_t frame, int fps) {
    // The division is done in double and then narrowed to float before it becomes milliseconds, so
    // the float's rounding is part of the result. Frame 1 at 60 fps gives 16.667 ms, hence 17.
    return static_cast<int>(std::llround(static_cast<double>(static_cast<float>(double(frame) / fps)) * 1000.0));
}

TEST(CaptureAudioFollower, FramesTileTheTrackExactlyAtAnyRate) {
    // 44100 divides evenly by each rate: 735, 1470, 1764 and 6300 samples a frame.
    for (int fps : {60, 30, 25, 7}) {
        SCOPED_TRACE(fps);
        AudioFollower follower(44100, fps);
        int64_t expectedSource = 0;
        int64_t total = 0;
        const int frames = fps * 3;
        for (int64_t k = 0; k < frames; ++k) {
            // Start values that cannot pass: if Next left them untouched, -1 would already differ
            // from the 0 expected at frame 0.
            int64_t source = -1;
            int count = 0;
            follower.Next(k, MusicMs(k, fps), &source, &count);
            // Each frame has to start at the sample where the one before ended, although the music
            // time is rounded. At 60 fps frame 1 reads 17 ms, about sample 750, but its sound must
            // start at 735.
            ASSERT_EQ(source, expectedSource) << "frame " << k << " skipped or repeated sound";
            expectedSource += count;
            total += count;
        }
        EXPECT_EQ(total, 3 * 44100);
    }
}

TEST(CaptureAudioFollower, JumpsWithTheMusicWhenItIsRewound) {
    AudioFollower follower(48000, 50);
    int64_t source = 0;
    int count = 0;
    for (int k = 0; k < 100; ++k) follower.Next(k, k * 20, &source, &count);
    // At 50 fps a frame lasts 20 ms, which is 48000 / 50 = 960 samples.
    EXPECT_EQ(source, 99 * 960);
    // Frame 100: a timeline row has set the music back to 0.
    follower.Next(100, 0, &source, &count);
    EXPECT_EQ(source, 0);
    follower.Next(101, 20, &source, &count);
    // After the jump the count goes on from the new place: 20 ms is again one frame of 960
    // samples.
    EXPECT_EQ(source, 960);
    // A later jump forwards is followed too.
    follower.Next(102, 5000, &source, &count);
    // In step, frame 102 would read 40 ms. At 5000 ms the source is 5 * 48000 samples.
    EXPECT_EQ(source, 240000);
}

TEST(CaptureLayout, LargestFourByThreePictureCentred) {
    struct Case {
        int width, height, pictureWidth, pictureHeight, x, y;
    };
    // The narrower side sets the scale and the rest is split in two. 1366x768 gives a width of 768
    // * 4 / 3 = 1024 and x = (1366 - 1024) / 2 = 171; 1080x1920 gives a height of 810 and y = 555.
    // At 801x600 the one spare column halves to 0, so the picture stays at the left edge.
    const Case cases[] = {
        {800, 600, 800, 600, 0, 0},       {1024, 768, 1024, 768, 0, 0},
        {1920, 1080, 1440, 1080, 240, 0}, {1366, 768, 1024, 768, 171, 0},
        {1080, 1920, 1080, 810, 0, 555},  {801, 600, 800, 600, 0, 0},
        {16, 16, 16, 12, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CaptureLayout layout = LayoutForOutput(c.width, c.height);
        EXPECT_EQ(layout.pictureWidth, c.pictureWidth);
        EXPECT_EQ(layout.pictureHeight, c.pictureHeight);
        EXPECT_EQ(layout.x, c.x);
        EXPECT_EQ(layout.y, c.y);
    }
}

TEST(CaptureCommandLine, AnySizeOnlyWithACaptureAndStillsDirectory) {
    CommandLine wide = ParseCommandLine({"--resolution", "1920x1080", "--capture", "show.mp4"});
    ASSERT_EQ(wide.action, CommandLineAction::Run) << wide.error;
    EXPECT_EQ(wide.options.width, 1920);
    EXPECT_EQ(wide.options.height, 1080);
    CommandLine stills = ParseCommandLine({"--make-stills=out"});
    ASSERT_EQ(stills.action, CommandLineAction::Run) << stills.error;
    EXPECT_EQ(stills.options.stillsDir, "out");
    // Besides sizes out of range, this covers a missing width or height, an exponent where only
    // digits count, and a number with too many digits.
    for (const char* size : {"8193x600", "15x600", "0x0", "x600", "800x", "1e3x600", "123456x600"}) {
        CommandLine bad = ParseCommandLine({"--capture", "dir", "--resolution", size});
        EXPECT_EQ(bad.action, CommandLineAction::Error) << size;
    }
    // The same size was accepted above, so it is the absence of --capture that makes this an
    // error.
    EXPECT_EQ(ParseCommandLine({"--resolution", "1920x1080"}).action, CommandLineAction::Error);
    EXPECT_EQ(ParseCommandLine({"--make-stills"}).action, CommandLineAction::Error);
}

TEST(CaptureProgressLine, SaysFrameSceneShareSpeedAndTimeLeft) {
    CaptureProgress progress;
    progress.frame = 1234;
    progress.totalFrames = 15840;
    progress.scene = 5;
    progress.fps = 58.2;
    // The share is 1234 / 15840 = 7.79 %, and the time left is 14606 frames / 58.2 fps = 251 s, or
    // 4:11.
    EXPECT_EQ(FormatCaptureProgress(progress), "capture: frame 1234/15840, scene 5, 7.8 %, 58.2 fps, 4:11 left");
    progress.frame = 15840;
    // The share stops at 99.9 % even when the frame number has reached the total.
    EXPECT_EQ(FormatCaptureProgress(progress), "capture: frame 15840/15840, scene 5, 99.9 %, 58.2 fps, 0:00 left");
    progress = CaptureProgress();
    progress.frame = 3;
    // Without a total there is neither a share nor a time left to print, so both drop out of the
    // line.
    EXPECT_EQ(FormatCaptureProgress(progress), "capture: frame 3, no scene, 0.0 fps");
    // Length in milliseconds times rate: 264 s * 60 = 15840 frames.
    EXPECT_EQ(ExpectedFrames(264000, 60), 15840);
    EXPECT_EQ(ExpectedFrames(2000, 30), 60);
    EXPECT_EQ(ExpectedFrames(0, 30), 0);
}

TEST(CaptureVideoArguments, FileNamesCannotPassForOptionsOrProtocols) {
    VideoContainer container;
    EXPECT_TRUE(VideoContainerFor("a/b.MP4", &container));
    EXPECT_EQ(container, VideoContainer::Mp4);
    EXPECT_TRUE(VideoContainerFor("x.mkv", &container));
    EXPECT_EQ(container, VideoContainer::Matroska);
    // The ending counts only as a file's extension: a trailing slash names a directory, and a bare
    // "mp4" has no dot.
    EXPECT_FALSE(VideoContainerFor("frames.mp4/", &container));
    EXPECT_FALSE(VideoContainerFor("mp4", &container));

    const std::string cwd = std::filesystem::current_path().string();
    std::vector<std::string> mux =
        MuxArguments("/usr/bin/ffmpeg", "scratch/v.mkv", "scratch/a.wav", "-y; rm x.mp4", VideoContainer::Mp4);
    EXPECT_EQ(mux.front(), "/usr/bin/ffmpeg");
    // ffmpeg would read a leading "-" as an option. The file: prefix and the absolute path make it
    // a plain name, and the blanks and the semicolon stay inside this single argument.
    EXPECT_EQ(mux.back(), "file:" + cwd + "/-y; rm x.mp4");
    for (const char* name : {"http://host/x.mkv", "/tmp/pipe:1.mkv"}) {
        std::vector<std::string> encode =
            EncodeArguments("ffmpeg", LayoutForOutput(640, 480), 30, VideoQuality::Distribution, name);
        // ffmpeg takes text before a colon as a protocol, so the argument has to begin with file:
        // whatever the name contains; rfind from position 0 tests just that.
        EXPECT_EQ(encode.back().rfind("file:", 0), 0u) << encode.back();
    }
}

// Looks at every neighbouring pair, so a flag given twice, once for the input and once for the
// output, matches on either value. Comparing i + 1 with the size keeps an empty list from wrapping
// below zero.
bool HasPair(const std::vector<std::string>& args, const std::string& a, const std::string& b) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == a && args[i + 1] == b) return true;
    return false;
}

// Gives the value after the first occurrence only, and an empty string when the flag is absent or
// comes last.
std::string ValueOf(const std::vector<std::string>& args, const std::string& flag) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == flag) return args[i + 1];
    return "";
}

// Only the picture crosses the pipe, as read back; ffmpeg turns it upright, adds the
// bars and converts with the matrix the tags name.
TEST(CaptureVideoArguments, ThePictureAsReadWithBarsAndColoursAddedByFfmpeg) {
    struct Case {
        int width, height;
        const char* pictureSize;
        const char* pad;
        const char* colorspace;
        const char* matrix;
    };
    // The picture size is what crosses the pipe and the pad is the full output: 720x576 holds a
    // 720x540 picture with 18 rows above and below. The two smallest sizes take the BT.601 matrix,
    // those from 1024x768 up BT.709; the filter and the tag must agree or players show shifted
    // colours.
    const Case cases[] = {
        {640, 480, "640x480", "pad=640:480:0:0:black", "smpte170m", "out_color_matrix=bt601"},
        {720, 576, "720x540", "pad=720:576:0:18:black", "smpte170m", "out_color_matrix=bt601"},
        {1024, 768, "1024x768", "pad=1024:768:0:0:black", "bt709", "out_color_matrix=bt709"},
        {1280, 720, "960x720", "pad=1280:720:160:0:black", "bt709", "out_color_matrix=bt709"},
        {1920, 1080, "1440x1080", "pad=1920:1080:240:0:black", "bt709", "out_color_matrix=bt709"},
        {1080, 1920, "1080x810", "pad=1080:1920:0:555:black", "bt709", "out_color_matrix=bt709"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<std::string> encode =
            EncodeArguments("ffmpeg", LayoutForOutput(c.width, c.height), 30, VideoQuality::Distribution, "v.mkv");
        EXPECT_TRUE(HasPair(encode, "-pix_fmt", "bgra"));
        EXPECT_TRUE(HasPair(encode, "-video_size", c.pictureSize));
        EXPECT_TRUE(HasPair(encode, "-framerate", "30"));
        EXPECT_TRUE(HasPair(encode, "-i", "pipe:0"));
        const std::string filter = ValueOf(encode, "-vf");
        EXPECT_EQ(filter.rfind("vflip,", 0), 0u) << filter;
        EXPECT_NE(filter.find(c.matrix), std::string::npos) << filter;
        EXPECT_NE(filter.find(c.pad), std::string::npos) << filter;
        // A missing format step fails here too, since find then returns npos, the largest value.
        EXPECT_LT(filter.find("format=yuv420p"), filter.find("pad=")) << "bars are added to the YUV frame";
        EXPECT_TRUE(HasPair(encode, "-colorspace", c.colorspace));
        // The primaries stay BT.709 at every size, also where the matrix is BT.601.
        EXPECT_TRUE(HasPair(encode, "-color_primaries", "bt709"));
        EXPECT_TRUE(HasPair(encode, "-color_range", "tv"));
        EXPECT_TRUE(HasPair(encode, "-c:v", "libx264"));
    }
}

TEST(CaptureVideoArguments, LosslessKeepsRgbAndTheMusicUnlessPcmIsAsked) {
    std::vector<std::string> encode =
        EncodeArguments("ffmpeg", LayoutForOutput(1920, 1080), 60, VideoQuality::Lossless, "v.mkv");
    EXPECT_TRUE(HasPair(encode, "-c:v", "ffv1"));
    EXPECT_TRUE(HasPair(encode, "-pix_fmt", "bgr0"));
    // The filter is compared whole, so any scale or format step added to it would fail.
    EXPECT_TRUE(HasPair(encode, "-vf", "vflip,pad=1920:1080:240:0:black")) << "no conversion on the way";
    // The container is Matroska in all three calls, so the codec depends on the PCM flag and the
    // quality alone. The flag wins over the quality: with it, lossless gives pcm_s16le and not
    // flac.
    auto audio = [](bool pcm, VideoQuality quality) {
        return ValueOf(MuxArguments("ffmpeg", "v.mkv", "a.wav", "o.mkv", VideoContainer::Matroska, pcm, quality),
                       "-c:a");
    };
    EXPECT_EQ(audio(false, VideoQuality::Lossless), "flac");
    EXPECT_EQ(audio(true, VideoQuality::Lossless), "pcm_s16le") << "the split render joins PCM";
    EXPECT_EQ(audio(false, VideoQuality::Distribution), "aac");
}

}  // namespace
