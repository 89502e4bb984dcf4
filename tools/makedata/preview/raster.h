// A small software rasteriser for contact sheets: draws a model with its textures,
// a head light and a depth buffer, so the builder can show what it made without a GL
// context.
#pragma once

#include "art/image.h"
#include "models/model.h"

#include <map>
#include <string>

namespace preview {

struct View {
    models::Vec3 eye, target;
    float fovYDegrees = 60;
};

// Textures by file name; materials without one draw in their colour.
using TextureSet = std::map<std::string, art::Image>;

art::Image RenderModel(const models::Model& model, const TextureSet& textures, const View& view,
                       int width, int height);

// Three views of a model from outside its bounds (front, side, above).
std::vector<View> ThreeSides(const models::Model& model);

}  // namespace preview
