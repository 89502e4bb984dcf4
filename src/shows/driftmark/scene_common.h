// What the scene modules share: the key-table helpers their init routines use, the
// glow texture and its full-screen quad (scenes 3, 6 and 9), the poem set-up, the
// frame that scenes 5 to 9 put round their picture, and how closed models are drawn.
#pragma once

#include "animation/light.h"
#include "animation/text_block.h"
#include "graphics/keyframe.h"
#include "graphics/masked_image.h"
#include "graphics/model3ds.h"
#include "graphics/texture.h"
#include "timeline/show.h"

namespace driftmark {

// The five poem lines of a framed scene start at its row's marks 0 to 4, and the noise
// of scenes 2 and 4 swells over the same marks: driftmark's script gives those rows one
// mark list, the bar lines 3, 9, 15, 21 and 24 s into the scene, to the microsecond.
constexpr int kPoemMarks = 5;

// Where a scene's closing still is full (ms into the scene): its row's end in the
// timeline script, moved by the row's first parameter, in microseconds (driftmark's
// script sets each row's; a few ms past the end for most, well before it for the
// opening). The script is data: the cut is kept within [0, the row's length + 60 s].
float CutMs(const SceneRow& row);

// The glow of scenes 3, 6 and 9: the model drawn into a small corner of the frame,
// grabbed into the glow texture, then stretched over the whole picture.
constexpr int kGlowWidth = 128;
constexpr int kGlowHeight = 92;
// The viewport of the small pass.
void SetGlowViewport();
// Takes the small pass into the glow texture (made on the first grab; never loaded
// from a file).
void GrabGlow();
// The texture the glow is made from, as last grabbed.
const Texture& GlowTexture();

// Key (t, v) of a scene track: time t, position (0, 0, 0), value v in all three
// rotation channels; built in the scratch key and assigned, as every init does.
void SetValueKey(Keyframe& slot, Keyframe& scratch, float t, float v);

// Key at time t with position (px, py, pz) and colour (r, g, b).
void SetColorKey(Keyframe& slot, Keyframe& scratch, float t, float px, float py, float pz,
                 float r, float g, float b);

// The still-picture transitions of scenes 2 to 10: the opening track fades the
// opening still (the scene's own, its first frame, where the cut from the scene before
// left the screen) out from full at 0 ms to nothing openFadeMs later; the closing track
// fades the closing still (the next scene's own) in over closeFadeMs to full at the
// row's cut (CutMs).
struct StillTransitions {
    Keyframe opening[2];
    Keyframe closing[2];
    Keyframe scratch;
};
void StartStillTransitions(StillTransitions& stills, const SceneRow& row, float openFadeMs,
                           float closeFadeMs);
// Draws the opening still fading out, then the closing one fading in.
void DrawStillTransitions(const StillTransitions& stills, const MaskedImage& openingStill,
                          const MaskedImage& closingStill, const SceneTime& time);

// Sets the scenes' white light GL_LIGHT3 (ambient, diffuse and specular all 1) at
// position, given under the current model-view matrix.
void SetWhiteLight(Light& light, Vector4 position);

// The poem lines of a framed scene at its row's poem marks, all at (-10, 0, 0), duration
// 4000 ms, with the texts of that scene's block.
void SetupPoem(TextBlock& poem, int sceneType, const SceneRow& row);

// The noise of scenes 2 and 4: rising from the poem's second line to full at its third,
// held to its fourth, gone at its fifth.
void SetPoemNoiseTrack(Keyframe (&track)[4], Keyframe& scratch, const SceneRow& row);

// Adds the stretched glow texture (bound here) over the whole screen: an 8 x 6 quad at
// z = -3, which fills the 90-degree 4:3 view, in the current colour, with the filter
// for that scale (see FilterForFullViewport).
void DrawGlowQuad();

// The viewport of the whole picture, given back after the small glow pass.
void RestoreFullViewport();

// What a framed scene keeps besides its own picture: its poem lines, and the still
// transitions (its own still fading out at the start, the next scene's fading in
// at the end).
struct FramedScene {
    TextBlock poem;
    StillTransitions stills;
};

// The init of a framed scene: that scene's poem and transitions, from its row (see
// SetupPoem, StartStillTransitions).
void StartFramedScene(FramedScene& scene, int sceneType, const SceneRow& row, float openFadeMs,
                      float closeFadeMs);

// The end of a framed scene's render, over its picture: the poem, then the
// opening still fading out and the closing one fading in.
void DrawSceneFrame(FramedScene& scene, const MaskedImage& openingStill, const MaskedImage& closingStill,
                    const SceneTime& time);

// Draws a model the camera only ever sees from outside (every scene set: closed bodies,
// and ground seen from above) without the faces turned away from the camera: they lie
// behind its front faces, so leaving them out halves the triangles the rasteriser sets
// up and only removes the stripes where a face turned away showed through a front face
// in the same plane. It sets the cull state it needs whatever the frame did before it
// (scene 2's tube culls front faces); face culling is off again afterwards.
void RenderClosedModel(Model3DS& model, const Placement& placement = Placement());

// The glow scenes (3, 6 and 9) draw their model twice: into the small grab the glow is
// made from, with every face (one seam pixel there spreads across the whole glow), and
// at full size as a closed model (see RenderClosedModel).
enum class GlowPass { Grab, FullSize };
void RenderGlowSceneModel(Model3DS& model, const Placement& placement, GlowPass pass);

}  // namespace driftmark
