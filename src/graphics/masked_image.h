// Masked images: a full-screen picture quad in eye space, drawn in two blending passes
// (an optional mask that multiplies the frame buffer, then the face added on top),
// whose colour, opacity and offset can follow a keyframe track. A grey mask rides in
// the alpha of a combined copy of the face, so both passes take one fill.
#pragma once

#include "core/scene_time.h"
#include "graphics/keyframe.h"
#include "graphics/math.h"
#include "graphics/render/types.h"
#include "graphics/texture.h"

namespace driftmark {

class MaskedImage {
public:
    int currentKey = 0;      // key that starts the current track segment
    render::MeshId quad = 0; // the recorded quad, made by Load
    float red = 1.0f;        // colour of the face pass
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;      // also scales the mask pass
    Vector3 position;        // eye-space offset applied when drawing
    float timeOffset = 0.0f; // milliseconds subtracted from the track time
    bool hasMask = false;
    Texture face;
    Texture mask;
    // Face in RGB and mask in alpha, level by level; 0 when the mask is not grey (or
    // the two chains differ), and the two passes are drawn apart.
    render::TextureId combined = 0;

    // Loads the face (and the mask, when maskPath is non-empty; null counts as empty)
    // and records a quad of width x height centred on (x, y) at depth z.
    void Load(float x, float y, float z, float width, float height, const char* facePath,
              const char* maskPath);
    // Draws with the current position, colour and alpha; the model-view matrix is
    // replaced by the identity for the duration of the call.
    void Draw();
    // Advances the track keys[0..count] to the scene time (time.ElapsedMs() minus
    // timeOffset), at most one key per call, then draws. restartIndex != 0 loops back
    // to that key once the last segment has ended.
    void PlayTrack(const Keyframe* keys, int count, int restartIndex, const SceneTime& time);
    // The stepping half of PlayTrack, without the draw.
    void AdvanceTrack(const Keyframe* keys, int count, int restartIndex, const SceneTime& time);
    // The track state back to how Load left it (first key, white, no offset), so a
    // track played again starts over; the textures and the quad stay.
    void RewindTrack();
    // True when Draw would leave the whole viewport black: a mask at opacity 0 under a
    // black face, over a quad that covers the viewport under the current projection.
    // Whatever is drawn before it in the frame cannot show.
    bool HidesScreen() const;
    // Deletes the face, mask and combined textures: for a picture nothing will draw.
    void ReleaseTextures();
    // Deletes the quad (needs the context); the textures stay.
    void ReleaseQuad();

private:
    void DrawPasses();
    void DrawCombined();
    void ClearToBlack();
    bool ProjectQuad(float (&corners)[4][2]) const;
    void FilterForQuad() const;
    float quadLeft = 0, quadBottom = 0, quadZ = 0, quadWidth = 0, quadHeight = 0;
};

}  // namespace driftmark
