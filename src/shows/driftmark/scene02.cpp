// Scene 2, the first flight: over the island under the mountain sky, with a glassy
// tube hanging from above the origin, a noise glow across the middle of the scene and
// four framed lines.
#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/screen_effects.h"
#include "timeline/show.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    Model3DS island;
    MaskedImage still;
    Skybox sky;
    CameraPath path;
    FramedScene frame;
    Camera camera;
    Light light;
    GLUquadric* quadric = nullptr;
    Keyframe noiseTrack[4];
    Keyframe scratch;
} own;

const ModelFile kOwnModels[] = {
    {&own.island, content::kIslandModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<2>().still, nullptr, PictureUse::Still},
};
const SkyboxFile kOwnSkyboxes[] = {
    {&own.sky, content::kMountainsSky.base,
     content::kMountainsSky.width, content::kMountainsSky.height, content::kMountainsSky.depth},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<2>().cameraPath},
};

const Placement kIsland{{0, 0, 0}, {0, 0, 0}, 7};

void MakeQuadric() {
    // A replay of the scene builds its quadric anew; the old one is freed first.
    if (own.quadric) gluDeleteQuadric(own.quadric);
    own.quadric = gluNewQuadric();
    gluQuadricNormals(own.quadric, GLU_FLAT);
    gluQuadricOrientation(own.quadric, GLU_OUTSIDE);
    gluQuadricTexture(own.quadric, GL_TRUE);
    gluQuadricDrawStyle(own.quadric, GLU_FILL);
}

void DrawTube() {
    glDisable(GL_LIGHTING);
    glCullFace(GL_FRONT);
    glTranslatef(0, 0.4f, 0);
    glRotatef(90, 1, 0, 0);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    FindTexture(content::kEnvMapTexture).Bind();
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    gluQuadricOrientation(own.quadric, GLU_INSIDE);
    gluCylinder(own.quadric, 0.199, 0.199, 10, 32, 1);
    glColor4f(0.4f, 0.4f, 0.4f, 0.4f);
    gluQuadricOrientation(own.quadric, GLU_OUTSIDE);
    gluCylinder(own.quadric, 0.2, 0.2, 10, 32, 1);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void Init(const SceneRow& row) {
    StartFramedScene(own.frame, 2, row, 600, 600);
    SetPoemNoiseTrack(own.noiseTrack, own.scratch, row);
    MakeQuadric();
}

void Render(const SceneTime& time) {
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);
    glPushMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    SetWhiteLight(own.light, MakeVector4(0, 1, 0, 1));
    own.light.Enable();

    glEnable(GL_NORMALIZE);
    glPushMatrix();
    RenderClosedModel(own.island, kIsland);
    glPopMatrix();
    own.sky.DrawBehind();  // the island covers much of it; the tube adds to it

    DrawTube();
    glPopMatrix();

    DrawNoiseOverlay(own.noiseTrack, 4, time);
    glDisable(GL_CULL_FACE);  // the tube's; the poem's quads face either way
    DrawSceneFrame(own.frame, own.still, FindImage(content::SceneFiles<3>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.frame.poem.Rewind();
}

}  // namespace

extern const SceneKind islandScene = {
    "island", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, kOwnSkyboxes, kOwnCameraPaths},
};

}  // namespace driftmark
