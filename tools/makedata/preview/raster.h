// A small software rasteriser for contact sheets and flight checks: draws a model with
// its textures, a head light and a depth buffer, so the builder can show what it made
// without a GL context, and says which side of each surface a view sees.
#pragma once

#include "art/image.h"
#include "models/model.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

// Back faces (the side a triangle's winding turns away) are drawn in this colour when
// `markBackFaces` is set, so a picture shows where a view looks at a surface from behind.
inline constexpr art::Color kBackFaceMark{1.0f, 0.0f, 0.8f};

art::Image RenderModel(const models::Model& model, const TextureSet& textures, const View& view,
                       int width, int height, const Background& background = nullptr,
                       bool markBackFaces = false);

// What each pixel of a view sees first: nothing, a front face or a back face, and of
// which object (index into model.objects, -1 for nothing).
struct FaceMap {
    int width = 0, height = 0;
    std::vector<int8_t> facing;  // 0 nothing, 1 front, -1 back; top row first
    std::vector<int> object;
};
FaceMap SeenFaces(const models::Model& model, const View& view, int width, int height);

// Three views of a model from outside its bounds (front, side, above).
std::vector<View> ThreeSides(const models::Model& model);

}  // namespace preview
