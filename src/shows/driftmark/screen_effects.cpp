// Screen effects: the image track and the noise overlay.
#include "shows/driftmark/screen_effects.h"

#include "graphics/magnified_filter.h"
#include "shows/driftmark/data_manifest.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "timeline/show.h"

namespace driftmark {

namespace {
// Index of the last key in the four-key table; it has no successor to interpolate towards.
constexpr int kLastNoiseKey = 3;
// At distance 2 a 90-degree view is 2 high each way and 2 x 4/3 = 2.667 wide, so 2.67 just covers
// the sides.
constexpr float kHalfWidth = 2.67f;   // 5.34 x 4 at z = -2 fills the screen
constexpr float kHalfHeight = 2.0f;
constexpr float kDepth = -2.0f;
constexpr float kScrollPerSecond = 4.0f;
constexpr float kColourDivisor = 3.0f;
}  // namespace

void DrawImageTrack(MaskedImage image, const Keyframe* keys, const SceneTime& time) {
    if (!screenEffects.imageTracksEnabled) return;
    image.PlayTrack(keys, 2, 0, time);
}

// The time passed on counts from the current key, not from the scene start. When a segment is
// complete the next key's colour is returned exactly, and the following call interpolates from
// there. After a jump in time the key catches up by one per call.
Vector3 StepNoiseOverlay(const Keyframe* keys, int count, float t) {
    Vector3 colour;
    if (screenEffects.effectKey >= count) {
        screenEffects.effectKey = 0;
        return colour;
    }
    const int k = screenEffects.effectKey;
    // This test has to come before the interpolation, which reads keys[k + 1].
    if (k == kLastNoiseKey) return keys[kLastNoiseKey].rotation;
    Keyframe state;
    state.Interpolate(keys[k], keys[k + 1], t - keys[k].time);
    if (state.time < 1.0f) return state.rotation;
    ++screenEffects.effectKey;
    return keys[screenEffects.effectKey].rotation;
}

// The stepping runs even on frames that add nothing, because effectKey must keep pace with the
// scene. A key colour of 1 adds a third of the noise texture.
void DrawNoiseOverlay(const Keyframe* keys, int count, const SceneTime& time) {
    const float t = time.ElapsedMs();
    const Vector3 c = StepNoiseOverlay(keys, count, t);
    const float intensity = (c.x + c.y + c.z) / 3.0f;

    render::LoadIdentity();
    render::PushMatrix();
    render::Disable(render::Feature::Lighting);
    render::Disable(render::Feature::DepthTest);
    render::Enable(render::Feature::Texture2D);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    FindTexture(content::kNoiseTexture).Bind();
    FilterForFullViewport();
    render::Color(c.x / kColourDivisor, c.y / kColourDivisor, c.z / kColourDivisor,
              intensity / kColourDivisor);
    const float v = time.now * kScrollPerSecond;
    // Adding black changes no pixel: outside its swell the overlay costs no fill.
    if (c.x <= 0.0f && c.y <= 0.0f && c.z <= 0.0f) {
        // Leaving only here, after the state changes, gives the caller the same render state
        // whether or not the quad is drawn.
        render::PopMatrix();
        return;
    }
    render::Begin(render::Primitive::Quads);
    // These corners run clockwise, so under GL's default winding face culling of back faces must
    // be off.
    render::TexCoord(1, v);     render::Vertex(-kHalfWidth, -kHalfHeight, kDepth);
    render::TexCoord(1, v + 1); render::Vertex(-kHalfWidth, kHalfHeight, kDepth);
    render::TexCoord(0, v + 1); render::Vertex(kHalfWidth, kHalfHeight, kDepth);
    render::TexCoord(0, v);     render::Vertex(kHalfWidth, -kHalfHeight, kDepth);
    render::End();
    render::PopMatrix();
}

}  // namespace driftmark
