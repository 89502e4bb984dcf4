// Screen effects: the full-screen overlays scenes draw over their 3D picture.
//  - the image track: a picture (normally a neighbouring scene's screenshot) moved and
//    tinted along a two-key track, for the cross-fades at scene starts and ends;
//  - the noise overlay: the noise texture scrolling vertically, added in a keyed colour.
// Both read keys whose rotation x, y, z are red, green, blue; the opacity is their mean.
#pragma once

#include "core/scene_time.h"
#include "graphics/keyframe.h"
#include "graphics/masked_image.h"
#include "graphics/math.h"

namespace driftmark {

// The effects' state, one record (`screenEffects = ScreenEffectsState();` resets it):
//  - effectKey: current segment of the noise overlay, shared by every scene. Written by
//    the overlay and set back to 0 at every timeline row change (the show's rowChanged).
//  - imageTracksEnabled: false while the stills pass renders (its stills must not show
//    the cross-fades); true otherwise. Written only by EnableImageTracks, through the
//    show's stillsPass.
struct ScreenEffectsState {
    int effectKey = 0;
    bool imageTracksEnabled = true;
};
extern ScreenEffectsState screenEffects;

void ResetEffectCounter();
void EnableImageTracks(bool enabled);

// Draws a copy of image at the state of the two-key track keys[0..1] for the scene
// time. No state is kept between frames: the same time
// always gives the same picture, and the caller's picture is never changed. Draws
// nothing while imageTracksEnabled is false.
void DrawImageTrack(MaskedImage image, const Keyframe* keys, const SceneTime& time);

// Steps effectKey through the four-key table keys for the scene time, then adds the
// scrolling noiseTexture in (r, g, b) / 3 over the whole screen. count limits
// effectKey: once it has been reached the overlay starts over at key 0 (after one empty
// frame). Key 3 is held. Leaves the model-view matrix identity, lighting and depth test
// off, texturing and additive blending on.
void DrawNoiseOverlay(const Keyframe* keys, int count, const SceneTime& time);

// The stepping half of DrawNoiseOverlay at scene time t (ms): advances effectKey at
// most one key and returns the overlay colour before the division by 3.
Vector3 StepNoiseOverlay(const Keyframe* keys, int count, float t);

}  // namespace driftmark
