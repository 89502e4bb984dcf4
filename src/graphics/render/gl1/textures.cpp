// gl1 back end: textures are GL texture objects on GL_TEXTURE_2D.
#include "graphics/render/textures.h"

#include "graphics/render/gl1/gl_names.h"

#include <cstddef>

namespace driftmark::render {

namespace {

// Creates textures, fills their levels, sets their sampling and reads them back. Most calls name
// no texture but act on the one bound to GL_TEXTURE_2D on the active unit, so a bind must come
// first. CreateTexture leaves its new texture bound, while ReserveTexture takes a name and leaves
// the binding alone. Both upload functions get their formats from StorageOf, so a texel format
// means the same in each.
struct Storage {
    GLint internalFormat;
    GLenum format;
};

Storage StorageOf(TexelFormat texels) {
    switch (texels) {
        case TexelFormat::Rgb: return {GL_RGB, GL_RGB};
        case TexelFormat::Rgba: return {GL_RGBA, GL_RGBA};
        case TexelFormat::LuminanceAlpha: return {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA};
        // One byte a texel, given as luminance and stored as intensity, so it serves as colour and
        // alpha alike: 128 samples as about 0.5 in all four channels.
        case TexelFormat::Intensity: return {GL_INTENSITY8, GL_LUMINANCE};
    }
    return {GL_RGB, GL_RGB};
}

}  // namespace

TextureId CreateTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    return id;
}

// If the texture is bound in the current context, GL puts 0 in its place.
void DeleteTexture(TextureId* id) {
    if (*id) {
        const GLuint name = *id;
        glDeleteTextures(1, &name);
    }
    *id = 0;
}

TextureId ReserveTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}

// A name from ReserveTexture is not yet a texture to GL and gives false until it is first bound.
bool IsTexture(TextureId id) { return id != 0 && glIsTexture(id) == GL_TRUE; }

void BindTexture(TextureId id) { glBindTexture(GL_TEXTURE_2D, id); }

void UploadLevel(int level, TexelFormat texels, int width, int height, const uint8_t* pixels) {
    // Rows are tight; the alignment stays 1 afterwards, as every upload has left it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const Storage storage = StorageOf(texels);
    // Replaces the level's storage as well as its texels, so its size and format may change from
    // one upload to the next.
    glTexImage2D(GL_TEXTURE_2D, level, storage.internalFormat, width, height, 0, storage.format,
                 GL_UNSIGNED_BYTE, pixels);
}

// Mipmapped filters need every level up to this one, or GL treats the texture as incomplete. Level
// 0 lets a single image work with them.
void SetMaxLevel(int level) { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level); }

// Told the last level up front, Mesa stores the whole chain in one block; left at its
// default, it keeps each level apart until the first draw copies them together, which
// costs about 1.7 times the memory until then and a copy in the show.
void UploadLevels(TexelFormat texels, const std::vector<Level>& levels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Levels count from 0, so a chain of 4 ends at level 3.
    SetMaxLevel(static_cast<int>(levels.size()) - 1);
    const Storage storage = StorageOf(texels);
    for (size_t index = 0; index < levels.size(); ++index)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), storage.internalFormat, levels[index].width,
                     levels[index].height, 0, storage.format, GL_UNSIGNED_BYTE, levels[index].pixels);
}

// Magnification takes only the nearest and linear filters; GL refuses the mipmapped ones there.
void SetFilters(Filter minification, Filter magnification) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(gl1::FilterName(minification)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(gl1::FilterName(magnification)));
}

void SetMinFilter(Filter minification) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(gl1::FilterName(minification)));
}

void SetWrap(Wrap s, Wrap t) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(gl1::WrapName(s)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(gl1::WrapName(t)));
}

void SetSampler(const Sampler& sampler) {
    SetFilters(sampler.minification, sampler.magnification);
    SetWrap(sampler.wrapS, sampler.wrapT);
}

// Asks the driver, so it also sees settings made elsewhere. The result can be handed to SetSampler
// to restore them.
Sampler CurrentSampler() {
    GLint values[4] = {};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &values[0]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &values[1]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &values[2]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &values[3]);
    Sampler sampler;
    sampler.minification = gl1::FilterFromName(values[0]);
    sampler.magnification = gl1::FilterFromName(values[1]);
    sampler.wrapS = gl1::WrapFromName(values[2]);
    sampler.wrapT = gl1::WrapFromName(values[3]);
    return sampler;
}

// GL reports 0 by 0 for a level with no image, which ReadLevelRgb turns into an empty result.
void LevelSize(int level, int* width, int* height) {
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    *width = w;
    *height = h;
}

std::vector<uint8_t> ReadLevelRgb(int level) {
    int width = 0, height = 0;
    LevelSize(level, &width, &height);
    if (width <= 0 || height <= 0) return {};
    // Widened before multiplying, as a large level overflows int: 32768 * 32768 * 3 is over 3
    // billion.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Matches the tight size above: a 5-texel row is 15 bytes, and the default alignment of 4
    // would pad it to 16 and write past the end. The setting stays 1 afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

int MaxTextureSide() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

}  // namespace driftmark::render
