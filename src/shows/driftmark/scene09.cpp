// Scene 9, inside the sculpture: a flight under a directional light with the soft glow
// of scene 6 (here on a fully cleared frame), and four framed lines.
#include "animation/camera.h"
#include "animation/light.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "timeline/show.h"

#include <GL/gl.h>

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    Model3DS sculpture;
    MaskedImage still;
    CameraPath path;
    FramedScene frame;
    Camera camera;
    Light light;
} own;

const ModelFile kOwnModels[] = {
    {&own.sculpture, content::kSculptureModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<9>().still, nullptr, PictureUse::Still},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<9>().cameraPath},
};

// Light step of both passes: given under the camera, so the direction is fixed in the
// world.
void SetDirectionalLight() {
    SetWhiteLight(own.light, MakeVector4(0, -1, 1, 0));
    own.light.Enable();
}

void DrawSculpture(GlowPass pass) {
    SetDirectionalLight();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    RenderGlowSceneModel(own.sculpture, Placement(), pass);
}

void Init(const SceneRow& row) {
    StartFramedScene(own.frame, 9, row, 500, 500);
}

void Render(const SceneTime& time) {
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);

    glPushMatrix();
    SetGlowViewport();
    DrawSculpture(GlowPass::Grab);
    GrabGlow();
    RestoreFullViewport();
    glPopMatrix();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glPushMatrix();
    DrawSculpture(GlowPass::FullSize);
    glPopMatrix();

    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    DrawGlowQuad();
    glDisable(GL_BLEND);

    DrawSceneFrame(own.frame, own.still, FindImage(content::SceneFiles<10>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.frame.poem.Rewind();
}

}  // namespace

extern const SceneKind sculptureScene = {
    "sculpture", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, {}, kOwnCameraPaths},
};

}  // namespace driftmark
