// Path spellings of the data tree: below-the-data-folder names, file names, sky faces.
#include "content/data_tree.h"

#include <cstring>

namespace driftmark {

namespace content {

std::string TreePath(const char* path) {
    const size_t root = std::strlen(kDataDir);
    return std::strncmp(path, kDataDir, root) == 0 ? std::string(path + root) : std::string(path);
}

std::string FileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::vector<std::string> SkyFaceFiles(const char* base) {
    std::vector<std::string> files;
    for (const char* suffix : kSkyFaceSuffixes) files.push_back(std::string(base) + suffix + ".bmp");
    return files;
}

}  // namespace content

}  // namespace driftmark
