// Scene 2, the first flight: over the island under the mountain sky, with a glassy
// tube hanging from above the origin, a noise glow across the middle of the scene and
// four framed lines.
#include "scenes/scenes.h"

#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "core/app_state.h"
#include "resources/resources.h"
#include "scenes/scene_common.h"
#include "scenes/screen_effects.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

float sceneStart = 0.0f;
Camera camera;
Light light;
TextBlock textBlock;
GLUquadric* quadric = nullptr;
Keyframe noiseTrack[4];
Keyframe openingTrack[2];
Keyframe closingTrack[2];
Keyframe scratch;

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
    SetupPoem(textBlock, 2);
    SetValueKey(noiseTrack[0], scratch, 8997.007f, 0);
    SetValueKey(noiseTrack[1], scratch, 15000.816f, 1);
    SetValueKey(noiseTrack[2], scratch, 21006.803f, 1);
    SetValueKey(noiseTrack[3], scratch, 23998.186f, 0);
    MakeQuadric();
    SetTransitions(openingTrack, closingTrack, scratch, 600, 23415.965f, 24015.965f);
    sceneStart = appState.frameTime;
}

void RenderScene2() {
    camera.PlayPath(cameraPath01.keys, cameraPath01.count, 0, sceneStart);
    glPushMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    SetWhiteLight(light, MakeVector4(0, 1, 0, 1));
    light.Enable();

    scene01Model.scale = 7;
    scene01Model.position.Set(0, 0, 0);
    glEnable(GL_NORMALIZE);
    glPushMatrix();
    RenderClosedModel(scene01Model);
    glPopMatrix();
    skyboxMountains.DrawBehind();  // the island covers much of it; the tube adds to it

    DrawTube();
    glPopMatrix();

    DrawNoiseOverlay(noiseTrack, 4, sceneStart);
    glDisable(GL_CULL_FACE);
    textBlock.Draw(sceneStart);
    DrawImageTrack(screenshot01Image, openingTrack, sceneStart);
    DrawImageTrack(screenshot02Image, closingTrack, sceneStart);
}

void RewindScene2() {
    camera.Rewind();
    textBlock.Rewind();
}
