// Shared pieces of the scene modules.
#include "scenes/scene_common.h"

#include "content/texts.h"
#include "core/app_state.h"
#include "graphics/magnified_filter.h"
#include "scenes/screen_effects.h"

#include <GL/gl.h>

// Builds the keyframes, poem text, light and screen-filling quad that the scene modules have in
// common. A framed scene's init goes through StartFramedScene, which sets up its poem and two
// transition tracks, and its render ends in DrawSceneFrame, which draws them at the given time.
// Keys are built in a caller-supplied scratch keyframe and then assigned to their slot, so the
// scratch is left holding the last key written.
void SetValueKey(Keyframe& slot, Keyframe& scratch, float t, float v) {
    scratch.Set(t, 0, 0, 0, v, v, v);
    slot = scratch;
}

void SetColorKey(Keyframe& slot, Keyframe& scratch, float t, float px, float py, float pz,
                 float r, float g, float b) {
    scratch.Set(t, px, py, pz, r, g, b);
    slot = scratch;
}

// Sets slots 0 and 1 of each track and leaves later slots alone. With openEnd 500 the opening
// track is keyed 1 at time 0 and 0 at 500, while the closing track goes from 0 at closeStart to 1
// at closeEnd.
void SetTransitions(Keyframe* opening, Keyframe* closing, Keyframe& scratch, float openEnd,
                    float closeStart, float closeEnd) {
    SetValueKey(opening[0], scratch, 0, 1);
    SetValueKey(opening[1], scratch, openEnd, 0);
    SetValueKey(closing[0], scratch, closeStart, 0);
    SetValueKey(closing[1], scratch, closeEnd, 1);
}

void SetWhiteLight(Light& light, Vector4 position) {
    const Vector4 white = MakeVector4(1, 1, 1, 1);
    light.Set(GL_LIGHT3, white, white, white, position);
}

void SetupPoem(TextBlock& poem, int sceneType) {
    using content::PoemLine;
    poem.Setup(2999.002f, -10, 0, 0, PoemLine(sceneType, 1),
               8997.007f, -10, 0, 0, PoemLine(sceneType, 2),
               15000.816f, -10, 0, 0, PoemLine(sceneType, 3),
               21006.803f, -10, 0, 0, PoemLine(sceneType, 4),
               23998.186f, -10, 0, 0, PoemLine(sceneType, 5),
               4000.0f);
}

// The caller binds the texture, sets the blending and loads the identity matrix first, because the
// corners are given in eye space at z = -3.
void DrawGlowQuad() {
    FilterForFullViewport();  // the small grab is only ever magnified
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(-4, 3, -3);
    glTexCoord2f(0, 0);
    glVertex3f(-4, -3, -3);
    glTexCoord2f(1, 0);
    glVertex3f(4, -3, -3);
    glTexCoord2f(1, 1);
    glVertex3f(4, 3, -3);
    glEnd();
}

void RestoreFullViewport() { glViewport(0, 0, startupOptions.width, startupOptions.height); }

void StartFramedScene(FramedScene& scene, int sceneType, float openEnd, float closeStart,
                      float closeEnd) {
    SetupPoem(scene.poem, sceneType);
    SetTransitions(scene.openingTrack, scene.closingTrack, scene.scratch, openEnd, closeStart, closeEnd);
}

void DrawSceneFrame(FramedScene& scene, const MaskedImage& previousStill, const MaskedImage& ownStill,
                    const SceneTime& time) {
    scene.poem.Draw(time);
    DrawImageTrack(previousStill, scene.openingTrack, time);
    DrawImageTrack(ownStill, scene.closingTrack, time);
}

void RenderClosedModel(VKModel3DS& model) {
    glCullFace(GL_BACK);  // the glass tube of scene 2 leaves it on GL_FRONT
    glEnable(GL_CULL_FACE);
    model.Render();
    // Switched off again so that flat quads drawn later show from both sides.
    glDisable(GL_CULL_FACE);
}

void RenderGlowSceneModel(VKModel3DS& model, GlowPass pass) {
    if (pass == GlowPass::FullSize)
        RenderClosedModel(model);
    else
        model.Render();
}
