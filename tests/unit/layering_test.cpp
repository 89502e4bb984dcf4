// The folders under src/ form layers that run one way: a file may include its own
// folder and the folders below it, never one above. The order here is the one the
// README draws; a new folder must be given its place in it before it can be included.
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// From the bottom up. content/ (texts and data layout, no GL) may be used by anyone.
// A sub-folder named here is a layer of its own: the audio engine and the dialog
// toolkit sit above the OS layer, the GL-free decoders below the GL objects.
const std::vector<std::string> kLayers = {
    "content",  "platform",  "platform/audio", "platform/dialog", "core",
    "graphics/decoders",     "graphics",       "animation",       "resources",
    "scenes",   "timeline",  "loading",        "capture",         "shell",
};

int LayerOf(const std::string& folder) {
    auto it = std::find(kLayers.begin(), kLayers.end(), folder);
    return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// The layer a path under src/ belongs to: its first folder, or its first two where
// those name a layer of their own.
std::string LayerFolder(const std::string& path) {
    const size_t first = path.find('/');
    if (first == std::string::npos) return "";
    const size_t second = path.find('/', first + 1);
    if (second != std::string::npos && LayerOf(path.substr(0, second)) >= 0) return path.substr(0, second);
    return path.substr(0, first);
}

// "file: include" for every quoted include under root that names a folder above the
// including file's, or a folder (or a file's folder) the order does not know.
std::vector<std::string> LayerViolations(const fs::path& root) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), root);
        const std::string folder = LayerFolder(relative.generic_string());
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const std::string target = match[1];
            const std::string targetFolder = target.find('/') == std::string::npos ? folder : LayerFolder(target);
            const int from = LayerOf(folder);
            const int to = LayerOf(targetFolder);
            if (from < 0 || to < 0 || to > from)
                found.push_back(relative.generic_string() + ":" + std::to_string(number) + ": " + target);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

TEST(Layering, NoFileUnderSrcIncludesALayerAboveItsOwn) {
    const fs::path src = fs::path(DRIFTMARK_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    // Every folder under src/ has its place in the order.
    for (const auto& entry : fs::directory_iterator(src)) {
        if (entry.is_directory()) {
            EXPECT_GE(LayerOf(entry.path().filename().string()), 0)
                << "src/" << entry.path().filename().string() << " has no place in the layer order";
        }
    }
    const std::vector<std::string> violations = LayerViolations(src);
    EXPECT_TRUE(violations.empty()) << "includes that reach up a layer or out of the order:\n"
                                    << Joined(violations);
}

TEST(Layering, CheckerNamesTheFileAndTheIncludeThatReachUp) {
    ScopedWorkDir dir;
    WriteFile("src/graphics/ok.cpp",
              "#include \"graphics/ok.h\"\n#include \"core/log.h\"\n#include \"local.h\"\n"
              "#include <GL/gl.h>\n");
    WriteFile("src/graphics/bad.cpp", "// #include \"shell/a.h\" is a comment, not an include\n"
                                      "#include \"core/log.h\"\n#include \"shell/main_window.h\"\n");
    WriteFile("src/core/up.h", "#pragma once\n  #  include \"scenes/scenes.h\"\n");
    WriteFile("src/extra/thing.cpp", "#include \"core/log.h\"\n");
    WriteFile("src/core/odd.cpp", "#include \"nowhere/x.h\"\n");
    WriteFile("src/graphics/decoders/gl_free.cpp", "#include \"core/log.h\"\n#include \"graphics/texture.h\"\n");
    WriteFile("src/platform/audio/engine.cpp", "#include \"platform/system.h\"\n#include \"platform/dialog/dialog.h\"\n");

    EXPECT_EQ(LayerViolations("src"), (std::vector<std::string>{
                                          "core/odd.cpp:1: nowhere/x.h",
                                          "core/up.h:2: scenes/scenes.h",
                                          "extra/thing.cpp:1: core/log.h",
                                          "graphics/bad.cpp:3: shell/main_window.h",
                                          "graphics/decoders/gl_free.cpp:2: graphics/texture.h",
                                          "platform/audio/engine.cpp:2: platform/dialog/dialog.h",
                                      }));
}

}  // namespace
