// Targa reader: every kind editors write, made here from the format, decodes to the
// same rows as the plain bottom-up 24-bit file; refusals say why; and what LoadTGA does
// with a refusal.
#include "core/log.h"
#include "formats/tga_writer.h"
#include "graphics/texture.h"
#include "graphics/decoders/tga.h"
#include "support/data_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

using namespace driftmark;

namespace {

// Without an error argument the null default goes straight to ReadTGA, as callers do that only
// look at the result and the image.
bool ReadBytes(const std::string& bytes, TgaImage* image, std::string* error = nullptr) {
    // What BytesFile returns is a temporary, which lives until the end of this statement, so the
    // file behind get() is still there for the whole of ReadTGA.
    return ReadTGA(BytesFile(bytes).get(), image, error);
}

using Rgba = std::array<uint8_t, 4>;

// A 4 x 2 picture, top row first, with a repeated pixel in each row (so run-length
// files have runs) and channels of 0, 132 and 255, which 5 bits keep exactly. Alpha
// is 0 or 255, which one attribute bit keeps.
constexpr int kW = 4, kH = 2;
// In palette order the six distinct colours are red 0, green 1, blue 2, white 3, violet 4 and
// black 5. The expected index errors and the packet offset further down are worked out from this
// very layout, so changing a pixel means working them out again.
const Rgba kPicture[kH][kW] = {
    {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 132, 0, 0}, {0, 0, 255, 255}},
    {{255, 255, 255, 0}, {132, 0, 255, 255}, {132, 0, 255, 255}, {0, 0, 0, 255}},
};

// What the reader must deliver: bottom row first, left to right; for grey kinds the
// red channel stands for the grey.
std::vector<uint8_t> Expected(int components, bool grey = false) {
    std::vector<uint8_t> out;
    // Rows run from the last to the first, so the result opens with the white pixel at the lower
    // left.
    for (int y = kH - 1; y >= 0; --y)
        for (int x = 0; x < kW; ++x) {
            const Rgba& p = kPicture[y][x];
            // Only the first three channels turn grey. With four components the alpha is still
            // taken from the pixel's own fourth channel.
            for (int c = 0; c < components; ++c) out.push_back(grey && c < 3 ? p[0] : p[c]);
        }
    return out;
}

// One pixel as a Targa file stores it.
enum class Stored { Bgr, Bgra, Rgb555, Argb1555, Grey, GreyAlpha, Index8, Index16 };

// The map of the colour-mapped files: each distinct colour of the picture once.
std::vector<Rgba> Palette() {
    std::vector<Rgba> palette;
    for (const auto& row : kPicture)
        for (const Rgba& p : row)
            if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
    return palette;
}

// Low byte first, whatever the byte order of the machine running the test.
void Append16(std::string* out, unsigned v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>(v >> 8));
}

// mapFirst matters only to the two index kinds. The others ignore it, which is why the entries of
// a map can be written with 0.
void AppendStored(std::string* out, const Rgba& p, Stored kind, int mapFirst) {
    // Dropping the low three bits turns 132 into 16 and 255 into 31; 16/31 of 255 rounds back to
    // 132, so the picture survives the trip through five bits.
    auto five = [](uint8_t v) { return unsigned{v} >> 3; };
    switch (kind) {
    case Stored::Bgr: *out += {char(p[2]), char(p[1]), char(p[0])}; break;
    case Stored::Bgra: *out += {char(p[2]), char(p[1]), char(p[0]), char(p[3])}; break;
    case Stored::Rgb555:
    case Stored::Argb1555:
        // Violet (132, 0, 255, 255) gives 16 << 10 | 31, which is 0x401F, and 0xC01F with the
        // attribute bit; the file then holds the bytes 1F C0. Rgb555 leaves the top bit clear
        // whatever the alpha is.
        Append16(out, five(p[0]) << 10 | five(p[1]) << 5 | five(p[2]) |
                          (kind == Stored::Argb1555 && p[3] ? 0x8000u : 0u));
        break;
    case Stored::Grey: out->push_back(char(p[0])); break;
    case Stored::GreyAlpha: *out += {char(p[0]), char(p[3])}; break;
    case Stored::Index8:
    case Stored::Index16: {
        std::vector<Rgba> palette = Palette();
        // Stored indices count from mapFirst, not from 0: with a first entry of 250, black at
        // place 5 is stored as 255.
        unsigned index = mapFirst + unsigned(std::find(palette.begin(), palette.end(), p) - palette.begin());
        if (kind == Stored::Index8) out->push_back(char(index));
        else Append16(out, index);
        break;
    }
    }
}

// The pixels in the order a file starting at the descriptor's corner stores them.
std::vector<Rgba> FileOrder(int descriptor) {
    std::vector<Rgba> order;
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) {
            int y = descriptor & 0x20 ? r : kH - 1 - r;
            int x = descriptor & 0x10 ? kW - 1 - c : c;
            order.push_back(kPicture[y][x]);
        }
    return order;
}

