// Targa reader: 12 fixed header bytes, 6 bytes of size and depth, then the pixels.
#include "graphics/decoders/tga.h"

#include <cstring>
#include <utility>

namespace driftmark {

namespace {

// No image ID, no colour map, type 2 (uncompressed true colour), zero map and origin.
const uint8_t kUncompressedHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Bytes from the current position to the end of the file.
long RemainingBytes(FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end < here ? -1 : end - here;
}

}  // namespace

bool ReadTGA(FILE* file, TgaImage* image) {
    uint8_t header[12];
    if (std::fread(header, 1, sizeof(header), file) != sizeof(header) ||
        std::memcmp(header, kUncompressedHeader, sizeof(header)) != 0)
        return false;

    uint8_t info[6];
    if (std::fread(info, 1, sizeof(info), file) != sizeof(info)) return false;
    image->width = info[0] | info[1] << 8;
    image->height = info[2] | info[3] << 8;
    image->sizeRead = true;
    int bits = info[4];
    if (image->width == 0 || image->height == 0 || (bits != 24 && bits != 32)) return false;
    if (image->width > kTgaMaxSide || image->height > kTgaMaxSide) return false;

    image->bytesPerPixel = bits / 8;
    size_t size = size_t{static_cast<size_t>(image->bytesPerPixel)} * image->width * image->height;
    long remaining = RemainingBytes(file);
    if (remaining < 0 || static_cast<unsigned long>(remaining) < size) return false;
    image->pixels.resize(size);
    if (std::fread(image->pixels.data(), 1, size, file) != size) {
        image->pixels.clear();
        return false;
    }
    for (size_t i = 0; i < size; i += image->bytesPerPixel)
        std::swap(image->pixels[i], image->pixels[i + 2]);
    return true;
}

}  // namespace driftmark
