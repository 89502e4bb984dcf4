// Screen effects: the image track and the noise overlay.
#include "shows/driftmark/screen_effects.h"

#include "graphics/magnified_filter.h"
#include "shows/driftmark/data_manifest.h"
#include "timeline/show.h"

#include <GL/gl.h>

namespace driftmark {

namespace {
constexpr int kLastNoiseKey = 3;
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

Vector3 StepNoiseOverlay(const Keyframe* keys, int count, float t) {
    Vector3 colour;
    if (screenEffects.effectKey >= count) {
        screenEffects.effectKey = 0;
        return colour;
    }
    const int k = screenEffects.effectKey;
    if (k == kLastNoiseKey) return keys[kLastNoiseKey].rotation;
    Keyframe state;
    state.Interpolate(keys[k], keys[k + 1], t - keys[k].time);
    if (state.time < 1.0f) return state.rotation;
    ++screenEffects.effectKey;
    return keys[screenEffects.effectKey].rotation;
}

void DrawNoiseOverlay(const Keyframe* keys, int count, const SceneTime& time) {
    const float t = time.ElapsedMs();
    const Vector3 c = StepNoiseOverlay(keys, count, t);
    const float intensity = (c.x + c.y + c.z) / 3.0f;

    glLoadIdentity();
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    FindTexture(content::kNoiseTexture).Bind();
    FilterForFullViewport();
    glColor4f(c.x / kColourDivisor, c.y / kColourDivisor, c.z / kColourDivisor,
              intensity / kColourDivisor);
    const float v = time.now * kScrollPerSecond;
    // Adding black changes no pixel: outside its swell the overlay costs no fill.
    if (c.x <= 0.0f && c.y <= 0.0f && c.z <= 0.0f) {
        glPopMatrix();
        return;
    }
    glBegin(GL_QUADS);
    glTexCoord2f(1, v);     glVertex3f(-kHalfWidth, -kHalfHeight, kDepth);
    glTexCoord2f(1, v + 1); glVertex3f(-kHalfWidth, kHalfHeight, kDepth);
    glTexCoord2f(0, v + 1); glVertex3f(kHalfWidth, kHalfHeight, kDepth);
    glTexCoord2f(0, v);     glVertex3f(kHalfWidth, -kHalfHeight, kDepth);
    glEnd();
    glPopMatrix();
}

}  // namespace driftmark
