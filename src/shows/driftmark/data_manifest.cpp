// The list of every file of driftmark's data tree.
#include "shows/driftmark/data_manifest.h"

#include <algorithm>
#include <cstring>

namespace driftmark {

namespace content {

// Collects the paths named in the show's tables into one list without repeats, starting with the
// script and the fonts. Optional entries may be null and are skipped, and a file used by several
// scenes appears once, at its first place.
std::vector<std::string> DataFiles() {
    std::vector<std::string> files = {kScriptFile, kTerminalFontFile, kArialFontFile, kTextFontFile};
    auto add = [&files](const char* path) {
        // The search compares text, not pointers, and the list keeps its own copy, so a temporary
        // face name can be passed.
        if (path && std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    };
    for (const char* model : kModels) add(model);
    for (const Picture& picture : {kTitlePicture, kFramePicture, kSparePicture}) {
        add(picture.face);
        add(picture.mask);
    }
    for (const char* texture : kTextures) add(texture);
    for (const Sky& sky : kSkies)
        for (const std::string& face : SkyFaceFiles(sky.base)) add(face.c_str());
    for (const Scene& scene : kScenes) {
        add(scene.cameraPath);
        add(scene.still);
    }
    add(kMusicFile);
    return files;
}

}  // namespace content

}  // namespace driftmark
