// Stills pass: one init-and-render per scene at a fixed clock, read back, JPEG out.
#include "shell/capture_stills.h"

#include "animation/screen_effects.h"
#include "graphics/screen_target.h"
#include "platform/image_writer.h"
#include "shell/log.h"
#include "shell/shell_hooks.h"
#include "timeline/sequencer.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Renders the first frame of each listed scene and saves it as a JPEG in the chosen directory.
// PrepareStills checks the options, changes them for an unattended windowed run and installs
// MakeStillsFrame as the shell's frame routine. MakeStillsFrame then has RenderStill draw each
// scene and ReadStill fetch the pixels. The directory passes between the two through stillsDir, so
// PrepareStills has to run first.
constexpr int kStillQuality = 92;
// Any fixed step will do: a still never advances the clock.
constexpr int kStillsFps = 60;

std::string stillsDir;

// The picture drawn, top row first.
std::vector<uint8_t> ReadStill() {
    const size_t row = static_cast<size_t>(kStillWidth) * 3;
    std::vector<uint8_t> bottomUp(row * kStillHeight);
    glFinish();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    // Rows must be tightly packed: the default alignment of 4 would pad any row whose byte count
    // is not a multiple of four, and the read would run past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    BindPictureForRead(kStillWidth, kStillHeight);
    glReadPixels(0, 0, kStillWidth, kStillHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPopAttrib();
    glPopClientAttrib();
    std::vector<uint8_t> topDown(bottomUp.size());
    // OpenGL returns the bottom row first, so output row 0 is copied from row kStillHeight - 1.
    for (int y = 0; y < kStillHeight; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(kStillHeight - 1 - y) * row], row);
    return topDown;
}

// Renders scene type `scene` at its first frame into the back buffer, as the frame
// loop would on that row's first frame, minus the cross-fades and the overlay.
void RenderStill(int scene) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    // Scenes change blending, depth and lighting state; saving it all keeps one still from
    // affecting the next.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Set before init, since a scene's init may record the clock as its start time.
    appState.frameTime = StillFrameTime(scene);
    ResetEffectCounter();
    sceneTable[scene].init();
    sceneTable[scene].render();
    glPopAttrib();
    glPopMatrix();
}

}  // namespace

// The first row of the type starts at the previous row's time: 12500 there gives 12.5 s. Row 0, or
// a type that is not found before the end marker of type 0, gives 0.
float StillFrameTime(int sceneType) {
    for (int row = 0; row < kSequenceRows && rows[row].type != 0; ++row)
        if (rows[row].type == sceneType) return row > 0 ? static_cast<float>(rows[row - 1].time) / 1000.0f : 0.0f;
    return 0.0f;
}

bool PrepareStills(RunOptions* options, std::string* error) {
    if (options->stillsDir.empty()) return true;
    if (!options->capturePath.empty()) {
        *error = "--make-stills and --capture cannot be combined";
        return false;
    }
    std::error_code code;
    fs::create_directories(options->stillsDir, code);
    // Tests the result and not the error code, so a directory that already exists is accepted.
    if (!fs::is_directory(options->stillsDir, code)) {
        *error = "cannot create the stills directory '" + options->stillsDir + "'";
        return false;
    }
    stillsDir = options->stillsDir;
    options->autostart = true;
    options->windowed = true;
    options->noSound = true;
    options->width = kStillWidth;
    options->height = kStillHeight;
    options->fixedFps = kStillsFps;
    shellHooks.runFrame = MakeStillsFrame;
    return true;
}

bool MakeStillsFrame() {
    // The opening track is keyed 1 at time 0, so the previous scene's still would otherwise be
    // drawn into this one.
    imageTracksEnabled = false;
    for (const content::Scene& scene : content::kScenes) {
        RenderStill(scene.type);
        std::string path = (fs::path(stillsDir) / content::FileName(scene.still)).string();
        std::string error;
        if (!WriteJpegFile(path, kStillWidth, kStillHeight, ReadStill().data(), kStillQuality, &error))
            FatalError("Stills: %s\n", error.c_str());
    }
    imageTracksEnabled = true;
    std::fprintf(stderr, "stills: %s to %s in %s\n", content::FileName(content::kScenes[0].still).c_str(),
                 content::FileName(content::kScenes[kStillCount - 1].still).c_str(), stillsDir.c_str());
    return true;
}
