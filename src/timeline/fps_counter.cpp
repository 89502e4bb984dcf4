// FPS counter: averages the frame rate over intervals of just over one second and draws
// the figure with the terminal font, added over the picture.
#include "timeline/fps_counter.h"

#include "content/data_manifest.h"

#include <GL/gl.h>

#include <cstdio>

GlfFont fpsFont;
FpsCounterState fpsCounter;

namespace {

const char* const kFpsFontFile = content::kTerminalFontFile;
constexpr float kGreenAbove = 25.0f;

}  // namespace

void InitFonts() {
    GLuint name = 0;
    glGenTextures(1, &name);
    fpsFont.Free();
    fpsFont.Load(kFpsFontFile, name);
}

float DrawFpsCounter(float time) {
    if (!fpsTimeStarted) {
        lastFpsTime = time;
        fpsTimeStarted = true;
    }
    ++frameCount;
    if (time - lastFpsTime > 1.0f) {
        fps = static_cast<float>(frameCount) / (time - lastFpsTime);
        std::snprintf(fpsText, sizeof fpsText, "FPS:%.1f", fps);
        frameCount = 0;
        lastFpsTime = time;
    }

    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    fpsFont.Begin();
    if (fps > kGreenAbove) {
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    } else {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    GlfFont::DrawString(fpsText, 26.0f, -25.0f, -26.0f);
    GlfFont::End();
    return fps;
}
