// The harbour: a flight at night over the lake between the hills, past the shrine on
// its rock, while lanterns lit on the water climb past the camera into the aurora sky
// and four lines of the poem pass, one a quarter of the row.
#include "animation/camera.h"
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
    Model3DS terrain;
    Model3DS shrine;
    CameraPath path;
} own;

const ModelFile kOwnModels[] = {
    {&own.terrain, kTerrainModel},
    {&own.shrine, kShrineModel},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, kHarbourPath},
};

// Where the content builder's flight check has them (its catalogue's placements).
const Placement kTerrain{{-0.5f, -4.5f, 0}, {0, 0, 0}, 1};
const Placement kShrine{{1.5f, -2.26f, -1.3f}, {0, 0, 0}, 3};
constexpr float kWaterY = -1.95f;
constexpr float kFadeInMs = 600;

struct State {
    SceneRow row;
    Camera camera;
    TextBlock poem;
} state;

void Rewind() {
    state.camera.Rewind();
    state.poem.Rewind();
}

void Init(const SceneRow& row) {
    state.row = row;
    const float quarter = float(row.lengthMs) / 4;
    const float at = 0.3f * quarter;
    state.poem.Setup(at, -6, -13, 0, kHarbourPoem[0], at + quarter, -6, -13, 0, kHarbourPoem[1],
                     at + 2 * quarter, -6, -13, 0, kHarbourPoem[2], at + 3 * quarter, -6, -13, 0,
                     kHarbourPoem[3], 1e9f, 0, 0, 0, "", quarter);
}

// Two layers of ripples drifting across each other, added over the sky's reflection.
void DrawWater(float seconds) {
    const float drift = 0.05f * seconds, sway = 0.1f * std::sin(0.5f * seconds);
    const float n = -60, f = 60, repeats = 60;
    render::Disable(render::Feature::Lighting);
    render::Enable(render::Feature::Texture2D);
    render::Enable(render::Feature::Blend);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::SetDepthWrite(false);
    shared.water.Bind();
    render::Begin(render::Primitive::Quads);
    for (int layer = 0; layer < 2; ++layer) {
        const float u = layer ? sway : drift, v = layer ? -drift : drift;
        const float y = kWaterY + 0.01f * layer;
        const float c = layer ? 0.10f : 0.14f;
        render::Color(c * 0.6f, c * 0.75f, c);
        render::TexCoord(u, v);
        render::Vertex(n, y, f);
        render::TexCoord(u + repeats, v);
        render::Vertex(f, y, f);
        render::TexCoord(u + repeats, v + repeats);
        render::Vertex(f, y, n);
        render::TexCoord(u, v + repeats);
        render::Vertex(n, y, n);
    }
    render::End();
    render::SetDepthWrite(true);
}

LanternSwarm Swarm() {
    LanternSwarm s;
    s.count = 140;
    s.seed = 11;
    s.minX = -10, s.maxX = 16, s.minZ = -14, s.maxZ = 16, s.baseY = kWaterY;
    s.rise = 0.3f, s.wind = 0.08f, s.ceiling = 14, s.size = 0.22f;
    s.firstLit = -30, s.lastLit = float(state.row.lengthMs) / 1000;
    return s;
}

void Render(const SceneTime& time) {
    render::LoadIdentity();
    state.camera.PlayPath(own.path.keys, own.path.count, 0, time);

    render::Enable(render::Feature::DepthTest);
    render::Disable(render::Feature::Lighting);
    render::Enable(render::Feature::Texture2D);
    // Night: the models' own colours, dimmed and cooled.
    render::Color(0.45f, 0.5f, 0.7f);
    render::PushMatrix();
    own.terrain.Render(kTerrain);
    render::PopMatrix();
    render::PushMatrix();
    own.shrine.Render(kShrine);
    render::PopMatrix();
    shared.nightSky.DrawBehind();

    DrawWater(time.now);
    DrawLanterns(Swarm(), time.ElapsedMs() / 1000, shared.lantern);

    render::LoadIdentity();
    state.poem.DrawPlain(time);
    DrawRowFades(state.row, time.ElapsedMs(), kFadeInMs);
}

}  // namespace

extern const SceneKind harbourScene = {
    "harbour", Init, Render, Rewind,
    {kOwnModels, {}, {}, {}, kOwnCameraPaths},
};

}  // namespace lanternfall

}  // namespace driftmark
