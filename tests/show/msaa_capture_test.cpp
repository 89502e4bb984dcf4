// Anti-aliasing end to end: a capture with --msaa 4 against the same capture without,
// on the island of the second scene. The two frames and a zoomed crop of both, side by
// side, are written to build/artifacts/msaa/ for a look.
#include "platform/image_writer.h"
#include "show/capture_fixture.h"
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace driftmark;

namespace {

namespace fs = std::filesystem;

// Show second 35 at one frame a second: the island, its standing stones against the sky.
constexpr const char* kLastFrame = "frame000035.png";
constexpr const char* kStopAfterIt = "DRIFTMARK_TEST_INPUT=click@35";

// A crop of both frames around the stones, each pixel drawn 3 x 3, side by side.
RgbImage ZoomedPair(const RgbImage& left, const RgbImage& right) {
    constexpr int kX = 160, kY = 120, kWidth = 240, kHeight = 180, kZoom = 3;
    RgbImage pair;
    pair.width = 2 * kWidth * kZoom;
    pair.height = kHeight * kZoom;
    pair.rgb.resize(static_cast<size_t>(pair.width) * pair.height * 3);
    for (int y = 0; y < pair.height; ++y)
        for (int x = 0; x < pair.width; ++x) {
            const RgbImage& from = x < kWidth * kZoom ? left : right;
            int sx = kX + (x % (kWidth * kZoom)) / kZoom;
            int sy = kY + y / kZoom;
            const uint8_t* p = &from.rgb[(static_cast<size_t>(sy) * from.width + sx) * 3];
            uint8_t* q = &pair.rgb[(static_cast<size_t>(y) * pair.width + x) * 3];
            q[0] = p[0], q[1] = p[1], q[2] = p[2];
        }
    return pair;
}

void SaveArtifact(const std::string& name, const RgbImage& image) {
    fs::path dir = fs::path(DRIFTMARK_BUILD_DIR) / "artifacts" / "msaa";
    fs::create_directories(dir);
    std::string error;
    EXPECT_TRUE(WritePngFile((dir / name).string(), image.width, image.height, image.rgb.data(), &error)) << error;
}

TEST(AntiAliasing, CaptureWithMsaaSmoothsTheEdgesAndKeepsThePicture) {
    ScopedWorkDir dir;
    fs::path archive = fs::path(DRIFTMARK_BUILD_DIR) / "driftmark.dat";
    if (!fs::exists(archive)) GTEST_SKIP() << "the build has made no driftmark.dat";
    fs::copy_file(archive, "driftmark.dat");

    ProgramRun plain = RunDriftmark("--capture plain --fixed-fps 1", kStopAfterIt);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ProgramRun smooth = RunDriftmark("--capture smooth --fixed-fps 1 --msaa 4", kStopAfterIt);
    ASSERT_EQ(smooth.status, 0) << smooth.err;
    if (smooth.err.find("anti-aliasing is not available") != std::string::npos)
        GTEST_SKIP() << "the driver has no 4x anti-aliasing: " << smooth.err;

    RgbImage a, b;
    ASSERT_TRUE(ReadPng(std::string("plain/") + kLastFrame, &a));
    ASSERT_TRUE(ReadPng(std::string("smooth/") + kLastFrame, &b));
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    int different = 0;
    long long totalDifference = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        if (d > 0) ++different;
        totalDifference += d;
    }
    const int pixels = a.width * a.height;
    EXPECT_GT(different, 1000) << "no edge was smoothed";
    // The same picture: only edge pixels change, and not by much on average.
    EXPECT_LT(different, pixels / 4);
    EXPECT_LT(static_cast<double>(totalDifference) / pixels, 3.0);

    SaveArtifact("frame35_plain.png", a);
    SaveArtifact("frame35_msaa4.png", b);
    SaveArtifact("frame35_zoom_plain_vs_msaa4.png", ZoomedPair(a, b));
}

}  // namespace
