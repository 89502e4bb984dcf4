// Paths derived from the data manifest: below-the-data-folder spelling, sky face
// files, and the list of every file.
#include "content/data_manifest.h"

#include <algorithm>
#include <cstring>

namespace driftmark {

namespace content {

// Spells the data tree's paths and flattens the manifest's tables into one list of distinct files.
// DataFiles drives the rest: it walks the tables in a fixed order and has SkyFaceFiles expand each
// sky into its six faces.
std::string TreePath(const char* path) {
    const size_t root = std::strlen(kDataDir);
    // "./data/font/arial.glf" becomes "font/arial.glf"; the match is on the exact spelling, so
    // "data/font/arial.glf" stays whole.
    return std::strncmp(path, kDataDir, root) == 0 ? std::string(path + root) : std::string(path);
}

std::string FileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    // A path that ends in a slash gives an empty name.
    return slash ? slash + 1 : path;
}

std::vector<std::string> SkyFaceFiles(const char* base) {
    std::vector<std::string> files;
    for (const char* suffix : kSkyFaceSuffixes) files.push_back(std::string(base) + suffix + ".bmp");
    return files;
}

std::vector<std::string> DataFiles() {
    std::vector<std::string> files = {kScriptFile, kTerminalFontFile, kArialFontFile, kTextFontFile};
    auto add = [&files](const char* path) {
        // Skips null entries and paths already listed, compared by content, so a file shared by
        // several tables keeps its first place.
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
