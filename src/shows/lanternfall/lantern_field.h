// Lanterns: a swarm of paper lanterns, each a camera-facing sprite added to the
// picture, lit some time before or during the scene and rising (or circling upwards)
// from there, flickering, with a dimmer copy mirrored in the water below them. Where
// each lantern is follows from its number and the time alone, so the same time draws
// the same swarm. Drawn in the current model-view frame: world space under a camera,
// or eye space with an identity matrix.
#pragma once

#include "graphics/texture.h"

namespace driftmark {

namespace lanternfall {

struct LanternSwarm {
    int count = 60;
    unsigned seed = 1;
    // Where they are lit: a box on the water (x, z) at height baseY.
    float minX = -10, maxX = 10, minZ = -10, maxZ = 10, baseY = 0;
    // When they are lit: spread over [firstLit, lastLit] seconds of the scene.
    float firstLit = -20, lastLit = 0;
    float rise = 0.3f;         // units a second
    float wind = 0.05f;        // drift along +x, units a second
    float ceiling = 12;        // above baseY they have burnt out
    float size = 0.3f;         // the sprite's half height
    float orbitRadius = 0;     // > 0: they circle the y axis at about this radius
    float orbitSpeed = 0.15f;  // radians a second
    float brightness = 1;
    bool reflect = true;       // mirror them in the plane y = baseY
};

// Draws the swarm at `seconds` into its scene with `sprite` (added over what is drawn:
// depth-tested, not depth-written). Leaves blending, texturing and depth test on,
// lighting off.
void DrawLanterns(const LanternSwarm& swarm, float seconds, Texture& sprite);

}  // namespace lanternfall

}  // namespace driftmark