// Packets as a writer makes them: runs of equal pixels, raw packets between. Row by
// row, or across rows as older writers do.
std::string Packets(const std::vector<std::string>& pixels, bool acrossRows) {
    std::string out;
    const size_t span = acrossRows ? pixels.size() : kW;
    for (size_t start = 0; start < pixels.size(); start += span) {
        size_t end = start + span, i = start;
        while (i < end) {
            size_t run = 1;
            while (i + run < end && run < 128 && pixels[i + run] == pixels[i]) ++run;
            if (run > 1) {
                // The top bit marks a run and the low seven hold the count less one, hence the
                // limit of 128 pixels. Two violet pixels become 0x81 followed by the pixel once.
                out += char(0x80 | (run - 1));
                out += pixels[i];
                i += run;
                continue;
            }
            size_t raw = 1;
            // A raw packet stops before a pixel that equals its successor, leaving that pair to
            // the next run. In the row red, red, green, blue the run takes two pixels, then green
            // and blue share one raw packet with the header 0x01.
            while (i + raw < end && raw < 128 && pixels[i + raw] != pixels[i + raw - 1] &&
                   (i + raw + 1 >= end || pixels[i + raw + 1] != pixels[i + raw]))
                ++raw;
            out += char(raw - 1);
            for (size_t k = 0; k < raw; ++k) out += pixels[i + k];
            i += raw;
        }
    }
    return out;
}

// The cases fill this in by position, so a new field belongs at the end; put anywhere else, it
// would shift the values of the existing rows.
struct Kind {
    const char* what;
    int type;
    int bits;
    Stored stored;
    int descriptor = 0;
    int mapEntryBits = 0;  // a colour map of these entries when not 0
    Stored mapStored = Stored::Bgr;
    int mapFirst = 0;
    std::string id = "";
    bool acrossRows = false;
};

// Lays out header, ID field, colour map and pixels in that order. A map is written whenever
// mapEntryBits is set, even for a true-colour type, which gives the file whose map has to be
// skipped.
std::string MakeFile(const Kind& k) {
    std::vector<Rgba> palette = k.mapEntryBits ? Palette() : std::vector<Rgba>();
    // Starting from zeros leaves the high bytes of map length, width and height at 0, which is
    // right as long as the palette and both sides stay below 256.
    std::string out(18, '\0');
    out[0] = char(k.id.size());
    out[1] = k.mapEntryBits ? 1 : 0;
    out[2] = char(k.type);
    out[3] = char(k.mapFirst & 0xFF);
    out[4] = char(k.mapFirst >> 8);
    out[5] = char(palette.size());
    out[7] = char(k.mapEntryBits);
    out[12] = kW;
    out[14] = kH;
    out[16] = char(k.bits);
    out[17] = char(k.descriptor);
    out += k.id;
    for (const Rgba& p : palette) AppendStored(&out, p, k.mapStored, 0);
    std::vector<std::string> pixels;
    for (const Rgba& p : FileOrder(k.descriptor)) {
        pixels.emplace_back();
        AppendStored(&pixels.back(), p, k.stored, k.mapFirst);
    }
    // Bit 8 of the type tells the run-length kinds 9, 10 and 11 from the plain 1, 2 and 3.
    if (k.type & 8) return out + Packets(pixels, k.acrossRows);
    for (const std::string& p : pixels) out += p;
    return out;
}

