// Windows-bitmap reader: every depth and row order, and refusal of malformed files.
#include "formats/bmp_writer.h"
#include "graphics/decoders/bmp_reader.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace driftmark;

namespace {

// A 5 x 3 picture (odd width: rows need padding at every depth) with four colours,
// top row first.
const int kW = 5, kH = 3;
std::vector<uint8_t> Picture() {
    // Four distinct colours force an 8-bit file to hold at least four palette entries, so an index
    // of 3 or more must occur; the "palette index out of range" case depends on that.
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<uint8_t> rgb;
    // The index (x + 2 * y) % 4 shifts the colours by two between neighbouring rows: pixel (3, 1)
    // gives 5 % 4 = 1, green.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) rgb.push_back(colours[(x + 2 * y) % 4][c]);
    return rgb;
}
const std::vector<uint8_t> kTwoColours = {0, 0, 0, 255, 255, 255};  // 2 x 1

// The reader's output, bottom row first, as the top-row-first picture.
std::vector<uint8_t> TopRowFirst(const BmpImage& image) {
    std::vector<uint8_t> out;
    // Rows in image.rgb are packed without padding, so row r starts at r * width * 3. For the 5 x
    // 3 picture the first pass copies bytes 30 to 44, the last one bytes 0 to 14.
    for (int r = image.height - 1; r >= 0; --r)
        out.insert(out.end(), image.rgb.begin() + r * image.width * 3,
                   image.rgb.begin() + (r + 1) * image.width * 3);
    return out;
}

bool Decode(const std::string& bytes, BmpImage* image, std::string* error = nullptr) {
    return DecodeBMP(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error);
}

// Stores v low byte first, as bitmap headers do, over four existing bytes: 0x07E0 becomes E0 07 00
// 00. The string never grows, so at + 3 must lie inside it.
void Put32(std::string* bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(BmpReader, EveryDepthAndRowOrder) {
    for (int bits : {4, 8, 16, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << topDown);
            std::vector<uint8_t> rgb = Picture();
            // Only the order of rows in the file changes with topDown. The expected picture stays
            // the same, because the reader must deliver the bottom row first in both cases.
            std::string bytes = formats::EncodeBMP(kW, kH, rgb.data(), bits, topDown);
            ASSERT_FALSE(bytes.empty());
            BmpImage image;
            ASSERT_TRUE(Decode(bytes, &image));
            EXPECT_EQ(image.width, kW);
            EXPECT_EQ(image.height, kH);
            EXPECT_EQ(TopRowFirst(image), rgb);  // 0 and 255 survive 5-bit channels
        }
    }
    // One bit per pixel can tell only two colours apart, so this depth needs its own picture. With
    // a single row, bottom-first and top-first are the same and no reordering is needed.
    BmpImage mono;
    ASSERT_TRUE(Decode(formats::EncodeBMP(2, 1, kTwoColours.data(), 1), &mono));
    EXPECT_EQ(mono.rgb, kTwoColours);
}

TEST(BmpReader, SixteenBitsScaleFiveBitChannels) {
    // Dropping three bits gives 16, 8 and 1. Scaled by 255 / 31 these are 131.6, 65.8 and 8.2,
    // which round back to the input; a bare shift left by 3 would give 128, 64 and 8.
    const uint8_t grey[3] = {132, 66, 8};  // 5-bit 16, 8, 1
    BmpImage image;
    ASSERT_TRUE(Decode(formats::EncodeBMP(1, 1, grey, 16), &image));
    EXPECT_EQ(image.rgb, (std::vector<uint8_t>{132, 66, 8}));
}

TEST(BmpReader, BitFieldMasks) {
    // 16-bit 5-6-5: one pixel of pure green (6 bits), then one of full red and blue.
    std::string bytes = formats::EncodeBMP(2, 1, kTwoColours.data(), 16);
    // The 14-byte file header and 40-byte info header end at 54. Twelve bytes for the red, green
    // and blue masks go in there, which moves the pixels to 66.
    std::string masked = bytes.substr(0, 54) + std::string(12, '\0') + bytes.substr(54);
    Put32(&masked, 10, 66);  // pixels after the masks
    Put32(&masked, 30, 3);   // bit fields
    Put32(&masked, 54, 0xF800);
    Put32(&masked, 58, 0x07E0);
    Put32(&masked, 62, 0x001F);
    // Two 16-bit pixels fill the 4-byte row exactly, so there is no padding. The green field holds
    // 63, its 6-bit maximum, and must come out as 255 just like 31 in the 5-bit fields.
    masked[66] = static_cast<char>(0xE0);  // 0x07E0
    masked[67] = 0x07;
    masked[68] = 0x1F;                     // 0xF81F
    masked[69] = static_cast<char>(0xF8);
    BmpImage image;
    ASSERT_TRUE(Decode(masked, &image));
    EXPECT_EQ(image.rgb, (std::vector<uint8_t>{0, 255, 0, 255, 0, 255}));
}

TEST(BmpReader, Os2CoreHeader) {
    // 12-byte header, 3-byte palette entries, 8 bits: two pixels, indices 1 and 0.
    std::string bytes = "BM";
    // After "BM" come the other 12 bytes of the file header, the 12-byte core header, two palette
    // entries and one row padded to 4 bytes, 36 bytes in total.
    bytes += std::string(12 + 12 + 6 + 4, '\0');
    Put32(&bytes, 10, 14 + 12 + 6);
    bytes[14] = 12;
    // Width and height are 16-bit fields here, and their high bytes are already zero.
    bytes[18] = 2;   // width
    bytes[20] = 1;   // height
    bytes[22] = 1;   // planes
    bytes[24] = 8;   // bits
    const char palette[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};  // B, G, R
    bytes.replace(26, 6, palette, 6);
    // Index 1 picks 40 50 60, stored blue first, so the first pixel reads as 60 50 40 in red,
    // green, blue order.
    bytes[32] = 1;
    bytes[33] = 0;
    BmpImage image;
    ASSERT_TRUE(Decode(bytes, &image)) << "core header";
    EXPECT_EQ(image.rgb, (std::vector<uint8_t>{0x60, 0x50, 0x40, 0x30, 0x20, 0x10}));
}

TEST(BmpReader, RefusesMalformedFiles) {
    std::vector<uint8_t> rgb = Picture();
    const std::string good = formats::EncodeBMP(kW, kH, rgb.data(), 8);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Cases start from the same valid 8-bit file and damage a copy, so a refusal can be traced to
    // the damage.
    std::vector<Case> cases;
    cases.push_back({"not a bitmap", "PNG" + good.substr(3)});
    // A row of five index bytes is padded to eight, so the missing byte is padding, and even that
    // must be present.
    cases.push_back({"truncated pixels", good.substr(0, good.size() - 1)});
    cases.push_back({"header only", good.substr(0, 20)});
    std::string offset = good;
    Put32(&offset, 10, 0x7FFFFFF0);
    cases.push_back({"pixel offset past the end", offset});
    std::string wide = good;
    Put32(&wide, 18, 8193);
    cases.push_back({"too wide", wide});
    std::string huge = good;
    // Multiplied in 32 bits, 2^30 * 2^30 wraps to 0 and would seem to need no pixel data at all.
    Put32(&huge, 18, 0x40000000);
    Put32(&huge, 22, 0x40000000);
    cases.push_back({"overflowing size", huge});
    std::string empty = good;
    Put32(&empty, 22, 0);
    cases.push_back({"no rows", empty});
    std::string rle = good;
    Put32(&rle, 30, 1);
    cases.push_back({"run-length encoded", rle});
    std::string depth = good;
    depth[28] = 2;
    cases.push_back({"2 bits", depth});
    std::string fewColours = good;
    Put32(&fewColours, 46, 2);  // palette of 2, yet the picture uses index 3
    cases.push_back({"palette index out of range", fewColours});
    std::string bigPalette = good;
    Put32(&bigPalette, 46, 0xFFFFFFF0);
    // Pixels are declared to start right after the headers and the file is cut to 60 bytes,
    // leaving six bytes for the announced palette.
    Put32(&bigPalette, 10, 54);
    cases.push_back({"palette past the end", bigPalette.substr(0, 60)});
    std::string infoSize = good;
    // Adding the 14-byte file header to this size overflows a signed 32-bit integer.
    Put32(&infoSize, 14, 0x7FFFFFFF);
    cases.push_back({"info header past the end", infoSize});

    for (const Case& c : cases) {
        BmpImage image;
        // A fresh string per case ensures that the text checked below was set by this refusal. Its
        // wording is not compared.
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &image, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(BmpReader, ReadsFilesAndReportsMissingOnes) {
    ScopedWorkDir dir;
    std::vector<uint8_t> rgb = Picture();
    ASSERT_TRUE(formats::WriteBMP("p.bmp", kW, kH, rgb.data()));
    BmpImage image;
    std::string error;
    ASSERT_TRUE(ReadBMPFile("p.bmp", &image, &error));
    EXPECT_EQ(TopRowFirst(image), rgb);
    EXPECT_FALSE(ReadBMPFile("none.bmp", &image, &error));
}

}  // namespace
