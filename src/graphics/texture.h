// Texture objects: one 2D texture of the render layer, filled from a BMP, TGA or JPEG
// file, from one colour, or from the lower-left corner of the frame buffer.
//
// Every upload rescales sides that are not powers of two to the nearest power of two
// and uploads the mipmaps gluBuild2DMipmaps would build (graphics/mipmap), and leaves the texture
// bound. A JPEG or bitmap file the
// picture prefetch has prepared is taken from it instead of read again.
// Texture objects live until the process ends, except those released because nothing
// draws them; a copy of a Texture shares its texture. Its log lines keep demo.log's
// own spelling ("VKTexture->LoadJPG: <file>"), which log readers and tests compare.
#pragma once

#include "graphics/render/types.h"

#include <cstdint>
#include <string>

namespace driftmark {

// The largest texture side the driver takes; needs a context.
int TextureSideLimit();

class Texture {
public:
    std::string path;  // lower-cased, unquoted copy of the last path given to Load
    render::TextureId id = 0;  // 0 until a loader creates the texture
    int width = 0;     // size as read; set by LoadBMP, LoadSkyboxTex and LoadTGA only
    int height = 0;

    // Lower-cases and unquotes the path, then runs LoadBMP, LoadTGA and LoadJPG for
    // each of ".bmp", ".tga", ".jpg" the path contains, in that order. A path with
    // none of them loads and logs nothing; one line on stderr names it and says why.
    void Load(const char* path);

    // Windows bitmap of any depth, RLE8 and RLE4 too; mipmapped, linear filters.
    // Unreadable: the reason on stderr, then fatal "cant open %s!".
    void LoadBMP(const char* path);
    // As LoadBMP, with edges clamped and the default filters (sky-box faces).
    void LoadSkyboxTex(const char* path);
    // As LoadSkyboxTex for a file that loaded already: logs the same line, then shares
    // that texture instead of reading and storing the face a second time.
    void ShareSkyboxTex(const char* path, const Texture& loaded);
    // Targa of any kind graphics/decoders/tga reads, bottom row first; RGBA where the
    // file has alpha, RGB otherwise. Unopenable: fatal. A file the reader refuses
    // creates no texture; demo.log keeps only the loader's line, stderr says why.
    void LoadTGA(const char* path);
    // JPEG, uploaded as RGB with the first row of the file at t = 0. Unopenable or
    // undecodable: fatal, naming the file.
    void LoadJPG(const char* path);
    // As LoadJPG, for sphere-map environment mapping: also sets the texture unit's S
    // and T generation to sphere mapping (left in force for the rest of the run).
    void LoadEnvMapJPG(const char* path);
    // A 2 x 2 texture of one colour.
    void CreateSolidColor(uint8_t r, uint8_t g, uint8_t b);

    // Enables 2D texturing and binds this texture.
    void Bind();
    // Deletes the texture (id becomes 0): for a texture nothing will draw.
    void Release();
    // Copies the lower-left width x height pixels of the read buffer into the texture,
    // creating it on the first call and reusing the same name afterwards.
    void GrabScreen(int width, int height);
};

}  // namespace driftmark
