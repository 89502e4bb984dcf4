// Sky boxes: one sky function over view directions, evaluated on the six faces of the
// box in the orientation the renderer's face table maps, so the faces meet without
// seams when seen from the box's centre.
#pragma once

#include "art/image.h"

#include <array>
#include <functional>
#include <string>

namespace skies {

struct Direction {
    float x, y, z;  // unit length, Y up (the renderer's frame)
};

using SkyFunction = std::function<art::Color(const Direction&)>;

// Face order as the sky box loads them: the data manifest's face suffixes ("bk", "ft",
// "dn", "up", "lf", "rt").
constexpr int kFaceCount = 6;

// World position on face `face` of a box centred at the origin with the given size, at
// texture coordinate (s, t) (t = 0 is the bottom row of the face picture as loaded).
Direction FacePoint(int face, float s, float t, float width, float height, float depth);

// The six face pictures, `size` x `size`, top row first.
std::array<art::Image, kFaceCount> RenderFaces(const SkyFunction& sky, float width,
                                               float height, float depth, int size);

// The three skies of the show.
art::Color MountainSky(const Direction& d);  // LMmnts_2: ridges in haze, late-day light
art::Color DuskSky(const Direction& d);      // inletdusk: low sun, orange to violet, sea
art::Color ArcticNightSky(const Direction& d);  // arcn: stars and an aurora band

// The sky painted on each sky box of the data manifest, in its order.
using SkyPainter = art::Color (*)(const Direction&);
extern const SkyPainter kShowSkies[];

// Six faces unfolded as a cross (up above front; left, front, right, back in a row;
// down below) for contact sheets.
art::Image UnfoldedCross(const std::array<art::Image, kFaceCount>& faces, int cell);

}  // namespace skies