TEST(Tga, EveryKindDecodesLikeThePlainFile) {
    // The plain file as the show's own writer makes it is the reference.
    std::vector<uint8_t> rgb = Expected(3), rgba = Expected(4);
    // The writer takes its rows top first and without alpha, so its input is built apart from
    // Expected, which is bottom first.
    std::vector<uint8_t> topFirst;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) topFirst.insert(topFirst.end(), kPicture[y][x].begin(), kPicture[y][x].begin() + 3);
    TgaImage plain;
    ASSERT_TRUE(ReadBytes(formats::EncodeTGA(kW, kH, topFirst.data(), 24), &plain));
    // The reference must hold before the other kinds are measured against the same expected rows,
    // so a mismatch ends the test here.
    ASSERT_EQ(plain.pixels, rgb);

    struct Case {
        Kind kind;
        int components;
        bool grey;
    };
    // Components follow from the stored kind: alpha is expected for 32-bit pixels or map entries,
    // for grey with alpha, and for 16 bits whose descriptor declares an attribute bit. The
    // descriptors combine a corner with that bit count, so 0x28 is top left (0x20) with eight
    // alpha bits (0x08).
    const Case cases[] = {
        {{"24 bits", 2, 24, Stored::Bgr}, 3, false},
        {{"24 bits, top left", 2, 24, Stored::Bgr, 0x20}, 3, false},
        {{"24 bits, bottom right", 2, 24, Stored::Bgr, 0x10}, 3, false},
        {{"24 bits, top right", 2, 24, Stored::Bgr, 0x30}, 3, false},
        {{"24 bits, ID field", 2, 24, Stored::Bgr, 0, 0, Stored::Bgr, 0, "made by a paint program"}, 3, false},
        {{"24 bits, unused colour map", 2, 24, Stored::Bgr, 0, 24}, 3, false},
        {{"32 bits", 2, 32, Stored::Bgra, 0x08}, 4, false},
        {{"32 bits, top left", 2, 32, Stored::Bgra, 0x28}, 4, false},
        {{"15 bits", 2, 15, Stored::Rgb555}, 3, false},
        {{"16 bits, no attribute bit", 2, 16, Stored::Rgb555}, 3, false},
        {{"16 bits, attribute bit as alpha", 2, 16, Stored::Argb1555, 0x01}, 4, false},
        {{"grey", 3, 8, Stored::Grey}, 3, true},
        {{"grey and alpha", 3, 16, Stored::GreyAlpha, 0x08}, 4, true},
        {{"mapped, 24-bit map", 1, 8, Stored::Index8, 0, 24, Stored::Bgr}, 3, false},
        {{"mapped, 32-bit map", 1, 8, Stored::Index8, 0, 32, Stored::Bgra}, 4, false},
        {{"mapped, 15-bit map", 1, 8, Stored::Index8, 0, 15, Stored::Rgb555}, 3, false},
        {{"mapped, first entry 250, 16-bit indices", 1, 16, Stored::Index16, 0, 24, Stored::Bgr, 250}, 3, false},
        {{"mapped, first entry 5, top left", 1, 8, Stored::Index8, 0x20, 24, Stored::Bgr, 5}, 3, false},
        {{"RLE 24 bits", 10, 24, Stored::Bgr}, 3, false},
        {{"RLE 24 bits, top left", 10, 24, Stored::Bgr, 0x20}, 3, false},
        {{"RLE 24 bits, packets across rows", 10, 24, Stored::Bgr, 0, 0, Stored::Bgr, 0, "", true}, 3, false},
        {{"RLE 32 bits, top left, ID field", 10, 32, Stored::Bgra, 0x28, 0, Stored::Bgr, 0, "id"}, 4, false},
        {{"RLE 16 bits", 10, 16, Stored::Argb1555, 0x01}, 4, false},
        {{"RLE grey", 11, 8, Stored::Grey}, 3, true},
        {{"RLE grey and alpha, top left", 11, 16, Stored::GreyAlpha, 0x28}, 4, true},
        {{"RLE mapped", 9, 8, Stored::Index8, 0, 24, Stored::Bgr, 3}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.what);
        TgaImage image;
        std::string error;
        ASSERT_TRUE(ReadBytes(MakeFile(c.kind), &image, &error)) << error;
        EXPECT_EQ(image.width, kW);
        EXPECT_EQ(image.height, kH);
        EXPECT_EQ(image.bytesPerPixel, c.components);
        EXPECT_EQ(image.pixels, Expected(c.components, c.grey));
    }
}

TEST(Tga, SixteenBitsWithTheAttributeBitLeftClearAreOpaque) {
    // Declared, yet clear in every pixel: an invisible picture is not what was meant.
    Kind k{"16 bits", 2, 16, Stored::Rgb555, 0x01};
    TgaImage image;
    ASSERT_TRUE(ReadBytes(MakeFile(k), &image));
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_EQ(image.pixels, Expected(3));
}

