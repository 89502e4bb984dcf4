// Stills pass: one init-and-render per scene at a fixed clock, read back, JPEG out.
#include "capture/capture_stills.h"

#include "capture/capture_readback.h"
#include "content/data_tree.h"
#include "core/log.h"
#include "platform/image_writer.h"
#include "timeline/frame_painter.h"
#include "timeline/sequencer.h"
#include "timeline/show.h"

#include <cstdio>
#include <filesystem>
#include <string>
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
void RenderStill(int type) {
    const SceneKind* scene = SceneKindOf(type);
    if (!scene) FatalError("Stills: the show has no scene %s\n", std::to_string(type).c_str());
    const float start = SceneStartSeconds(type);
    const SceneRow row = FirstSceneRow(type);
    PaintFrame([scene, start, row] {
        if (CurrentShow().rowChanged) CurrentShow().rowChanged();
        scene->init(row);
        scene->render(SceneTime{start, start});
        return false;
    });
}

void TellShowOfStillsPass(bool running) {
    if (CurrentShow().stillsPass) CurrentShow().stillsPass(running);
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
    const std::vector<StillFile>& stills = CurrentResources().stills;
    TellShowOfStillsPass(true);
    for (const StillFile& still : stills) {
        RenderStill(still.sceneType);
        std::string path = (fs::path(stillsDir) / content::FileName(still.file)).string();
        std::string error;
        if (!WriteJpegFile(path, kStillWidth, kStillHeight, ReadPicture(kStillWidth, kStillHeight).data(), kStillQuality, &error))
            FatalError("Stills: %s\n", error.c_str());
    }
    TellShowOfStillsPass(false);
    if (!stills.empty())
        std::fprintf(stderr, "stills: %s to %s in %s\n", content::FileName(stills.front().file).c_str(),
                     content::FileName(stills.back().file).c_str(), stillsDir.c_str());
    return true;
}

}  // namespace driftmark
