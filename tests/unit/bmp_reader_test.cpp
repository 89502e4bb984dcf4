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
// The colour index is (x + 2 * y) % 4, so row 0 reads 0 1 2 3 0 and row 1 reads 2 3 0 1 2.
// Neighbouring pixels always differ, and the channels hold just 0 or 255, which narrower channels
// can carry without loss.
std::vector<uint8_t> Picture() {
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) rgb.push_back(colours[(x + 2 * y) % 4][c]);
    return rgb;
}
// A single row reads the same from the top or the bottom, so tests compare it with the reader's
// output directly, without TopRowFirst.
const std::vector<uint8_t> kTwoColours = {0, 0, 0, 255, 255, 255};  // 2 x 1

// The reader's output, bottom row first, as the top-row-first picture.
std::vector<uint8_t> TopRowFirst(const BmpImage& image) {
    std::vector<uint8_t> out;
    // Rows in image.rgb are packed at width * 3 bytes with no padding. For the 5 x 3 picture the
    // first pass, r = 2, copies bytes 30 to 44. r must be signed for the loop to end after row 0.
    for (int r = image.height - 1; r >= 0; --r)
        out.insert(out.end(), image.rgb.begin() + r * image.width * 3,
                   image.rgb.begin() + (r + 1) * image.width * 3);
    return out;
}

bool Decode(const std::string& bytes, BmpImage* image, std::string* error = nullptr) {
    return DecodeBMP(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error);
}

// Writes v in place, low byte first as the format stores it: 66 becomes 42 00 00 00 in hex. The
// string must already reach at + 3, because nothing is appended.
void Put32(std::string* bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(BmpReader, EveryDepthAndRowOrder) {
    // Depth 1 is tested after the loop with its own picture, since one bit can index two colours
    // and Picture() has four.
    for (int bits : {4, 8, 16, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << topDown);
            std::vector<uint8_t> rgb = Picture();
            std::string bytes = formats::EncodeBMP(kW, kH, rgb.data(), bits, topDown);
            ASSERT_FALSE(bytes.empty());
            BmpImage image;
            ASSERT_TRUE(Decode(bytes, &image));
            EXPECT_EQ(image.width, kW);
            EXPECT_EQ(image.height, kH);
            EXPECT_EQ(TopRowFirst(image), rgb);  // 0 and 255 survive 5-bit channels
        }
    }
    BmpImage mono;
    ASSERT_TRUE(Decode(formats::EncodeBMP(2, 1, kTwoColours.data(), 1), &mono));
    EXPECT_EQ(mono.rgb, kTwoColours);
}

// Widening must fill the low bits: 16 * 255 / 31 rounds to 132 and 8 * 255 / 31 to 66. A plain
// shift left by three would give 128 and 64. These greys are exact results of that widening, so
// they come back unchanged.
TEST(BmpReader, SixteenBitsScaleFiveBitChannels) {
    const uint8_t grey[3] = {132, 66, 8};  // 5-bit 16, 8, 1
    BmpImage image;
    ASSERT_TRUE(Decode(formats::EncodeBMP(1, 1, grey, 16), &image));
    EXPECT_EQ(image.rgb, (std::vector<uint8_t>{132, 66, 8}));
}

TEST(BmpReader, BitFieldMasks) {
    // 16-bit 5-6-5: one pixel of pure green (6 bits), then one of full red and blue.
    std::string bytes = formats::EncodeBMP(2, 1, kTwoColours.data(), 16);
    // The three masks go between the 40-byte info header, which ends at 54, and the pixels, which
    // therefore move to 66. The pixel offset set next has to follow that move.
    std::string masked = bytes.substr(0, 54) + std::string(12, '\0') + bytes.substr(54);
    Put32(&masked, 10, 66);  // pixels after the masks
    Put32(&masked, 30, 3);   // bit fields
    Put32(&masked, 54, 0xF800);
    Put32(&masked, 58, 0x07E0);
    Put32(&masked, 62, 0x001F);
    // Pixels are 16-bit values with the low byte first, so 0x07E0 is stored as E0 07. Two of them
    // fill four bytes, and the row needs no padding.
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
    // Together with "BM" this makes 36 bytes: 14 of file header, 12 of core header, 6 of palette
    // and one row of two indices padded to 4. This header has no colour count, so only the pixel
    // offset, 32, shows that the palette has two entries and not 256.
    bytes += std::string(12 + 12 + 6 + 4, '\0');
    Put32(&bytes, 10, 14 + 12 + 6);
    bytes[14] = 12;
    bytes[18] = 2;   // width
    bytes[20] = 1;   // height
    bytes[22] = 1;   // planes
    bytes[24] = 8;   // bits
    const char palette[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};  // B, G, R
    bytes.replace(26, 6, palette, 6);
    bytes[32] = 1;
    bytes[33] = 0;
    BmpImage image;
    ASSERT_TRUE(Decode(bytes, &image)) << "core header";
    // Index 1 comes first and picks the second entry, 40 50 60, which turns into 60 50 40 once
    // blue and red change places.
    EXPECT_EQ(image.rgb, (std::vector<uint8_t>{0x60, 0x50, 0x40, 0x30, 0x20, 0x10}));
}