TEST(Tga, RefusesWhatItDoesNotReadAndSaysWhy) {
    const std::string plain = MakeFile({"24 bits", 2, 24, Stored::Bgr});
    const std::string mapped = MakeFile({"mapped", 1, 8, Stored::Index8, 0, 24, Stored::Bgr, 2});
    const std::string packed = MakeFile({"RLE", 10, 24, Stored::Bgr});
    const std::string grey = MakeFile({"grey", 3, 8, Stored::Grey});
    // The bytes come in by value, so each case damages its own copy and the good files stay whole.
    auto with = [](std::string bytes, size_t at, int value) {
        bytes[at] = static_cast<char>(value);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool sizeRead;
        const char* error;
    };
    // Header offsets are those MakeFile fills. The mapped file stores indices 2 to 7, beginning at
    // the bottom row: white 5, violet 6, violet 6, black 7, then red 2. Claiming a first entry of
    // 3 therefore fails only at red, while claiming 0 fails at the first violet. A width byte 13
    // of 0x21 gives 0x21 x 256 + 4 = 8452.
    const Case cases[] = {
        {"Huffman-coded", with(plain, 2, 32), true, "TGA type 32 is not supported"},
        {"type 0", with(plain, 2, 0), true, "TGA type 0 holds no picture"},
        {"type 4", with(plain, 2, 4), true, "TGA type 4 is not supported"},
        {"colour-map type 2", with(plain, 1, 2), true, "TGA colour-map type 2 is not supported"},
        {"zero width", with(plain, 12, 0), true, "TGA of 0 x 2 pixels is empty"},
        {"wider than 8192", with(plain, 13, 0x21), true, "TGA of 8452 x 2 pixels is larger than 8192 x 8192"},
        {"interleaved", with(plain, 17, 0x40), true, "interleaved TGA rows are not supported"},
        {"true colour of 8 bits", with(plain, 16, 8), true, "TGA type 2 with 8 bits per pixel is not supported"},
        {"grey of 24 bits", with(grey, 16, 24), true, "TGA type 3 with 24 bits per pixel is not supported"},
        {"mapped without a map", with(mapped, 1, 0), true, "colour-mapped TGA without a colour map"},
        {"map of 8-bit entries", with(mapped, 7, 8), true, "TGA colour-map entries of 8 bits are not supported"},
        {"index below the first entry", with(mapped, 3, 3), true,
         "TGA colour-map index 2 is out of range (the map holds 3 to 8)"},
        {"index past the last entry", with(mapped, 3, 0), true,
         "TGA colour-map index 6 is out of range (the map holds 0 to 5)"},
        // The last packet, raw of green and blue, made a run of three.
        {"run past the last pixel", with(packed, packed.size() - 7, 0x82), true,
         "a TGA run-length packet runs past the end of the picture"},
        {"short packets", packed.substr(0, packed.size() - 1), true, "the file ends inside the TGA pixels"},
        {"short pixels", plain.substr(0, plain.size() - 1), true, "the file ends inside the TGA pixels"},
        {"short colour map", mapped.substr(0, 18 + 10), true, "the file ends inside the TGA colour map"},
        {"short ID field", with(plain, 0, 255), true, "the file ends inside the TGA ID field"},
        {"short header", plain.substr(0, 17), false, "the file is too short for a TGA header"},
        {"empty file", "", false, "the file is too short for a TGA header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TgaImage image;
        std::string error;
        EXPECT_FALSE(ReadBytes(c.bytes, &image, &error));
        EXPECT_EQ(error, c.error);
        // The size counts as read once the whole header is there, even if it is then refused; only
        // the files shorter than 18 bytes leave it unset.
        EXPECT_EQ(image.sizeRead, c.sizeRead);
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(Tga, AClaimedHugeRunLengthPictureInATinyFileIsRefusedBeforeItIsAllocated) {
    std::string bytes = MakeFile({"RLE", 10, 24, Stored::Bgr});
    // The low bytes of width and height are cleared and the high ones set, and 0x2000 is 8192.
    // That is just within the size limit, so the refusal has to come from the missing pixels: the
    // picture would need about 200 MB, and the file has 41 bytes.
    bytes[12] = bytes[14] = 0x00;
    bytes[13] = bytes[15] = 0x20;  // 8192 x 8192 from a few bytes of packets
    TgaImage image;
    std::string error;
    EXPECT_FALSE(ReadBytes(bytes, &image, &error));
    EXPECT_EQ(error, "the file ends inside the TGA pixels");
}

TEST(Tga, LoadTgaRefusalSaysWhyOnStderrOnlyAndMissingFileIsFatal) {
    ScopedWorkDir dir;
    std::string bytes = MakeFile({"24 bits", 2, 24, Stored::Bgr});
    bytes[2] = 32;
    WriteFile("huffman.tga", bytes);

    Texture texture;
    // Capturing starts right before the load and ends when the text is fetched, so the comparison
    // covers exactly what this one call prints.
    testing::internal::CaptureStderr();
    texture.LoadTGA("huffman.tga");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "driftmark: huffman.tga: TGA type 32 is not supported\n");
    EXPECT_EQ(texture.id, 0u);
    EXPECT_EQ(texture.width, kW);  // the size read stays
    // The log holds just the line naming the file; the reason for the refusal is not in it.
    EXPECT_EQ(ReadFile("demo.log"), "VKTexture->LoadTGA: huffman.tga\n");

    // The handler throws so that a fatal error can be caught here and its message compared.
    SetFatalHandler(ThrowFatal);
    try {
        texture.LoadTGA("absent.tga");
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalCalled& fatal) {
        EXPECT_STREQ(fatal.what(), "cant open absent.tga!");
    }
    // ADD_FAILURE records the failure without leaving the test, so this reset is reached even when
    // no fatal error comes, and later tests don't inherit the throwing handler.
    SetFatalHandler(nullptr);
}

}  // namespace
