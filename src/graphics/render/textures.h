// Textures: 2D images in the driver, with their mip levels and their sampling.
//
// The upload, sampler and level calls act on the texture bound to the selected unit
// (state.h). Pixels are always tightly packed rows, the first row at t = 0.
#pragma once

#include "graphics/render/types.h"

#include <cstdint>
#include <vector>

namespace driftmark::render {

// A new texture, bound. Its sampler is the default one until SetSampler.
TextureId CreateTexture();
// A new texture's handle with nothing bound: the texture takes shape when it is
// first bound, so reserving one changes nothing that is drawn.
TextureId ReserveTexture();
// Deletes the texture (0 is ignored) and sets *id to 0.
void DeleteTexture(TextureId* id);
bool IsTexture(TextureId id);
void BindTexture(TextureId id);

// Level `level` of the bound texture: width x height texels as `format`.
void UploadLevel(int level, TexelFormat format, int width, int height, const uint8_t* pixels);
// The last mip level the texture has (uploads need not be complete before it is set).
void SetMaxLevel(int level);

// A whole mip chain at once, the full-size level first: sets the last level, then
// uploads each one.
struct Level {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
};
void UploadLevels(TexelFormat format, const std::vector<Level>& levels);
void SetSampler(const Sampler& sampler);
void SetFilters(Filter minification, Filter magnification);
void SetMinFilter(Filter minification);
void SetWrap(Wrap s, Wrap t);
Sampler CurrentSampler();

// Size of a level of the bound texture; 0 x 0 where it has no such level.
void LevelSize(int level, int* width, int* height);
// A level's texels as tight RGB rows; empty where the level does not exist.
std::vector<uint8_t> ReadLevelRgb(int level);

// The largest side a texture may have here.
int MaxTextureSide();

}  // namespace driftmark::render
