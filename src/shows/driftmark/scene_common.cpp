// Shared pieces of the scene modules.
#include "shows/driftmark/scene_common.h"

#include "shows/driftmark/texts.h"
#include "graphics/magnified_filter.h"
#include "graphics/screen_target.h"
#include "shows/driftmark/screen_effects.h"
#include "graphics/render/immediate.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"

#include <algorithm>

namespace driftmark {

namespace {

// Receives the small pass of the glow scenes every frame.
Texture glowTexture;

// Light 3 as the lights are named (GL's numbering, light 0 at 0x4000).
constexpr int kWhiteLightName = 0x4000 + 3;

}  // namespace

// The shift is read as microseconds and added in milliseconds: a 30000 ms row with param1 at
// -2500000 cuts at 27500 ms. StartStillTransitions hangs both closing keys on this value.
float CutMs(const SceneRow& row) {
    const double length = row.lengthMs;
    const double cut = length + row.param1 / 1000.0;
    // The inner max keeps the upper bound at 60000 or more even for a negative length, because
    // std::clamp needs its low bound not to exceed its high one.
    return static_cast<float>(std::clamp(cut, 0.0, std::max(length, 0.0) + 60000.0));
}

// The scratch key is overwritten by every call, so one scratch serves a whole table. An image
// track reads the three equal channels as grey and their mean as opacity, so v = 1 shows the
// picture in full.
void SetValueKey(Keyframe& slot, Keyframe& scratch, float t, float v) {
    scratch.Set(t, 0, 0, 0, v, v, v);
    slot = scratch;
}

// The colour travels in the rotation channels, where the screen effects look for red, green and
// blue.
void SetColorKey(Keyframe& slot, Keyframe& scratch, float t, float px, float py, float pz,
                 float r, float g, float b) {
    scratch.Set(t, px, py, pz, r, g, b);
    slot = scratch;
}

// With a cut at 27500 ms and a closing fade of 1000 ms, the closing keys fall at 26500 and 27500
// ms.
void StartStillTransitions(StillTransitions& stills, const SceneRow& row, float openFadeMs,
                           float closeFadeMs) {
    const float cut = CutMs(row);
    SetValueKey(stills.opening[0], stills.scratch, 0, 1);
    SetValueKey(stills.opening[1], stills.scratch, openFadeMs, 0);
    SetValueKey(stills.closing[0], stills.scratch, cut - closeFadeMs, 0);
    SetValueKey(stills.closing[1], stills.scratch, cut, 1);
}

// The closing still goes last, so it lies over the opening one if the two fades overlap.
void DrawStillTransitions(const StillTransitions& stills, const MaskedImage& openingStill,
                          const MaskedImage& closingStill, const SceneTime& time) {
    DrawImageTrack(openingStill, stills.opening, time);
    DrawImageTrack(closingStill, stills.closing, time);
}

void SetWhiteLight(Light& light, Vector4 position) {
    const Vector4 white = MakeVector4(1, 1, 1, 1);
    light.Set(kWhiteLightName, white, white, white, position);
}

// Marks count from 0 and poem lines from 1, so line n starts at mark n - 1.
void SetupPoem(TextBlock& poem, int sceneType, const SceneRow& row) {
    using content::PoemLine;
    poem.Setup(row.MarkMs(0), -10, 0, 0, PoemLine(sceneType, 1),
               row.MarkMs(1), -10, 0, 0, PoemLine(sceneType, 2),
               row.MarkMs(2), -10, 0, 0, PoemLine(sceneType, 3),
               row.MarkMs(3), -10, 0, 0, PoemLine(sceneType, 4),
               row.MarkMs(4), -10, 0, 0, PoemLine(sceneType, 5),
               4000.0f);
}

// Mark 0 plays no part. With marks at 3, 9, 15, 21 and 24 s the noise rises from 9 to 15 s, holds
// to 21 s and is gone at 24 s. The last key must stay 0, since StepNoiseOverlay holds it for the
// rest of the row.
void SetPoemNoiseTrack(Keyframe (&track)[4], Keyframe& scratch, const SceneRow& row) {
    SetValueKey(track[0], scratch, row.MarkMs(1), 0);
    SetValueKey(track[1], scratch, row.MarkMs(2), 1);
    SetValueKey(track[2], scratch, row.MarkMs(3), 1);
    SetValueKey(track[3], scratch, row.MarkMs(4), 0);
}

// Pair this with RestoreFullViewport after the grab, or the rest of the frame lands in the small
// corner too.
void SetGlowViewport() { render::SetViewport({0, 0, kGlowWidth, kGlowHeight}); }

void GrabGlow() {
    // A frame played with drawing off (before --from) draws nothing to grab, and every
    // glow scene grabs again before it draws the glow: the grab would only wait for
    // the driver.
    if (render::IsEnabled(render::Feature::RasterizerDiscard)) return;
    // The size is that of SetGlowViewport, so the small pass must still be on the screen here,
    // before the full-size picture is drawn over it.
    glowTexture.GrabScreen(kGlowWidth, kGlowHeight);
}

const Texture& GlowTexture() { return glowTexture; }

// Blending, colour and matrices are the caller's to set, as this touches only the texture and its
// filter.
void DrawGlowQuad() {
    glowTexture.Bind();
    FilterForFullViewport();  // the small grab is only ever magnified
    render::Begin(render::Primitive::Quads);
    render::TexCoord(0, 1);
    render::Vertex(-4, 3, -3);
    render::TexCoord(0, 0);
    render::Vertex(-4, -3, -3);
    render::TexCoord(1, 0);
    render::Vertex(4, -3, -3);
    render::TexCoord(1, 1);
    render::Vertex(4, 3, -3);
    render::End();
}

void RestoreFullViewport() { SetPictureViewport(); }

void StartFramedScene(FramedScene& scene, int sceneType, const SceneRow& row, float openFadeMs,
                      float closeFadeMs) {
    SetupPoem(scene.poem, sceneType, row);
    StartStillTransitions(scene.stills, row, openFadeMs, closeFadeMs);
}

// The poem comes first so that the stills also cover its lines as they fade.
void DrawSceneFrame(FramedScene& scene, const MaskedImage& openingStill, const MaskedImage& closingStill,
                    const SceneTime& time) {
    scene.poem.Draw(time);
    DrawStillTransitions(scene.stills, openingStill, closingStill, time);
}

void RenderClosedModel(Model3DS& model, const Placement& placement) {
    render::SetCullFace(render::Face::Back);
    render::Enable(render::Feature::CullFace);
    model.Render(placement);
    render::Disable(render::Feature::CullFace);
}

// The grab pass leaves the cull state alone and so relies on culling being off already, as
// RenderClosedModel leaves it.
void RenderGlowSceneModel(Model3DS& model, const Placement& placement, GlowPass pass) {
    if (pass == GlowPass::FullSize)
        RenderClosedModel(model, placement);
    else
        model.Render(placement);
}

}  // namespace driftmark