TEST(BmpReader, RefusesMalformedFiles) {
    std::vector<uint8_t> rgb = Picture();
    const std::string good = formats::EncodeBMP(kW, kH, rgb.data(), 8);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases start from a copy of a valid file and damage a header field or the length, so that
    // a refusal points to that damage.
    std::vector<Case> cases;
    cases.push_back({"not a bitmap", "PNG" + good.substr(3)});
    cases.push_back({"truncated pixels", good.substr(0, good.size() - 1)});
    cases.push_back({"header only", good.substr(0, 20)});
    std::string offset = good;
    Put32(&offset, 10, 0x7FFFFFF0);
    cases.push_back({"pixel offset past the end", offset});
    std::string wide = good;
    Put32(&wide, 18, 8193);
    cases.push_back({"too wide", wide});
    std::string huge = good;
    // The product of the sides is 2 to the power 60, which is 0 in 32-bit arithmetic. A size check
    // has to use wider numbers or limit the sides first.
    Put32(&huge, 18, 0x40000000);
    Put32(&huge, 22, 0x40000000);
    cases.push_back({"overflowing size", huge});
    std::string empty = good;
    Put32(&empty, 22, 0);
    cases.push_back({"no rows", empty});
    std::string jpeg = good;
    Put32(&jpeg, 30, 4);
    cases.push_back({"JPEG inside", jpeg});
    std::string depth = good;
    depth[28] = 2;
    cases.push_back({"2 bits", depth});
    std::string fewColours = good;
    Put32(&fewColours, 46, 2);  // palette of 2, yet the picture uses index 3
    cases.push_back({"palette index out of range", fewColours});
    std::string bigPalette = good;
    // At four bytes an entry this count asks for nearly 16 GiB, while the shortened file has 6
    // bytes left after offset 54.
    Put32(&bigPalette, 46, 0xFFFFFFF0);
    Put32(&bigPalette, 10, 54);
    cases.push_back({"palette past the end", bigPalette.substr(0, 60)});
    std::string infoSize = good;
    // Adding the 14 bytes of the file header to this size overflows a signed 32-bit integer, so
    // the bound must be checked without that sum.
    Put32(&infoSize, 14, 0x7FFFFFFF);
    cases.push_back({"info header past the end", infoSize});

    for (const Case& c : cases) {
        BmpImage image;
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &image, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// A run-length bitmap made from the format: the file header, a 40-byte info header,
// a palette of four colours, then the run-length data as given.
const uint8_t kPalette[4][3] = {{10, 20, 30}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
// Pixel data starts at 70, after 14 + 40 + 16 bytes. A negative height marks a top-down file: -3
// is stored as 0xFFFFFFFD. The data is appended as given, so a case can end it anywhere.
std::string RunLengthBitmap(int bits, uint32_t compression, const std::string& data, int height = kH,
                            int width = kW) {
    std::string bytes(14 + 40 + 16, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(&bytes, 2, static_cast<uint32_t>(bytes.size() + data.size()));
    Put32(&bytes, 10, static_cast<uint32_t>(bytes.size()));
    Put32(&bytes, 14, 40);
    Put32(&bytes, 18, static_cast<uint32_t>(width));
    Put32(&bytes, 22, static_cast<uint32_t>(height));
    bytes[26] = 1;  // planes
    bytes[28] = static_cast<char>(bits);
    Put32(&bytes, 30, compression);
    Put32(&bytes, 34, static_cast<uint32_t>(data.size()));
    Put32(&bytes, 46, 4);  // colours used
    // Palette entries take four bytes in the order blue, green, red, zero, hence the 2 - c. Entry
    // 0 is 10 20 30 and not black, so a pixel that the data skips must really get colour 0;
    // zero-filled memory would not match.
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) bytes[54 + 4 * i + c] = static_cast<char>(kPalette[i][2 - c]);
    return bytes + data;
}

// Turns expected indices into colours in the order given. Callers list them bottom row first, as
// the reader returns rows. Indices must be 0 to 3.
std::vector<uint8_t> Through(const std::vector<int>& indices) {
    std::vector<uint8_t> rgb;
    for (int i : indices) rgb.insert(rgb.end(), kPalette[i], kPalette[i] + 3);
    return rgb;
}

// Bytes written as numbers.
std::string B(std::initializer_list<int> values) {
    // Built byte by byte because the data is full of zeros, at which a string made from a plain
    // literal would stop.
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

TEST(BmpReader, RunLengthEncodedBitmaps) {
    struct Case {
        const char* what;
        int bits;
        uint32_t compression;
        std::string data;
        std::vector<int> indices;  // bottom row first
    };
    // In the first case 0, 3 announces three stored indices, 2 3 1, and a zero keeps the length
    // even; 2, 2 then fills the row. On row 1 one pixel leaves x at 1, and the move 2, 1 leads to
    // x = 3 on row 2. In RLE4 a run alternates the two halves of its byte, so 5, 0x12 gives 1 2 1
    // 2 1. The missing end mark is accepted there because the last row has been closed.
    const Case cases[] = {
        {"RLE8: stored run with padding, run, end of row, move, end of bitmap", 8, 1,
         B({0, 3, 2, 3, 1, 0,  2, 2,  0, 0,  // row 0: three stored (padded), a run of two
            1, 3,  0, 2, 2, 1,               // row 1: one, then two right and one up
            2, 1,  0, 1}),                   // row 2 from x = 3; the end
         {2, 3, 1, 2, 2,  3, 0, 0, 0, 0,  0, 0, 0, 1, 1}},
        {"RLE4: alternating run, odd stored run with padding, move, no end mark", 4, 2,
         B({5, 0x12,  0, 0,                // row 0: 1 2 1 2 1
            0, 5, 0x31, 0x23, 0x00, 0,  0, 0,  // row 1: five stored in three bytes, padded
            0, 2, 4, 0,  1, 0x30,  0, 0}),  // row 2: four right, one pixel, end of row
         {1, 2, 1, 2, 1,  3, 1, 2, 3, 0,  0, 0, 0, 0, 3}},
        {"RLE8: end of bitmap at once", 8, 1, B({0, 1}), std::vector<int>(kW * kH, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpImage image;
        std::string error;
        ASSERT_TRUE(Decode(RunLengthBitmap(c.bits, c.compression, c.data), &image, &error)) << error;
        EXPECT_EQ(image.width, kW);
        EXPECT_EQ(image.height, kH);
        EXPECT_EQ(image.rgb, Through(c.indices));
    }
}

TEST(BmpReader, RunLengthDataStaysInsideThePicture) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // Rows are five pixels wide, so six are one too many, whether in one run, in two RLE4 runs of
    // three or as stored indices. Three end-of-row marks lead to row 3, above the top row 2. A
    // move counts from the current position: after one pixel, 5 to the right gives x = 6. The 8192
    // x 8192 case would need about 201 MB of output for an end mark that is valid in a small
    // picture.
    const Case cases[] = {
        {"run past the row", RunLengthBitmap(8, 1, B({6, 1})), "run-length data goes past the end of a row"},
        {"RLE4 run past the row", RunLengthBitmap(4, 2, B({3, 0x11, 3, 0x11})),
         "run-length data goes past the end of a row"},
        {"stored run past the row", RunLengthBitmap(8, 1, B({0, 6, 1, 1, 1, 1, 1, 1})),
         "run-length data goes past the end of a row"},
        {"pixels above the top row", RunLengthBitmap(8, 1, B({0, 0, 0, 0, 0, 0, 1, 1})),
         "run-length data goes past the end of a row"},
        {"move past the right edge", RunLengthBitmap(8, 1, B({1, 1, 0, 2, 5, 0})),
         "a run-length move goes past the picture"},
        {"move past the top", RunLengthBitmap(8, 1, B({0, 2, 0, 4})), "a run-length move goes past the picture"},
        {"ends inside the picture", RunLengthBitmap(8, 1, B({2, 1})),
         "run-length data ends before the end of the bitmap"},
        {"ends inside stored indices", RunLengthBitmap(8, 1, B({0, 5, 1, 2})),
         "run-length data ends inside stored indices"},
        {"ends inside a move", RunLengthBitmap(8, 1, B({0, 2, 1})), "run-length data ends inside a move"},
        {"index past the palette", RunLengthBitmap(8, 1, B({2, 7, 0, 1})), "palette index out of range"},
        {"RLE8 of 4 bits", RunLengthBitmap(4, 1, B({0, 1})), "RLE8 needs 8 bits per pixel, not 4"},
        {"RLE4 of 8 bits", RunLengthBitmap(8, 2, B({0, 1})), "RLE4 needs 4 bits per pixel, not 8"},
        {"top-down", RunLengthBitmap(8, 1, B({0, 1}), -kH), "a top-down bitmap cannot be run-length encoded"},
        {"8192 x 8192 from two bytes", RunLengthBitmap(8, 1, B({0, 1}), 8192, 8192),
         "image size far beyond what the run-length data holds"},
        {"JPEG inside", RunLengthBitmap(8, 4, B({0, 1})), "BMP compression 4 (JPEG) is not supported"},
        {"PNG inside", RunLengthBitmap(8, 5, B({0, 1})), "BMP compression 5 (PNG) is not supported"},
        {"compression 9", RunLengthBitmap(8, 9, B({0, 1})), "BMP compression 9 is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpImage image;
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &image, &error));
        // The exact message is compared, so a case cannot pass by being refused for another
        // reason.
        EXPECT_EQ(error, c.error);
        // A refused file must leave no partly decoded pixels, even when the fault comes after some
        // were read, as in the move past the right edge.
        EXPECT_TRUE(image.rgb.empty());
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
    // image and error still hold what the successful read left, so only the return value is
    // checked here.
    EXPECT_FALSE(ReadBMPFile("none.bmp", &image, &error));
}

}  // namespace
