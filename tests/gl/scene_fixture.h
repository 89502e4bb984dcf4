// A tiny but complete world for the scene tests, and a player that runs one scene's
// timeline frame by frame and reads pixels back at chosen scene times.
//
// The world is built so that a pixel tells which contributor shows at what strength:
//  - red: the noise overlay (a solid red noise texture) and the text (white glyphs);
//  - green: the odd screenshots (1, 3, 5, 7, 9) and the left half of the title;
//  - blue: the even screenshots (2, 4, ... 10), scene 1's model and the water;
//  - every sky box is black; every model is a cube at the origin, seen by a camera
//    that rests on the z axis, so it stays near the middle of the screen and the
//    corner probe kProbe shows only the full-screen overlays.
// A picture track value v adds (v * colour)^2 (the picture blending), so a solid 255
// channel reads 255 at full, about 64 at half and 0 when the picture is not shown.
#pragma once

#include "core/scene_time.h"
#include "support/test_support.h"
#include "timeline/show.h"

#include <functional>
#include <string>
#include <vector>

struct Px {
    int x, y;
};

enum Channel { kRed = 0, kGreen = 1, kBlue = 2 };

// Top-right corner: away from the models, the poem band, the greeting grid and the
// credit line.
constexpr Px kProbe{780, 585};

// Window pixel of an eye-space point under the show's 90-degree, 4:3 projection.
Px Project(float x, float y, float z);

// Middle of the first non-space glyph of `text` drawn by a text block at eye (x, y, z)
// with the test's block font (each glyph 1.6 x 2 units, advancing 2).
Px GlyphCentre(float x, float y, float z, const char* text);

// Where every poem line of scenes 2 and 4 to 9 puts its first glyph: set up at
// (-10, 0, 0), drawn framed from (-25, -12, -20).
Px PoemGlyph(const char* text);

class SceneGL : public GLTest {
protected:
    using RenderRoutine = void (*)(const driftmark::SceneTime&);
    using Check = std::function<void()>;

    void SetUp() override;
    void TearDown() override;

    // One channel of a frame-buffer pixel.
    static int Level(Px at, Channel channel);

    // Adds a check to run right after the frame drawn at scene time ms.
    void At(float ms, Check check);
    // The opening picture (channel `opening`, fading out over 0..fadeEnd) and the
    // closing picture (channel `closing`, fading in over closeStart..closeEnd) at the
    // corner probe: full, half and gone; hidden, half and full.
    void ExpectTransitions(Channel opening, float fadeEnd, Channel closing, float closeStart,
                           float closeEnd);
    // The closing picture alone (scene 1 has no opening picture).
    void ExpectClosing(Channel closing, float closeStart, float closeEnd);
    // The framed poem of scenes 2 and 4 to 9 (red channel at the first glyph and along
    // the band): line 1 shown in its hold, nothing between lines, line 4 shown until it
    // fades, and neither text, band nor ornament after line 4's last key (24006.803 ms)
    // although line 5 starts at 23998.186 ms.
    void ExpectPoem();

    // Runs the kind's init at a fixed show time as scene time 0 (the sequencer resets the noise
    // segment first), then renders frames every stepMs and at every check time, in
    // order, up to the last check. Each frame is drawn as the shell draws it (clear,
    // matrix and attribute push, render, pop) and must leave no GL error and the
    // matrix and attribute stacks as it found them.
    // The kind's init gets the row the show's script gives it (its first).
    void Play(const driftmark::SceneKind& kind, float stepMs = 100.0f);

    // Draws one more frame of the running scene at the current time, as Play does.
    void RenderFrame(RenderRoutine render);

    // The viewport right after the last render, before the frame's pop.
    int viewportAfterRender[4] = {};
    float sceneStartTime = 20.0f;  // show time (s) at which Play starts the scene
    driftmark::SceneTime time;     // the time of the frame Play draws now

private:
    struct Timed {
        float ms;
        Check check;
    };
    std::vector<Timed> checks_;
    int frameFaults_ = 0;
    ScopedWorkDir dir_;
};
