// Scene 2, the first flight: over the island under the mountain sky, with a glassy
// tube hanging from above the origin, a noise glow across the middle of the scene and
// four framed lines.
#include "shows/driftmark/scenes.h"

#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "shows/driftmark/resources.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/screen_effects.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace driftmark {

namespace {

FramedScene frame;
Camera camera;
Light light;
GLUquadric* quadric = nullptr;
Keyframe noiseTrack[4];
Keyframe scratch;

const Placement kIsland{{0, 0, 0}, {0, 0, 0}, 7};

void MakeQuadric() {
    // A replay of the scene builds its quadric anew; the old one is freed first.
    if (quadric) gluDeleteQuadric(quadric);
    quadric = gluNewQuadric();
    gluQuadricNormals(quadric, GLU_FLAT);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    gluQuadricTexture(quadric, GL_TRUE);
    gluQuadricDrawStyle(quadric, GLU_FILL);
}

void DrawTube() {
    glDisable(GL_LIGHTING);
    glCullFace(GL_FRONT);
    glTranslatef(0, 0.4f, 0);
    glRotatef(90, 1, 0, 0);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    envmapTexture.Bind();
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    gluQuadricOrientation(quadric, GLU_INSIDE);
    gluCylinder(quadric, 0.199, 0.199, 10, 32, 1);
    glColor4f(0.4f, 0.4f, 0.4f, 0.4f);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    gluCylinder(quadric, 0.2, 0.2, 10, 32, 1);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

}  // namespace

void InitScene2() {
    StartFramedScene(frame, 2, 600, kCutAt24s - 600, kCutAt24s);
    SetPoemNoiseTrack(noiseTrack, scratch);
    MakeQuadric();
}

void RenderScene2(const SceneTime& time) {
    camera.PlayPath(cameraPath01.keys, cameraPath01.count, 0, time);
    glPushMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    SetWhiteLight(light, MakeVector4(0, 1, 0, 1));
    light.Enable();

    glEnable(GL_NORMALIZE);
    glPushMatrix();
    RenderClosedModel(scene01Model, kIsland);
    glPopMatrix();
    skyboxMountains.DrawBehind();  // the island covers much of it; the tube adds to it

    DrawTube();
    glPopMatrix();

    DrawNoiseOverlay(noiseTrack, 4, time);
    glDisable(GL_CULL_FACE);  // the tube's; the poem's quads face either way
    DrawSceneFrame(frame, screenshot01Image, screenshot02Image, time);
}

void RewindScene2() {
    camera.Rewind();
    frame.poem.Rewind();
}

}  // namespace driftmark
