// makedata: builds the show's whole data archive from source.
//
//   makedata --out DIR            writes DIR/data (the tree) and DIR/driftmark.dat
//            --screenshots DIR    takes sceneNN.jpg stills rendered by the demo from DIR
//            --previews DIR       also writes contact sheets (PNG) of every asset
//            --quick-music        a silent one-second track instead of the score
//            --artifacts DIR      where a failed flight check leaves its views
//                                 (default DIR/artifacts of --out)
//   makedata --icons DIR          writes the program's icons, DIR/<N>x<N>/driftmark.png
//   makedata --list-stills        prints the scene stills' paths in the data tree
//                                 ("screenshot/scene01.jpg"), one a line, for the build
//   makedata --show lanternfall --out DIR [--quick-music]
//                                 writes the second show's tree, DIR/lanternfall/data,
//                                 and its archive DIR/lanternfall.dat
#include "shows/driftmark/data_manifest.h"
#include "pack/build.h"
#include "pack/icons.h"
#include "lanternfall/build.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace driftmark;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: makedata --out DIR [--screenshots DIR] [--previews DIR] [--artifacts DIR] [--quick-music]\n"
                 "       makedata --show lanternfall --out DIR [--quick-music]\n"
                 "       makedata --icons DIR\n"
                 "       makedata --list-stills\n");
    return 2;
}

int ListStills() {
    for (const content::Scene& scene : content::kScenes)
        std::printf("%s\n", content::TreePath(scene.still).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list-stills") == 0) return ListStills();
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) return pack::WriteIcons(argv[2]) ? 0 : 1;
    pack::BuildOptions options;
    std::string previews;
    std::string show = "driftmark";
    bool haveOut = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            options.outDir = argv[++i];
            haveOut = true;
        } else if (arg == "--screenshots" && hasValue) {
            options.screenshotsDir = argv[++i];
        } else if (arg == "--previews" && hasValue) {
            previews = argv[++i];
        } else if (arg == "--artifacts" && hasValue) {
            options.artifactsDir = argv[++i];
        } else if (arg == "--show" && hasValue) {
            show = argv[++i];
        } else if (arg == "--quick-music") {
            options.music = false;
        } else {
            return Usage();
        }
    }
    if (!haveOut) return Usage();
    if (show == "lanternfall") {
        if (!options.screenshotsDir.empty() || !previews.empty() || !options.artifactsDir.empty()) return Usage();
        return lanternfall::BuildContent({options.outDir, options.music}) ? 0 : 1;
    }
    if (show != "driftmark") return Usage();
    if (!pack::BuildContent(options)) return 1;
    if (!previews.empty() && !pack::WritePreviews(previews)) {
        std::fprintf(stderr, "makedata: cannot write previews to %s\n", previews.c_str());
        return 1;
    }
    return 0;
}
