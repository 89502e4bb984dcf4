// JPEG decoding: orientation, grey and CMYK conversion, fatal errors naming the file.
#include "core/log.h"
#include "formats/jpeg_writer.h"
#include "graphics/decoders/jpeg_decoder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace driftmark;

namespace {

class JpegDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { SetFatalHandler(ThrowFatal); }
    void TearDown() override { SetFatalHandler(nullptr); }

    std::string FatalMessage(const char* path) {
        try {
            DecodeJPEG(path);
        } catch (const FatalCalled& fatal) {
            return fatal.what();
        }
        return "no fatal error";
    }
    ScopedWorkDir dir;
};

::testing::AssertionResult Near(const uint8_t* p, int r, int g, int b, int tolerance = 6) {
    if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
        std::abs(p[2] - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]);
}

TEST_F(JpegDecoderTest, FirstRowOfTheFileComesFirst) {
    // 16 x 16, top half red, bottom half blue; rows of any width (here 17 wide).
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 17; ++x) {
            rgb.push_back(y < 8 ? 255 : 0);
            rgb.push_back(0);
            rgb.push_back(y < 8 ? 0 : 255);
        }
    ASSERT_TRUE(formats::WriteJPEG("rb.jpg", 17, 16, rgb.data(), 95));
    JpegImage image = DecodeJPEG("rb.jpg");
    EXPECT_EQ(image.width, 17);
    EXPECT_EQ(image.height, 16);
    EXPECT_EQ(image.rowBytes, 51);
    ASSERT_EQ(image.pixels.size(), 51u * 16);
    EXPECT_TRUE(Near(&image.pixels[0], 255, 0, 0));
    EXPECT_TRUE(Near(&image.pixels[51 * 15 + 48], 0, 0, 255));
}

TEST_F(JpegDecoderTest, GreyAndCmykBecomeRgb) {
    const std::vector<uint8_t> grey(8 * 8, 200);
    WriteFile("grey.jpg", formats::EncodeJPEG(8, 8, grey.data(), 95, 1));
    JpegImage image = DecodeJPEG("grey.jpg");
    ASSERT_EQ(image.pixels.size(), 8u * 8 * 3);
    EXPECT_EQ(image.rowBytes, 24);
    EXPECT_TRUE(Near(&image.pixels[3 * 27], 200, 200, 200, 2));

    // Adobe-style inverted CMYK: full magenta and yellow ink, no cyan or black: red.
    std::vector<uint8_t> cmyk;
    for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
    WriteFile("cmyk.jpg", formats::EncodeJPEG(8, 8, cmyk.data(), 95, 4));
    image = DecodeJPEG("cmyk.jpg");
    ASSERT_EQ(image.pixels.size(), 8u * 8 * 3);
    EXPECT_TRUE(Near(&image.pixels[3 * 27], 255, 0, 0));
}

TEST_F(JpegDecoderTest, UndecodableFilesAreFatalAndNameTheFile) {
    EXPECT_EQ(FatalMessage("missing.jpg"), "cant open missing.jpg!");

    std::vector<uint8_t> rgb(16 * 16 * 3, 90);
    std::string good = formats::EncodeJPEG(16, 16, rgb.data(), 90);
    const std::pair<const char*, std::string> cases[] = {
        {"text.jpg", "this is not a picture"},
        {"empty.jpg", ""},
        {"header.jpg", good.substr(0, 20)},
    };
    for (const auto& [name, bytes] : cases) {
        WriteFile(name, bytes);
        std::string message = FatalMessage(name);
        EXPECT_EQ(message.rfind(std::string("cant decode ") + name, 0), 0u) << message;
    }
    // The log names the file too.
    EXPECT_NE(ReadFile("demo.log").find("cant decode header.jpg"), std::string::npos);
}

TEST_F(JpegDecoderTest, RefusesImagesAboveTheCap) {
    // SOF0 holds height then width, big-endian; patch the width to 8193.
    std::vector<uint8_t> rgb(16 * 16 * 3, 90);
    std::string bytes = formats::EncodeJPEG(16, 16, rgb.data(), 90);
    size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    bytes[sof + 7] = 0x20;
    bytes[sof + 8] = 0x01;
    WriteFile("wide.jpg", bytes);
    std::string message = FatalMessage("wide.jpg");
    EXPECT_NE(message.find("wide.jpg"), std::string::npos) << message;
    EXPECT_NE(message.find("8192"), std::string::npos) << message;
}

