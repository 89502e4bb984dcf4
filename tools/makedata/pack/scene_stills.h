// Placeholder stills for the scene transitions: each is the first frame of its scene
// seen from the scene's camera path, drawn by the software rasteriser over the scene's
// sky, and darkened, until the demo renders the real ones.
#pragma once

#include "art/image.h"
#include "models/model.h"
#include "preview/raster.h"

#include <vector>

namespace pack {

// Still `still` (an index into the data manifest's scenes) shows the first frame of its
// scene; the flights are in the same order.
art::Image PlaceholderStill(int still, const std::vector<models::Model>& built,
                            const preview::TextureSet& textures);

// The frame a flight shows at time t (ms), models placed as their scene draws them.
art::Image FlightFrame(int pathIndex, float t, const std::vector<models::Model>& built,
                       const preview::TextureSet& textures, int width, int height);

// Any view of a flight's scene (90 degrees high, 4:3) over its sky; with
// `markBackFaces`, surfaces seen from behind in the rasteriser's marking colour.
art::Image SceneView(int pathIndex, models::Vec3 eye, models::Vec3 target, const std::vector<models::Model>& built,
                     const preview::TextureSet& textures, int width, int height, bool markBackFaces);

}  // namespace pack
