// Scene 7, the lake at night: a flight over the hills and the shrine under the night
// sky, with a water plane of two additive, scrolling layers, and four framed lines.
#include "animation/camera.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "timeline/show.h"

#include <cmath>

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    Model3DS shrine;
    Model3DS terrain;
    MaskedImage still;
    Skybox sky;
    CameraPath path;
    FramedScene frame;
    Camera camera;
} own;

const ModelFile kOwnModels[] = {
    {&own.shrine, content::kShrineModel},
    {&own.terrain, content::kTerrainModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<7>().still, nullptr, PictureUse::Still},
};
const SkyboxFile kOwnSkyboxes[] = {
    {&own.sky, content::kArcticNightSky.base,
     content::kArcticNightSky.width, content::kArcticNightSky.height, content::kArcticNightSky.depth},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<7>().cameraPath},
};

const Placement kTerrain{{-0.5f, -4.5f, 0}, {0, 0, 0}, 1};
const Placement kShrine{{1.5f, -2.26f, -1.3f}, {0, 0, 0}, 3};

// The water plane: corner (-10, -10), 500 units a side, the texture once per unit.
constexpr float kNear = -10.0f;
constexpr float kFar = 490.0f;
constexpr float kRepeats = 500.0f;
constexpr float kLowerLayer = 1.95f;
constexpr float kUpperLayer = 1.93f;  // 0.02 nearer the eye once laid flat

void DrawWater(float T) {
    const float drift = 0.2f * T;
    const float sway = static_cast<float>(std::sin(T)) / 4;
    render::PushMatrix();
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    render::Color(0.2f, 0.2f, 0.2f, 0.2f);
    render::Rotate(90, 1, 0, 0);
    FindTexture(content::kWaterTexture).Bind();
    render::Begin(render::Primitive::Quads);
    render::TexCoord(drift, drift + kRepeats);
    render::Vertex(kNear, kNear, kLowerLayer);
    render::TexCoord(drift, drift);
    render::Vertex(kNear, kFar, kLowerLayer);
    render::TexCoord(drift + kRepeats, drift);
    render::Vertex(kFar, kFar, kLowerLayer);
    render::TexCoord(drift + kRepeats, drift + kRepeats);
    render::Vertex(kFar, kNear, kLowerLayer);

    render::TexCoord(sway, kRepeats - drift);
    render::Vertex(kNear, kNear, kUpperLayer);
    render::TexCoord(sway, -drift);
    render::Vertex(kNear, kFar, kUpperLayer);
    render::TexCoord(kRepeats + sway, -drift);
    render::Vertex(kFar, kFar, kUpperLayer);
    render::TexCoord(kRepeats + sway, kRepeats - drift);
    render::Vertex(kFar, kNear, kUpperLayer);
    render::End();
    render::PopMatrix();
}

void Init(const SceneRow& row) {
    StartFramedScene(own.frame, 7, row, 500, 500);
}

void Render(const SceneTime& time) {
    render::LoadIdentity();
    render::Translate(0, 0, -5);
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);

    render::Disable(render::Feature::Lighting);
    render::Enable(render::Feature::DepthTest);

    render::PushMatrix();
    RenderClosedModel(own.terrain, kTerrain);
    render::PopMatrix();

    render::PushMatrix();
    RenderClosedModel(own.shrine, kShrine);
    render::PopMatrix();
    own.sky.DrawBehind();  // under the water, which adds to it

    DrawWater(time.now);
    DrawSceneFrame(own.frame, own.still, FindImage(content::SceneFiles<8>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.frame.poem.Rewind();
}

}  // namespace

extern const SceneKind lakeScene = {
    "lake", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, kOwnSkyboxes, kOwnCameraPaths},
};

}  // namespace driftmark
