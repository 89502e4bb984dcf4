// FPS counter: averages the frame rate over intervals of just over one second and draws
// the figure with the terminal font, added over the picture.
#include "timeline/fps_counter.h"

#include "content/data_tree.h"

#include <GL/gl.h>

#include <cstdio>

namespace driftmark {

FpsCounterState fpsCounter;

namespace {

GlfFont fpsFont;

const char* const kFpsFontFile = content::kTerminalFontFile;
constexpr float kGreenAbove = 25.0f;

}  // namespace

GlfFont& FpsFont() { return fpsFont; }

void InitFonts() {
    GLuint name = 0;
    glGenTextures(1, &name);
    fpsFont.Free();
    fpsFont.Load(kFpsFontFile, name);
}

float DrawFpsCounter(float time) {
    if (!fpsCounter.fpsTimeStarted) {
        fpsCounter.lastFpsTime = time;
        fpsCounter.fpsTimeStarted = true;
    }
    ++fpsCounter.frameCount;
    if (time - fpsCounter.lastFpsTime > 1.0f) {
        fpsCounter.fps = static_cast<float>(fpsCounter.frameCount) / (time - fpsCounter.lastFpsTime);
        std::snprintf(fpsCounter.fpsText, sizeof fpsCounter.fpsText, "FPS:%.1f", fpsCounter.fps);
        fpsCounter.frameCount = 0;
        fpsCounter.lastFpsTime = time;
    }

    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    fpsFont.Begin();
    if (fpsCounter.fps > kGreenAbove) {
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    } else {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    GlfFont::DrawString(fpsCounter.fpsText, 26.0f, -25.0f, -26.0f);
    GlfFont::End();
    return fpsCounter.fps;
}

}  // namespace driftmark
