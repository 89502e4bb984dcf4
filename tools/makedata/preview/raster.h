// A small software rasteriser for contact sheets: draws a model with its textures,
// a head light and a depth buffer, so the builder can show what it made without a GL
// context.
#pragma once

#include "art/image.h"
#include "models/model.h"

#include <functional>
#include <map>
#include <string>

namespace preview {

struct View {
    models::Vec3 eye, target;
    float fovYDegrees = 60;
    float aspect = 0;  // width / height of the picture as shown; 0: the pixel grid's
};

// Colour seen along a world direction where no model covers the pixel.
using Background = std::function<art::Color(models::Vec3 direction)>;

// Textures by file name; materials without one draw in their colour.
using TextureSet = std::map<std::string, art::Image>;

art::Image RenderModel(const models::Model& model, const TextureSet& textures, const View& view,
                       int width, int height, const Background& background = nullptr);

// Three views of a model from outside its bounds (front, side, above).
std::vector<View> ThreeSides(const models::Model& model);

}  // namespace preview
