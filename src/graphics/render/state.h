// Pipeline state as explicit records: switches, blending, depth, culling, colour
// writes, the texture unit's environment and coordinate generation, lights.
//
// PushState saves all of it (with the current colour, viewport and scissor) and
// PopState gives it back, so a draw that changes state can leave none behind. Matrices
// have their own stacks (matrix.h); texture contents and meshes are not state.
#pragma once

#include "graphics/render/types.h"

namespace driftmark::render {

void Enable(Feature feature);
void Disable(Feature feature);
void SetEnabled(Feature feature, bool on);
// Whether the switch is on now.
bool IsEnabled(Feature feature);

void SetBlendFunc(const BlendFunc& blend);
void SetDepthFunc(Compare func);
void SetDepthWrite(bool write);
void SetDepthRange(float zNear, float zFar);
void SetDepthMode(const DepthMode& mode);
void SetCullFace(Face face);
void SetColorWrite(bool red, bool green, bool blue, bool alpha);

// The texture unit later texture calls act on (0 or 1).
void SelectTextureUnit(int unit);
void SetTextureEnv(TextureEnv env);
void SetTextureGen(TextureGenMode mode);

// Lights 0 .. kMaxLights - 1. SetLight loads all four colours and the position.
void SetLight(int index, const LightRecord& light);
void SetLightAttenuation(int index, const LightAttenuation& attenuation);
void EnableLight(int index, bool on);
// Both sides of a face lit, the back with its normal reversed.
void SetTwoSidedLighting(bool on);

void PushState();
void PopState();

// Asks for the best interpolation of colours and texture coordinates the driver has
// (perspective-correct where it offers a cheaper one).
void PreferNicestInterpolation();

}  // namespace driftmark::render
