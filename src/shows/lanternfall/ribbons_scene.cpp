// The ribbons: the lanterns have found the old knotted sculpture and circle it in a
// slow rising spiral; the camera swings round it under the night sky, a warm light
// burns at its heart, and three lines of the poem pass.
#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "shows/lanternfall/backdrop.h"
#include "shows/lanternfall/data_manifest.h"
#include "shows/lanternfall/lantern_field.h"
#include "shows/lanternfall/resources.h"
#include "shows/lanternfall/texts.h"
#include "timeline/show.h"

#include <cmath>

namespace driftmark {

namespace lanternfall {

namespace {

// What this kind owns; the loader fills it through the tables below.
struct Own {
    Model3DS ribbons;
    CameraPath path;
} own;

const ModelFile kOwnModels[] = {
    {&own.ribbons, kRibbonsModel},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, kRibbonsPath},
};

constexpr float kFadeInMs = 400;

struct State {
    SceneRow row;
    Camera camera;
    Light heart;
    Light moon;
    Light lanterns;
    TextBlock poem;
} state;

void Rewind() {
    state.camera.Rewind();
    state.poem.Rewind();
}

void Init(const SceneRow& row) {
    state.row = row;
    const float third = float(row.lengthMs) / 3.5f;
    const float at = 0.25f * third;
    state.poem.Setup(at, -6, -13, 0, kRibbonsPoem[0], at + third, -6, -13, 0, kRibbonsPoem[1],
                     at + 2 * third, -6, -13, 0, kRibbonsPoem[2], 1e9f, 0, 0, 0, "", 1e9f + 1, 0, 0, 0, "",
                     third);
}

LanternSwarm Swarm() {
    LanternSwarm s;
    s.count = 120;
    s.seed = 23;
    s.baseY = -5;
    s.orbitRadius = 7.5f, s.orbitSpeed = 0.22f;
    s.rise = 0.32f, s.ceiling = 13, s.size = 0.26f;
    s.firstLit = -30, s.lastLit = float(state.row.lengthMs) / 1000;
    s.reflect = false;
    return s;
}

// The scene's lights in the render layer's numbering, and as Light::Set names them
// (GL's numbers, light n being 0x4000 + n).
constexpr int kHeartLight = 1, kMoonLight = 2, kLanternLight = 3;
constexpr int LightName(int light) { return 0x4000 + light; }

// The heart's glow breathes with the music's bar (2.5 s).
void SetLights(float seconds) {
    const float breath = 0.8f + 0.2f * std::sin(seconds * 6.2831853f / 2.5f);
    state.heart.Set(LightName(kHeartLight), MakeVector4(0.12f, 0.1f, 0.14f, 1),
                    MakeVector4(2.2f * breath, 1.2f * breath, 0.5f * breath, 1), MakeVector4(1, 0.8f, 0.5f, 1),
                    MakeVector4(0, 0, 0, 1));
    render::SetLightAttenuation(kHeartLight, {1.0f, 0.12f, 0.0f});
    state.moon.Set(LightName(kMoonLight), MakeVector4(0.06f, 0.07f, 0.1f, 1), MakeVector4(0.8f, 0.9f, 1.3f, 1),
                   MakeVector4(0.3f, 0.3f, 0.4f, 1), MakeVector4(-0.4f, 1, 0.6f, 0));
}

// The lanterns circling between the camera and the sculpture light the side of it
// the viewer sees; given in eye space, this light comes from over the viewer's
// shoulder wherever the camera swings.
void SetLanternLight() {
    state.lanterns.Set(LightName(kLanternLight), MakeVector4(0, 0, 0, 1), MakeVector4(0.75f, 0.5f, 0.3f, 1),
                       MakeVector4(0.3f, 0.22f, 0.12f, 1), MakeVector4(0.25f, 0.45f, 1, 0));
}

void Render(const SceneTime& time) {
    render::LoadIdentity();
    SetLanternLight();
    state.camera.PlayPath(own.path.keys, own.path.count, 0, time);

    SetLights(time.now);
    // The ribbons were made to be seen from inside: lit on both sides, their outer
    // faces catch the moon too.
    render::SetTwoSidedLighting(true);
    render::Enable(render::Feature::DepthTest);
    render::Enable(render::Feature::Normalize);
    render::Enable(render::Feature::Texture2D);
    render::Color(1, 1, 1);
    render::PushMatrix();
    own.ribbons.Render(Placement{{0, 0, 0}, {0, 0, 0}, 1});
    render::PopMatrix();
    render::Disable(render::Feature::Lighting);
    render::EnableLight(kHeartLight, false);
    render::EnableLight(kMoonLight, false);
    render::EnableLight(kLanternLight, false);
    shared.nightSky.DrawBehind();

    DrawLanterns(Swarm(), time.ElapsedMs() / 1000, shared.lantern);

    render::LoadIdentity();
    state.poem.DrawPlain(time);
    DrawRowFades(state.row, time.ElapsedMs(), kFadeInMs);
}

}  // namespace

extern const SceneKind ribbonsScene = {
    "ribbons", Init, Render, Rewind,
    {kOwnModels, {}, {}, {}, kOwnCameraPaths},
};

}  // namespace lanternfall

}  // namespace driftmark
