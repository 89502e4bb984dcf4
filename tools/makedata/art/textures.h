// Generated textures: every JPEG texture of the show, made from noise. Surface
// textures tile in both directions; particles tile vertically (they scroll along t).
// All are mid-dark, since the show adds and multiplies layers that clip when bright.
#pragma once

#include "art/image.h"

#include <string>
#include <vector>

namespace art {

// Surfaces of the models (256 x 256, tiling).
Image StoneTexture();    // ashlar blocks with mortar joints, warm grey
Image MarbleTexture();   // pale veined marble, kept mid-grey
Image SandTexture();     // fine warm sand with wind ripples
Image RockTexture();     // ridged, cracked grey-brown rock
Image MetalTexture();    // dark brushed steel panels with seams
Image GridTexture();     // dark panels with bright cyan edges (blooms in the glow pass)
Image WindowsTexture();  // glass facade: a grid of dark and lit windows
Image PavingTexture();   // irregular paving stones
Image TerrainTexture();  // grass and rock patches
Image RoofTexture();     // terracotta tiles
Image BronzeTexture();   // dark bronze with patina and engraved graduations
Image LacquerTexture();  // blue-black lacquer with inlaid gold lines
Image LakebedTexture();  // dark silt and weed under the lake water
Image SeaTexture();      // the island's sea: soft wave crests on deep blue

// Pictures the scenes use directly.
Image ParticlesTexture();  // soft sparks on black, tiling vertically
Image NoiseTexture();      // grain and streaks on black, tiling
Image WaterTexture();      // bright ripple lines on dark water, tiling
Image EnvMapTexture();     // sphere map: bright sky over a dark ground in a chrome ball
Image EnvMapPicture(int size);  // the same chrome ball at any size (the program's icon)

struct NamedTexture {
    std::string name;  // file name, lower case (the model loader lower-cases paths)
    Image image;
};

}  // namespace art

namespace art {

// The surface texture a model material names ("stone.jpg", ...); false for an unknown
// name.
bool SurfaceTexture(const std::string& fileName, Image* out);

}  // namespace art
