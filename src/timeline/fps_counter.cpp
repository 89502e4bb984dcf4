// FPS counter: averages the frame rate over intervals of just over one second and draws
// the figure with the terminal font, added over the picture.
#include "timeline/fps_counter.h"

#include "content/data_tree.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "graphics/render/textures.h"

#include <cstdio>

namespace driftmark {

FpsCounterState fpsCounter;

namespace {

GlfFont fpsFont;

const char* const kFpsFontFile = content::kTerminalFontFile;
constexpr float kGreenAbove = 25.0f;

}  // namespace

GlfFont& FpsFont() { return fpsFont; }

// The name is reserved first because Load uploads the sheet into the texture it is given.
void InitFonts() {
    const render::TextureId name = render::ReserveTexture();
    fpsFont.Free();
    fpsFont.Load(kFpsFontFile, name);
}

float DrawFpsCounter(float time) {
    // The first call only sets the start of the interval, so the time before it never enters the
    // average.
    if (!fpsCounter.fpsTimeStarted) {
        fpsCounter.lastFpsTime = time;
        fpsCounter.fpsTimeStarted = true;
    }
    ++fpsCounter.frameCount;
    if (time - fpsCounter.lastFpsTime > 1.0f) {
        // Dividing by the time that really passed, not by one second, keeps the rate right when a
        // slow frame overruns: 75 frames in 1.25 s give 60.
        fpsCounter.fps = static_cast<float>(fpsCounter.frameCount) / (time - fpsCounter.lastFpsTime);
        std::snprintf(fpsCounter.fpsText, sizeof fpsCounter.fpsText, "FPS:%.1f", fpsCounter.fps);
        fpsCounter.frameCount = 0;
        fpsCounter.lastFpsTime = time;
    }

    // DrawString flips y on the current matrix, so each frame starts from identity; with the flip,
    // y = -25 lands at +25, near the top.
    render::LoadIdentity();
    render::Enable(render::Feature::Texture2D);
    fpsFont.Begin();
    if (fpsCounter.fps > kGreenAbove) {
        render::Color(0.0f, 1.0f, 0.0f, 1.0f);
    } else {
        render::Color(1.0f, 0.0f, 0.0f, 1.0f);
    }
    render::Disable(render::Feature::Lighting);
    render::Disable(render::Feature::DepthTest);
    render::Enable(render::Feature::Blend);
    GlfFont::DrawString(fpsCounter.fpsText, 26.0f, -25.0f, -26.0f);
    GlfFont::End();
    return fpsCounter.fps;
}

}  // namespace driftmark
