// A video capture's colours against its PNG frames: the video carries the colour tags
// of its size, and a frame decoded as those tags say matches the PNG of the same frame
// (within what H.264 at 4:2:0 loses; exactly for the lossless archive).
#include "show/capture_fixture.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int kFrame = 6;   // of 10 at 10 fps: a moving camera on coloured pictures

std::string FfprobeColours(const std::string& path) {
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries "
                                "stream=color_space,color_primaries,color_transfer,color_range "
                                "-of default=nw=1 '" + path + "' >colours.txt 2>&1";
    if (std::system(command.c_str()) != 0) return "(ffprobe failed) " + ReadFile("colours.txt");
    return ReadFile("colours.txt");
}

// Frame `frame` of the video as RGB, converted with the YUV matrix `matrix` (a
// player's choice, from the tags) or, for an RGB video, as stored.
bool DecodeFrame(const std::string& path, int frame, const std::string& matrix, int width, int height,
                 RgbImage* image) {
    std::string filter = "select=eq(n\\," + std::to_string(frame) + ")";
    if (!matrix.empty()) filter += ",scale=in_color_matrix=" + matrix + ":in_range=tv";
    filter += ",format=rgb24";
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + path + "' -vf '" + filter +
                                "' -frames:v 1 -f rawvideo decoded.rgb >decode.txt 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream file("decoded.rgb", std::ios::binary);
    image->width = width;
    image->height = height;
    image->rgb.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return image->rgb.size() == static_cast<size_t>(width) * height * 3;
}

struct ColourError {
    double meanAbsolute = 0;   // per channel value
    double worstBias = 0;      // the largest mean signed difference of one channel
    int worst = 0;
};

ColourError Compare(const RgbImage& decoded, const RgbImage& png) {
    ColourError error;
    double sum[3] = {0, 0, 0}, absolute = 0;
    for (size_t i = 0; i < png.rgb.size(); ++i) {
        const int difference = int(decoded.rgb[i]) - int(png.rgb[i]);
        sum[i % 3] += difference;
        absolute += std::abs(difference);
        error.worst = std::max(error.worst, std::abs(difference));
    }
    const double perChannel = static_cast<double>(png.rgb.size()) / 3;
    error.meanAbsolute = absolute / static_cast<double>(png.rgb.size());
    for (double s : sum) error.worstBias = std::max(error.worstBias, std::abs(s / perChannel));
    return error;
}

TEST(CaptureColours, VideoCarriesItsSizesTagsAndDecodesToThePngFrames) {
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffprobe";
    struct Case {
        const char* size;
        const char* video;
        const char* flags;
        const char* tags;          // what ffprobe says of the stream
        const char* matrix;        // the decode the tags ask for; empty: RGB as stored
        // Decoded with the other matrix, this show's frame is off by 6 on average and 3
        // to 5 in one channel; decoded right, by 1 to 2 (H.264 and 4:2:0 chroma).
        double meanAbsolute, bias;
        int worst;
    };
    const Case cases[] = {
        {"1920x1080", "hd.mp4", "",
         "color_range=tv\ncolor_space=bt709\ncolor_transfer=bt709\ncolor_primaries=bt709\n", "bt709", 3.0, 2.5,
         255},
        {"640x480", "sd.mp4", "",
         "color_range=tv\ncolor_space=smpte170m\ncolor_transfer=bt709\ncolor_primaries=bt709\n", "bt601", 3.0, 2.5,
         255},
        {"1920x1080", "archive.mkv", "--lossless ", "color_range=pc\ncolor_space=gbr\ncolor_transfer=iec61966-2-1\ncolor_primaries=bt709\n",
         "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        ScopedWorkDir dir;
        WriteShowData(".", "1000 0 0 2\n0 0 0 0\n", 2.0);
        const std::string common = std::string("--fixed-fps 10 --resolution ") + c.size;
        ProgramRun frames = RunDriftmark(common + " --capture png", "DRIFTMARK_CAPTURE_FRAMES=" + std::to_string(kFrame));
        ASSERT_EQ(frames.status, 0) << frames.err;
        ProgramRun video = RunDriftmark(common + " " + c.flags + "--capture " + c.video);
        ASSERT_EQ(video.status, 0) << video.err;

        EXPECT_EQ(FfprobeColours(c.video), c.tags);
        RgbImage png, decoded;
        ASSERT_TRUE(ReadPng("png/" + FrameName(kFrame), &png));
        ASSERT_TRUE(DecodeFrame(c.video, kFrame, c.matrix, png.width, png.height, &decoded)) << ReadFile("decode.txt");
        const ColourError error = Compare(decoded, png);
        EXPECT_LE(error.meanAbsolute, c.meanAbsolute);
        EXPECT_LE(error.worstBias, c.bias) << "a colour is shifted: the wrong matrix, or the wrong range";
        EXPECT_LE(error.worst, c.worst);
    }
}

}  // namespace
