// Image readers: BMP and JPEG from memory, TGA through a memory file.
#include "fuzz_support.h"
#include "targets.h"

#include "graphics/decoders/bmp_reader.h"
#include "graphics/decoders/jpeg_decoder.h"
#include "graphics/decoders/tga.h"

#include <string>

using namespace driftmark;

// A refused file is an ordinary outcome, so only a picture reported as decoded is checked. For 5 x
// 2 pixels the buffer must hold 5 * 2 * 3 = 30 bytes, so the padding that BMP files put after each
// row must be gone.
int FuzzBmp(const uint8_t* data, size_t size) {
    BmpImage image;
    std::string error;
    if (DecodeBMP(data, size, &image, &error))
        FuzzCheck(image.rgb.size() == size_t(image.width) * image.height * 3, "BMP rows are width x 3");
    return 0;
}

int FuzzTga(const uint8_t* data, size_t size) {
    FILE* file = FuzzMemoryFile(data, size);
    if (!file) return 0;
    TgaImage image;
    if (ReadTGA(file, &image))
        FuzzCheck(image.pixels.size() == size_t(image.width) * image.height * image.bytesPerPixel,
                  "TGA pixels fill the picture");
    // Reached for read and refused pictures alike, so no input leaves its stream open.
    std::fclose(file);
    return 0;
}

int FuzzJpeg(const uint8_t* data, size_t size) {
    JpegImage image;
    std::string error;
    if (DecodeJpegMemory(data, size, &image, &error))
        FuzzCheck(image.pixels.size() == size_t(image.width) * image.height * 3, "JPEG rows are width x 3");
    return 0;
}
