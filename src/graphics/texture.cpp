// Texture objects and the choice of image loader.
#include "graphics/texture.h"

#include "core/log.h"
#include "graphics/bmp_reader.h"
#include "graphics/jpeg_decoder.h"
#include "graphics/mipmap.h"
#include "graphics/screen_target.h"
#include "graphics/tga.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMaxGrabSide = 8192;

// GLU's rescale of a non-power-of-two image, as gluBuild2DMipmaps would choose it:
// each side to the nearest power of two (ties upwards), within the driver's limit.
int NearestPowerOfTwo(int value) {
    int power = 1;
    while (power * 2 <= value) power *= 2;
    return value - power >= power * 2 - value ? power * 2 : power;
}

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Bilinear resample to newWidth x newHeight. Done here rather than by GLU: GLU's
// rescale loses the last row when only the width changes (3 x 2 to 4 x 2, say).
std::vector<uint8_t> Resample(const uint8_t* in, int width, int height, int components,
                              int newWidth, int newHeight) {
    std::vector<uint8_t> out(static_cast<size_t>(newWidth) * newHeight * components);
    auto source = [](int outIndex, int outSize, int inSize, int* i0, int* i1, float* f) {
        float at = (outIndex + 0.5f) * inSize / outSize - 0.5f;
        if (at < 0) at = 0;
        *i0 = static_cast<int>(at);
        if (*i0 > inSize - 1) *i0 = inSize - 1;
        *i1 = *i0 + 1 < inSize ? *i0 + 1 : *i0;
        *f = at - *i0;
    };
    for (int y = 0; y < newHeight; ++y) {
        int y0, y1;
        float fy;
        source(y, newHeight, height, &y0, &y1, &fy);
        for (int x = 0; x < newWidth; ++x) {
            int x0, x1;
            float fx;
            source(x, newWidth, width, &x0, &x1, &fx);
            for (int c = 0; c < components; ++c) {
                auto at = [&](int px, int py) {
                    return static_cast<float>(in[(static_cast<size_t>(py) * width + px) * components + c]);
                };
                float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
                float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
                out[(static_cast<size_t>(y) * newWidth + x) * components + c] =
                    static_cast<uint8_t>(top + (bottom - top) * fy + 0.5f);
            }
        }
    }
    return out;
}

// Every loader hands over tightly packed rows; alignment 1 makes rows of any width
// upload correctly. Sides that are not powers of two are resampled first, to the sizes
// gluBuild2DMipmaps would choose.
void UploadMipmaps(GLint components, int width, int height, GLenum format,
                   const void* pixels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int bytes = format == GL_RGBA ? 4 : 3;
    std::vector<uint8_t> scaled;
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        int newWidth = NearestPowerOfTwo(width);
        int newHeight = NearestPowerOfTwo(height);
        while (maxSize > 0 && (newWidth > maxSize || newHeight > maxSize)) {
            if (newWidth > maxSize) newWidth /= 2;
            if (newHeight > maxSize) newHeight /= 2;
        }
        scaled = Resample(static_cast<const uint8_t*>(pixels), width, height, bytes, newWidth,
                          newHeight);
        width = newWidth;
        height = newHeight;
        pixels = scaled.data();
    }
    // Told the last level up front, Mesa stores the whole chain in one block; left at
    // its default, it keeps each level apart until the first draw copies them together,
    // which costs about 1.7 times the memory until then and a copy in the show.
    int lastLevel = 0;
    for (int side = width > height ? width : height; side > 1; side /= 2) ++lastLevel;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, lastLevel);
    // The chain GLU would build, made here in a fraction of its time.
    std::vector<uint8_t> level;
    for (int index = 0;; ++index) {
        glTexImage2D(GL_TEXTURE_2D, index, components, width, height, 0, format, GL_UNSIGNED_BYTE,
                     pixels);
        if (width == 1 && height == 1) break;
        level = HalveImage(static_cast<const uint8_t*>(pixels), width, height, bytes);
        pixels = level.data();
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
}

