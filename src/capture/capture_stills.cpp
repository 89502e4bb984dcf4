// Stills pass: one init-and-render per scene at a fixed clock, read back, JPEG out.
#include "capture/capture_stills.h"

#include "capture/capture_readback.h"
#include "core/log.h"
#include "platform/image_writer.h"
#include "scenes/screen_effects.h"
#include "timeline/frame_painter.h"
#include "timeline/sequencer.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace driftmark {

namespace fs = std::filesystem;

namespace {

constexpr int kStillQuality = 92;
// Any fixed step will do: a still never advances the clock.
constexpr int kStillsFps = 60;

std::string stillsDir;

// Renders scene type `scene` at its first frame into the back buffer, as the frame
// loop would on that row's first frame, minus the cross-fades and the overlay.
void RenderStill(int scene) {
    const float start = SceneStartSeconds(scene);
    PaintFrame([scene, start] {
        ResetEffectCounter();
        sceneTable[scene].init();
        sceneTable[scene].render(SceneTime{start, start});
        return false;
    });
}

}  // namespace

bool PrepareStills(const std::string& dir, bool capturing, std::string* error) {
    if (dir.empty()) return true;
    if (capturing) {
        *error = "--make-stills and --capture cannot be combined";
        return false;
    }
    std::error_code code;
    fs::create_directories(dir, code);
    if (!fs::is_directory(dir, code)) {
        *error = "cannot create the stills directory '" + dir + "'";
        return false;
    }
    stillsDir = dir;
    return true;
}

Settings StillsSettings(Settings chosen) {
    chosen.picture = chosen.output = PixelSize{kStillWidth, kStillHeight};
    chosen.fixedFps = kStillsFps;
    chosen.windowed = true;
    chosen.noSound = true;
    return chosen;
}

bool MakeStillsFrame() {
    screenEffects.imageTracksEnabled = false;
    for (const content::Scene& scene : content::kScenes) {
        RenderStill(scene.type);
        std::string path = (fs::path(stillsDir) / content::FileName(scene.still)).string();
        std::string error;
        if (!WriteJpegFile(path, kStillWidth, kStillHeight, ReadPicture(kStillWidth, kStillHeight).data(), kStillQuality, &error))
            FatalError("Stills: %s\n", error.c_str());
    }
    screenEffects.imageTracksEnabled = true;
    std::fprintf(stderr, "stills: %s to %s in %s\n", content::FileName(content::kScenes[0].still).c_str(),
                 content::FileName(content::kScenes[kStillCount - 1].still).c_str(), stillsDir.c_str());
    return true;
}

}  // namespace driftmark
