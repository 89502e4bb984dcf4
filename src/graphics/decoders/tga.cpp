// Targa reader: an 18-byte header, the ID field, the colour map, then the pixels,
// stored one after another or in run-length packets. The stored pixels are read
// first, then turned into R, G, B (, A), then put bottom row first, left to right.
#include "graphics/decoders/tga.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace driftmark {

namespace {

constexpr size_t kHeaderSize = 18;

// Image types: 1, 2 and 3, and the same plus 8 stored in run-length packets.
constexpr int kColourMapped = 1;
constexpr int kTrueColour = 2;
constexpr int kGrey = 3;
constexpr int kRunLength = 8;

// Image descriptor bits.
constexpr int kAttributeBits = 0x0F;
constexpr int kRightToLeft = 0x10;
constexpr int kTopRowFirst = 0x20;
constexpr int kInterleaved = 0xC0;

const char kShortPixels[] = "the file ends inside the TGA pixels";

struct Header {
    int idLength = 0;
    int mapType = 0;
    int type = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int width = 0;
    int height = 0;
    int bits = 0;
    int descriptor = 0;

    int kind() const { return type & ~kRunLength; }
    bool runLength() const { return (type & kRunLength) != 0; }
    size_t pixelBytes() const { return static_cast<size_t>(bits + 7) / 8; }
    size_t mapEntryBytes() const { return static_cast<size_t>(mapEntryBits + 7) / 8; }
    size_t pixelCount() const { return static_cast<size_t>(width) * height; }
};

using Rgba = std::array<uint8_t, 4>;

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Bytes from the current position to the end of the file.
long RemainingBytes(FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end < here ? -1 : end - here;
}

bool ReadExactly(FILE* file, size_t size, std::vector<uint8_t>* bytes) {
    long remaining = RemainingBytes(file);
    if (remaining < 0 || static_cast<unsigned long>(remaining) < size) return false;
    bytes->resize(size);
    return std::fread(bytes->data(), 1, size, file) == size;
}

Header ParseHeader(const uint8_t* b) {
    Header h;
    h.idLength = b[0];
    h.mapType = b[1];
    h.type = b[2];
    h.mapFirst = U16(b + 3);
    h.mapLength = U16(b + 5);
    h.mapEntryBits = b[7];
    h.width = U16(b + 12);
    h.height = U16(b + 14);
    h.bits = b[16];
    h.descriptor = b[17];
    return h;
}

std::string SizeText(const Header& h) {
    return std::to_string(h.width) + " x " + std::to_string(h.height);
}

bool DepthFits(const Header& h) {
    switch (h.kind()) {
    case kColourMapped: return h.bits == 8 || h.bits == 16;
    case kTrueColour: return h.bits == 15 || h.bits == 16 || h.bits == 24 || h.bits == 32;
    default: return h.bits == 8 || h.bits == 16;
    }
}

bool CheckHeader(const Header& h, std::string* error) {
    if (h.type == 0) return Fail(error, "TGA type 0 holds no picture");
    if (h.kind() < kColourMapped || h.kind() > kGrey)
        return Fail(error, "TGA type " + std::to_string(h.type) + " is not supported");
    if (h.mapType > 1)
        return Fail(error, "TGA colour-map type " + std::to_string(h.mapType) + " is not supported");
    if (h.width == 0 || h.height == 0) return Fail(error, "TGA of " + SizeText(h) + " pixels is empty");
    if (h.width > kTgaMaxSide || h.height > kTgaMaxSide)
        return Fail(error, "TGA of " + SizeText(h) + " pixels is larger than 8192 x 8192");
    if (h.descriptor & kInterleaved) return Fail(error, "interleaved TGA rows are not supported");
    if (!DepthFits(h))
        return Fail(error, "TGA type " + std::to_string(h.type) + " with " + std::to_string(h.bits) +
                               " bits per pixel is not supported");
    if (h.kind() != kColourMapped) return true;
    if (h.mapType != 1 || h.mapLength == 0) return Fail(error, "colour-mapped TGA without a colour map");
    if (h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32)
        return Fail(error, "TGA colour-map entries of " + std::to_string(h.mapEntryBits) +
                               " bits are not supported");
    return true;
}

// Packets: a byte whose top bit says run (one pixel stored, repeated) or raw (each
// pixel stored), and whose low seven bits are the count less one. A packet may go on
// into the next row, as older writers have it, but never past the last pixel.
bool ReadPackets(FILE* file, const Header& h, std::vector<uint8_t>* stored, std::string* error) {
    const size_t pixelBytes = h.pixelBytes();
    const size_t count = h.pixelCount();
    stored->resize(count * pixelBytes);
    for (size_t done = 0; done < count;) {
        int packet = std::fgetc(file);
        if (packet == EOF) return Fail(error, kShortPixels);
        size_t length = static_cast<size_t>(packet & 0x7F) + 1;
        if (length > count - done) return Fail(error, "a TGA run-length packet runs past the end of the picture");
        uint8_t* at = stored->data() + done * pixelBytes;
        bool run = (packet & 0x80) != 0;
        size_t bytes = run ? pixelBytes : length * pixelBytes;
        if (std::fread(at, 1, bytes, file) != bytes) return Fail(error, kShortPixels);
        if (run)
            for (size_t i = 1; i < length; ++i) std::memcpy(at + i * pixelBytes, at, pixelBytes);
        done += length;
    }
    return true;
}

// The pixels as stored, uncompressed. Before anything is allocated the file must hold
// at least the bytes the picture needs (for packets: one packet per 128 pixels).
bool ReadStoredPixels(FILE* file, const Header& h, std::vector<uint8_t>* stored, std::string* error) {
    const size_t count = h.pixelCount();
    const size_t least = h.runLength() ? (count + 127) / 128 * (1 + h.pixelBytes()) : count * h.pixelBytes();
    long remaining = RemainingBytes(file);
    if (remaining < 0 || static_cast<unsigned long>(remaining) < least) return Fail(error, kShortPixels);
    if (h.runLength()) return ReadPackets(file, h, stored, error);
    if (!ReadExactly(file, least, stored)) return Fail(error, kShortPixels);
    return true;
}

uint8_t FiveToEight(unsigned value) { return static_cast<uint8_t>(value << 3 | value >> 2); }

// One true-colour pixel or map entry: 5-5-5 with an attribute bit on top, B G R, or
// B G R A.
Rgba FromStored(const uint8_t* p, int bits, bool attributeIsAlpha) {
    if (bits == 15 || bits == 16) {
        unsigned v = U16(p);
        uint8_t alpha = attributeIsAlpha && !(v & 0x8000) ? 0 : 255;
        return {FiveToEight(v >> 10 & 31), FiveToEight(v >> 5 & 31), FiveToEight(v & 31), alpha};
    }
    return {p[2], p[1], p[0], bits == 32 ? p[3] : uint8_t{255}};
}

// Whether 16-bit values carry alpha in their top bit: the descriptor declares an
// attribute bit and the values differ in it. Writers that declare the bit and leave it
// clear everywhere mean an opaque picture, not an invisible one.
bool AttributeIsAlpha(const std::vector<uint8_t>& values, int bits, int descriptor) {
    if (bits != 16 || (descriptor & kAttributeBits) == 0) return false;
    bool set = false, clear = false;
    for (size_t i = 1; i < values.size(); i += 2) (values[i] & 0x80 ? set : clear) = true;
    return set && clear;
}

void Put(const Rgba& colour, int components, uint8_t* out) {
    std::memcpy(out, colour.data(), static_cast<size_t>(components));
}

// B, G, R (, A) in place: the plain 24 and 32-bit file needs no second buffer.
void SwapToRgb(std::vector<uint8_t>* stored, TgaImage* image) {
    const size_t step = static_cast<size_t>(image->bytesPerPixel);
    for (size_t i = 0; i < stored->size(); i += step) std::swap((*stored)[i], (*stored)[i + 2]);
    image->pixels = std::move(*stored);
}

void ConvertTrueColour(const Header& h, std::vector<uint8_t>* stored, TgaImage* image) {
    if (h.bits == 24 || h.bits == 32) {
        image->bytesPerPixel = h.bits / 8;
        SwapToRgb(stored, image);
        return;
    }
    bool alpha = AttributeIsAlpha(*stored, h.bits, h.descriptor);
    image->bytesPerPixel = alpha ? 4 : 3;
    image->pixels.resize(h.pixelCount() * image->bytesPerPixel);
    for (size_t i = 0; i < h.pixelCount(); ++i)
        Put(FromStored(stored->data() + i * 2, h.bits, alpha), image->bytesPerPixel,
            image->pixels.data() + i * image->bytesPerPixel);
}

// 8 bits of grey, or grey then alpha.
void ConvertGrey(const Header& h, const std::vector<uint8_t>& stored, TgaImage* image) {
    const size_t step = h.pixelBytes();
    image->bytesPerPixel = step == 2 ? 4 : 3;
    image->pixels.resize(h.pixelCount() * image->bytesPerPixel);
    for (size_t i = 0; i < h.pixelCount(); ++i) {
        uint8_t grey = stored[i * step];
        Rgba colour = {grey, grey, grey, step == 2 ? stored[i * step + 1] : uint8_t{255}};
        Put(colour, image->bytesPerPixel, image->pixels.data() + i * image->bytesPerPixel);
    }
}

// Indices count from the map's first-entry index: index mapFirst is the first entry
// stored.
bool ConvertMapped(const Header& h, const std::vector<uint8_t>& map, const std::vector<uint8_t>& stored,
                   TgaImage* image, std::string* error) {
    bool alpha = h.mapEntryBits == 32 || AttributeIsAlpha(map, h.mapEntryBits, h.descriptor);
    std::vector<Rgba> palette(static_cast<size_t>(h.mapLength));
    for (size_t e = 0; e < palette.size(); ++e)
        palette[e] = FromStored(map.data() + e * h.mapEntryBytes(), h.mapEntryBits, alpha);
    image->bytesPerPixel = alpha ? 4 : 3;
    image->pixels.resize(h.pixelCount() * image->bytesPerPixel);
    for (size_t i = 0; i < h.pixelCount(); ++i) {
        int index = h.bits == 8 ? stored[i] : U16(stored.data() + i * 2);
        if (index < h.mapFirst || index - h.mapFirst >= h.mapLength) {
            image->pixels.clear();
            return Fail(error, "TGA colour-map index " + std::to_string(index) + " is out of range (the map holds " +
                                   std::to_string(h.mapFirst) + " to " +
                                   std::to_string(h.mapFirst + h.mapLength - 1) + ")");
        }
        Put(palette[static_cast<size_t>(index - h.mapFirst)], image->bytesPerPixel,
            image->pixels.data() + i * image->bytesPerPixel);
    }
    return true;
}

// Rows bottom first and pixels left to right, whichever corner the file starts from.
void Orient(int descriptor, TgaImage* image) {
    const size_t pixel = static_cast<size_t>(image->bytesPerPixel);
    const size_t rowBytes = static_cast<size_t>(image->width) * pixel;
    uint8_t* data = image->pixels.data();
    if (descriptor & kTopRowFirst)
        for (int r = 0; r < image->height / 2; ++r)
            std::swap_ranges(data + r * rowBytes, data + (r + 1) * rowBytes,
                             data + (image->height - 1 - r) * rowBytes);
    if (descriptor & kRightToLeft)
        for (int r = 0; r < image->height; ++r)
            for (int x = 0; x < image->width / 2; ++x)
                std::swap_ranges(data + r * rowBytes + x * pixel, data + r * rowBytes + (x + 1) * pixel,
                                 data + r * rowBytes + (image->width - 1 - x) * pixel);
}

}  // namespace

bool ReadTGA(FILE* file, TgaImage* image, std::string* error) {
    std::vector<uint8_t> headerBytes;
    if (!ReadExactly(file, kHeaderSize, &headerBytes)) return Fail(error, "the file is too short for a TGA header");
    const Header h = ParseHeader(headerBytes.data());
    image->width = h.width;
    image->height = h.height;
    image->sizeRead = true;
    if (!CheckHeader(h, error)) return false;

    std::vector<uint8_t> id, map, stored;
    if (!ReadExactly(file, static_cast<size_t>(h.idLength), &id))
        return Fail(error, "the file ends inside the TGA ID field");
    if (h.mapType == 1 && !ReadExactly(file, h.mapLength * h.mapEntryBytes(), &map))
        return Fail(error, "the file ends inside the TGA colour map");
    if (!ReadStoredPixels(file, h, &stored, error)) return false;

    if (h.kind() == kTrueColour) ConvertTrueColour(h, &stored, image);
    else if (h.kind() == kGrey) ConvertGrey(h, stored, image);
    else if (!ConvertMapped(h, map, stored, image, error)) return false;
    Orient(h.descriptor, image);
    return true;
}

}  // namespace driftmark