void SetFilters(GLint minification) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// A name enclosed in double quotes loses them; with a quote inside, only the part
// before it remains (the first token between quotes).
std::string StripQuotes(const std::string& path) {
    size_t start = path.find_first_not_of('"');
    if (start == std::string::npos) return std::string();
    size_t end = path.find('"', start);
    return path.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

BmpImage ReadBitmapOrDie(const char* path) {
    BmpImage image;
    if (!ReadBMPFile(path, &image, nullptr)) FatalError("cant open %s!", path);
    return image;
}

}  // namespace

void VKTexture::Load(const char* givenPath) {
    std::string copy = givenPath ? givenPath : "";
    for (char& c : copy) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (copy.find('"') != std::string::npos) copy = StripQuotes(copy);
    path = copy;

    // Independent tests, anywhere in the name: "x.bmp.jpg" runs two loaders.
    if (copy.find(".bmp") != std::string::npos) LoadBMP(copy.c_str());
    if (copy.find(".tga") != std::string::npos) LoadTGA(copy.c_str());
    if (copy.find(".jpg") != std::string::npos) LoadJPG(copy.c_str());
}

void VKTexture::LoadBMP(const char* file) {
    LogText("VKTexture->LoadBMP: %s\n", file);
    BmpImage image = ReadBitmapOrDie(file);
    width = image.width;
    height = image.height;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST);
    UploadMipmaps(3, width, height, GL_RGB, image.rgb.data());
}

void VKTexture::LoadSkyboxTex(const char* file) {
    LogText("VKTexture->LoadSkyboxTex: %s\n", file);
    BmpImage image = ReadBitmapOrDie(file);
    width = image.width;
    height = image.height;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    UploadMipmaps(3, width, height, GL_RGB, image.rgb.data());
}

void VKTexture::ShareSkyboxTex(const char* file, const VKTexture& loaded) {
    LogText("VKTexture->LoadSkyboxTex: %s\n", file);
    id = loaded.id;
    width = loaded.width;
    height = loaded.height;
}

void VKTexture::LoadTGA(const char* file) {
    FILE* in = std::fopen(file, "rb");
    if (!in) FatalError("cant open %s!", file);
    LogText("VKTexture->LoadTGA: %s\n", file);
    TgaImage image;
    bool accepted = ReadTGA(in, &image);
    std::fclose(in);
    if (image.sizeRead) {
        width = image.width;
        height = image.height;
    }
    if (!accepted) return;

    GLenum format = image.bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST);
    UploadMipmaps(static_cast<GLint>(format), image.width, image.height, format,
                  image.pixels.data());
}

void VKTexture::LoadJPG(const char* file) {
    LogText("VKTexture->LoadJPG: %s\n", file);
    JpegImage image = DecodeJPEG(file);
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    UploadMipmaps(3, image.width, image.height, GL_RGB, image.pixels.data());
    SetFilters(GL_LINEAR_MIPMAP_NEAREST);
}

void VKTexture::LoadEnvMapJPG(const char* file) {
    LogText("VKTexture->LoadEnvMapJPG: %s\n", file);
    JpegImage image = DecodeJPEG(file);
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Texture-unit state, not texture state: scenes that enable sphere mapping rely on
    // it for the rest of the run.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    UploadMipmaps(3, image.width, image.height, GL_RGB, image.pixels.data());
    SetFilters(GL_LINEAR_MIPMAP_LINEAR);
}

void VKTexture::CreateSolidColor(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t pixels[12] = {r, g, b, r, g, b, r, g, b, r, g, b};
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST);
    UploadMipmaps(3, 2, 2, GL_RGB, pixels);
}

void VKTexture::Bind() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
}

void VKTexture::GrabScreen(int grabWidth, int grabHeight) {
    if (grabWidth <= 0 || grabHeight <= 0 || grabWidth > kMaxGrabSide ||
        grabHeight > kMaxGrabSide)
        return;
    std::vector<uint8_t> pixels(static_cast<size_t>(grabWidth) * grabHeight * 3, 0);
    // Tight rows in memory: a row of 3 * width bytes need not be a multiple of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    BindPictureForRead(grabWidth, grabHeight);
    glReadPixels(0, 0, grabWidth, grabHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (!glIsTexture(id)) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST);
    UploadMipmaps(3, grabWidth, grabHeight, GL_RGB, pixels.data());
}
