// Reference frames: chosen frames of every scene of each show, rendered from the show's
// real data archive at a fixed step, must match the PNGs kept in tests/reference/
// (driftmark's) and tests/reference/<show>/ (every channel within 2 on at least 99.9 %
// of the pixels). They guard the picture against changes made for speed. After a
// change of a show's picture made on purpose, regenerate that show's with
// scripts/update-reference-frames.sh [SHOW] and say why in the commit.
#include "show/capture_fixture.h"
#include "support/test_support.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Cameras and the other tracks step at most one key per frame: at 5 fps every scene
// still looks as it does in the show (camera paths alone, a key every 500 ms, hold
// down to 2 fps).
constexpr int kFps = 5;
constexpr int kChannelTolerance = 2;
constexpr double kMatchingShare = 0.999;

struct ReferenceRun {
    const char* resolution;
    int width, height;
    std::vector<int> frames;   // frame k shows music time k / kFps
    const char* show = "driftmark";  // played from <show>.dat; not driftmark: with --show
};

bool IsDriftmark(const ReferenceRun& run) { return std::string(run.show) == "driftmark"; }

// At 800 x 600, three frames of each scene (the scenes start at 0, 27, 51, 75, 102,
// 126, 150, 177, 201, 225 and 237 s): a transition, a poem or title line held, and a
// later moment. The other sizes repeat a few of them up to the first glow scene.
const ReferenceRun kRuns[] = {
    {"800x600", 800, 600,
     {27, 70, 119, 137, 187, 217, 257, 307, 337, 377, 427, 457, 512, 562, 592, 632, 682,
      712, 752, 802, 832, 887, 937, 967, 1007, 1057, 1087, 1127, 1130, 1155, 1198, 1258,
      1305}},
    {"640x480", 640, 480, {70, 187, 307}},
    {"1024x768", 1024, 768, {27, 217, 337}},
};

// lanternfall at 800 x 600 (its rows start at 0, 12.5, 32.5 and 50 s): the title and
// the first lanterns, the harbour flight's lines, the ribbons, the dawn and its fade;
// the other sizes a frame of each flight.
const ReferenceRun kLanternfallRuns[] = {
    {"800x600", 800, 600, {12, 30, 55, 70, 100, 140, 170, 200, 235, 255, 275, 292}, "lanternfall"},
    {"640x480", 640, 480, {100, 200}, "lanternfall"},
    {"1024x768", 1024, 768, {30, 235}, "lanternfall"},
};

// Names the run in gtest's messages instead of dumping its bytes.
void PrintTo(const ReferenceRun& run, std::ostream* out) { *out << run.resolution; }

std::string CaptureName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%06d.png", frame);
    return name;
}

std::string ReferencePath(const ReferenceRun& run, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-frame%06d.png", run.resolution, frame);
    const std::string folder = IsDriftmark(run) ? "" : std::string(run.show) + "/";
    return std::string(DRIFTMARK_SOURCE_DIR) + "/tests/reference/" + folder + name;
}

std::string FrameList(const std::vector<int>& frames) {
    std::string list;
    for (int frame : frames) list += (list.empty() ? "" : ",") + std::to_string(frame);
    return list;
}

// The references are kept in the repository: the smallest PNG libpng makes.
bool WriteSmallPng(const std::string& path, const RgbImage& image) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, out);
        png_set_compression_level(png, 9);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, image.rgb.data() + static_cast<size_t>(y) * image.width * 3);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && ok;
}

// Share of pixels whose every channel is within the tolerance.
double MatchingShare(const RgbImage& a, const RgbImage& b, int* worst) {
    size_t matching = 0, pixels = a.rgb.size() / 3;
    *worst = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a.rgb[3 * i + c] - b.rgb[3 * i + c]));
        *worst = std::max(*worst, largest);
        if (largest <= kChannelTolerance) ++matching;
    }
    return pixels ? static_cast<double>(matching) / pixels : 0;
}

class ReferenceFrames : public ::testing::TestWithParam<ReferenceRun> {};

TEST_P(ReferenceFrames, MatchTodaysRender) {
    const ReferenceRun& run = GetParam();
    const std::string archiveName = std::string(run.show) + ".dat";
    const std::string archive = std::string(DRIFTMARK_BUILD_DIR) + "/" + archiveName;
    if (!fs::exists(archive)) GTEST_SKIP() << "no data archive at " << archive;
    const bool update = std::getenv("DRIFTMARK_UPDATE_REFERENCE_FRAMES") != nullptr;
    ScopedWorkDir dir;
    fs::copy_file(archive, archiveName);
    if (update) MakeDirs(fs::path(ReferencePath(run, 0)).parent_path().string());

    // The run ends on a key once the last chosen frame is written.
    const std::string show = IsDriftmark(run) ? "" : std::string("--show ") + run.show + " ";
    ProgramRun program = RunDriftmark(
        show + "--autostart --no-sound --fixed-fps " + std::to_string(kFps) +
            " --resolution " + run.resolution + " --capture frames",
        "DRIFTMARK_CAPTURE_FRAMES=" + FrameList(run.frames) +
            " DRIFTMARK_TEST_INPUT=char@" + std::to_string(run.frames.back()));
    ASSERT_EQ(program.status, 0) << program.err;

    const std::string failedDir = std::string(DRIFTMARK_BUILD_DIR) + "/artifacts/reference-frames";
    for (int frame : run.frames) {
        RgbImage rendered, reference;
        ASSERT_TRUE(ReadPng("frames/" + CaptureName(frame), &rendered)) << "frame " << frame;
        ASSERT_EQ(rendered.width, run.width);
        ASSERT_EQ(rendered.height, run.height);
        const std::string referencePath = ReferencePath(run, frame);
        if (update) {
            EXPECT_TRUE(WriteSmallPng(referencePath, rendered)) << referencePath;
            continue;
        }
        ASSERT_TRUE(ReadPng(referencePath, &reference))
            << "no reference " << referencePath << " (scripts/update-reference-frames.sh makes it)";
        ASSERT_EQ(reference.rgb.size(), rendered.rgb.size()) << referencePath;
        int worst = 0;
        double share = MatchingShare(rendered, reference, &worst);
        if (share < kMatchingShare) {
            MakeDirs(failedDir);
            fs::copy_file("frames/" + CaptureName(frame),
                          failedDir + "/" + fs::path(referencePath).filename().string(),
                          fs::copy_options::overwrite_existing);
        }
        EXPECT_GE(share, kMatchingShare)
            << fs::path(referencePath).filename().string() << ": " << (1 - share) * 100
            << " % of the pixels differ, by up to " << worst << "; today's frame is in "
            << failedDir;
    }
}

std::string RunName(const ::testing::TestParamInfo<ReferenceRun>& info) {
    return std::string("At") + info.param.resolution;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReferenceFrames, ::testing::ValuesIn(kRuns), RunName);
INSTANTIATE_TEST_SUITE_P(LanternfallSizes, ReferenceFrames, ::testing::ValuesIn(kLanternfallRuns), RunName);

}  // namespace
