// Scene 7, the lake at night: a flight over the hills and the shrine under the night
// sky, with a water plane of two additive, scrolling layers, and four framed lines.
#include "animation/camera.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "timeline/show.h"

#include <GL/gl.h>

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
    glPushMatrix();
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    glColor4f(0.2f, 0.2f, 0.2f, 0.2f);
    glRotatef(90, 1, 0, 0);
    FindTexture(content::kWaterTexture).Bind();
    glBegin(GL_QUADS);
    glTexCoord2f(drift, drift + kRepeats);
    glVertex3f(kNear, kNear, kLowerLayer);
    glTexCoord2f(drift, drift);
    glVertex3f(kNear, kFar, kLowerLayer);
    glTexCoord2f(drift + kRepeats, drift);
    glVertex3f(kFar, kFar, kLowerLayer);
    glTexCoord2f(drift + kRepeats, drift + kRepeats);
    glVertex3f(kFar, kNear, kLowerLayer);

    glTexCoord2f(sway, kRepeats - drift);
    glVertex3f(kNear, kNear, kUpperLayer);
    glTexCoord2f(sway, -drift);
    glVertex3f(kNear, kFar, kUpperLayer);
    glTexCoord2f(kRepeats + sway, -drift);
    glVertex3f(kFar, kFar, kUpperLayer);
    glTexCoord2f(kRepeats + sway, kRepeats - drift);
    glVertex3f(kFar, kNear, kUpperLayer);
    glEnd();
    glPopMatrix();
}

void Init(const SceneRow& row) {
    StartFramedScene(own.frame, 7, row, 500, 500);
}

void Render(const SceneTime& time) {
    glLoadIdentity();
    glTranslatef(0, 0, -5);
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);

    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);

    glPushMatrix();
    RenderClosedModel(own.terrain, kTerrain);
    glPopMatrix();

    glPushMatrix();
    RenderClosedModel(own.shrine, kShrine);
    glPopMatrix();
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
