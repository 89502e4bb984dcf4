// Targa reader: byte order, alpha, refusals, and what LoadTGA does with a refusal.
#include "core/log.h"
#include "formats/tga_writer.h"
#include "graphics/texture.h"
#include "graphics/decoders/tga.h"
#include "core/log.h"
#include "support/data_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace driftmark;

namespace {

bool ReadBytes(const std::string& bytes, TgaImage* image) {
    return ReadTGA(BytesFile(bytes).get(), image);
}

TEST(Tga, TwentyFourBitsSwapToRgbInFileOrder) {
    ScopedWorkDir dir;
    // 3 x 2, top row first; the writer stores B, G, R bottom row first.
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::string bytes = formats::EncodeTGA(3, 2, rgb.data(), 24);
    ASSERT_EQ(bytes.size(), 18u + 18u);
    EXPECT_EQ(bytes[18], 12);  // bottom row's first pixel, blue first
    TgaImage image;
    ASSERT_TRUE(ReadBytes(bytes, &image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bytesPerPixel, 3);
    // Rows in file order: the bottom row comes first.
    EXPECT_EQ(image.pixels,
              (std::vector<uint8_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Tga, ThirtyTwoBitsKeepAlphaInPlace) {
    ScopedWorkDir dir;
    const std::vector<uint8_t> rgba = {10, 20, 30, 40, 50, 60, 70, 80};
    TgaImage image;
    ASSERT_TRUE(ReadBytes(formats::EncodeTGA(2, 1, rgba.data(), 32), &image));
    EXPECT_EQ(image.bytesPerPixel, 4);
    EXPECT_EQ(image.pixels, rgba);
}

TEST(Tga, RefusesWhatItDoesNotRead) {
    ScopedWorkDir dir;
    const std::vector<uint8_t> rgb(3 * 4 * 4, 7);
    const std::string good = formats::EncodeTGA(4, 4, rgb.data(), 24);
    auto with = [&](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool sizeRead;
    };
    const Case cases[] = {
        {"run-length encoded", with(2, 10), false},
        {"image ID field", with(0, 5), false},
        {"colour map", with(1, 1), false},
        {"16 bits", with(16, 16), true},
        {"zero width", with(12, 0), true},
        {"wider than 8192", with(13, 0x21), true},  // 0x2104
        {"short pixels", good.substr(0, good.size() - 1), true},
        {"short size fields", good.substr(0, 15), false},
        {"short header", good.substr(0, 5), false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        TgaImage image;
        EXPECT_FALSE(ReadBytes(c.bytes, &image)) << c.what;
        EXPECT_EQ(image.sizeRead, c.sizeRead) << c.what;
        EXPECT_TRUE(image.pixels.empty()) << c.what;
    }
}

struct FatalCalled : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void ThrowFatal(const char* message) { throw FatalCalled(message); }

TEST(Tga, LoadTgaRefusalIsSilentAndMissingFileFatal) {
    ScopedWorkDir dir;
    const std::vector<uint8_t> rgb(3 * 4, 7);
    std::string bytes = formats::EncodeTGA(2, 2, rgb.data(), 24);
    bytes[16] = 16;
    WriteFile("sixteen.tga", bytes);

    Texture texture;
    texture.LoadTGA("sixteen.tga");
    EXPECT_EQ(texture.id, 0u);
    EXPECT_EQ(texture.width, 2);  // the size read stays
    EXPECT_EQ(ReadFile("demo.log"), "VKTexture->LoadTGA: sixteen.tga\n");

    SetFatalHandler(ThrowFatal);
    try {
        texture.LoadTGA("absent.tga");
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalCalled& fatal) {
        EXPECT_STREQ(fatal.what(), "cant open absent.tga!");
    }
    SetFatalHandler(nullptr);
}

}  // namespace