// Height and width of the frame header (baseline or progressive), big-endian.
void SetFrameSize(std::string& bytes, int width, int height) {
    size_t sof = bytes.find("\xFF\xC0");
    if (sof == std::string::npos) sof = bytes.find("\xFF\xC2");
    ASSERT_NE(sof, std::string::npos);
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xFF);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xFF);
}

TEST_F(JpegDecoderTest, EveryCodingVariantDecodes) {
    const std::vector<uint8_t> rgb(24 * 16 * 3, 90);
    formats::JpegCoding progressive, arithmetic, restarts, full;
    progressive.progressive = true;
    arithmetic.arithmetic = true;
    restarts.restartRows = 1;
    full.fullChroma = true;
    for (const formats::JpegCoding& coding : {progressive, arithmetic, restarts, full}) {
        std::string bytes = formats::EncodeJPEG(24, 16, rgb.data(), 90, 3, coding);
        JpegImage image;
        std::string error;
        ASSERT_TRUE(DecodeJpegMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     &image, &error)) << error;
        EXPECT_EQ(image.width, 24);
        EXPECT_TRUE(Near(&image.pixels[3 * 100], 90, 90, 90, 3));
    }
}

// A small file cannot make the decoder do unbounded work: a size far beyond what its
// bytes can describe, more pixels than the cap, or a scan repeated over and over.
TEST_F(JpegDecoderTest, WorkIsBoundedByWhatTheFileHolds) {
    const std::vector<uint8_t> rgb(64 * 64 * 3, 90);
    const std::string small = formats::EncodeJPEG(64, 64, rgb.data(), 90);
    std::string huge = small, overCap = small, justFree = small;
    SetFrameSize(huge, 4000, 4000);
    SetFrameSize(overCap, 8000, 8000);
    SetFrameSize(justFree, 1024, 1024);  // decodes (as grey padding) however small the file

    formats::JpegCoding progressive;
    progressive.progressive = true;
    std::string rescanned = formats::EncodeJPEG(64, 64, rgb.data(), 90, 3, progressive);
    size_t lastScan = rescanned.rfind("\xFF\xDA");
    ASSERT_NE(lastScan, std::string::npos);
    std::string scan = rescanned.substr(lastScan, rescanned.size() - 2 - lastScan);
    std::string repeats;
    for (int i = 0; i < 150; ++i) repeats += scan;
    rescanned.insert(rescanned.size() - 2, repeats);

    const struct {
        const char* name;
        const std::string& bytes;
        const char* reason;  // "" when it decodes
    } cases[] = {
        {"4000 x 4000 in a few hundred bytes", huge, "image size far beyond what the file holds"},
        {"8000 x 8000", overCap, "image has more pixels than 4096 x 4096"},
        {"1024 x 1024 in a few hundred bytes", justFree, ""},
        {"a scan repeated 150 times", rescanned, "too many scans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegImage image;
        std::string error;
        bool decoded = DecodeJpegMemory(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                        c.bytes.size(), &image, &error);
        EXPECT_EQ(decoded, *c.reason == '\0');
        EXPECT_EQ(error, c.reason);
    }
    WriteFile("huge.jpg", huge);
    EXPECT_EQ(FatalMessage("huge.jpg"), "cant decode huge.jpg (image size far beyond what the file holds)!");
}

TEST_F(JpegDecoderTest, TruncatedDataStillDecodes) {
    // libjpeg pads a file that ends early (a warning, not an error): no crash, no exit.
    std::vector<uint8_t> rgb(64 * 64 * 3);
    uint32_t seed = 1;
    for (uint8_t& v : rgb) v = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    std::string bytes = formats::EncodeJPEG(64, 64, rgb.data(), 90);
    ASSERT_GT(bytes.size(), 4000u);  // mostly scan data, so half the file cuts the scan
    WriteFile("cut.jpg", bytes.substr(0, bytes.size() / 2));
    JpegImage image = DecodeJPEG("cut.jpg");
    EXPECT_EQ(image.pixels.size(), 64u * 64 * 3);
}

}  // namespace

namespace {

TEST(JpegDecoderDeath, UndecodableFileEndsTheRunWithStatusOne) {
    // The real path, without a handler: our message (not libjpeg's own exit) on stderr.
    ScopedWorkDir dir;
    WriteFile("bad.jpg", "\xFF\xD8 not really");
    EXPECT_EXIT(DecodeJPEG("bad.jpg"), ::testing::ExitedWithCode(1), "cant decode bad\\.jpg");
}

}  // namespace
