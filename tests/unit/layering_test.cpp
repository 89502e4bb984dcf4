// The folders under src/ form layers that run one way: a file may include its own
// folder and the folders below it, never one above. The order here is the one the
// README draws; a new folder must be given its place in it before it can be included.
// Above the engine sit the shows: each folder under shows/ is one show, which may use
// the whole engine but no other show; the entry point (shows/ itself) chooses among
// them. No engine folder includes a show.
#include "shows/carried_shows.h"
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// From the bottom up. content/ (the data tree's layout, no GL) may be used by anyone.
// A sub-folder named here is a layer of its own: the audio engine and the dialog
// toolkit sit above the OS layer, the GL-free decoders and the render layer (the one
// place that calls the GL) below the engine's graphics.
// "shows/*" stands for every show's folder: they share one place and see each other
// as strangers.
const std::vector<std::string> kLayers = {
    "content",  "platform",  "platform/audio", "platform/dialog", "core",
    "graphics/decoders",     "graphics/render", "graphics",       "animation",       "timeline",
    "loading",  "capture",   "shell",          "shows/*",         "shows",
};

bool IsShowFolder(const std::string& folder) {
    return folder.rfind("shows/", 0) == 0 && folder.size() > 6;
}

int LayerOf(const std::string& folder) {
    auto it = std::find(kLayers.begin(), kLayers.end(), IsShowFolder(folder) ? "shows/*" : folder);
    return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// The layer a path under src/ belongs to: its first folder, or its first two where
// those name a layer of their own (a show's folder always does).
std::string LayerFolder(const std::string& path) {
    const size_t first = path.find('/');
    if (first == std::string::npos) return "";
    const size_t second = path.find('/', first + 1);
    if (second != std::string::npos && LayerOf(path.substr(0, second)) >= 0) return path.substr(0, second);
    return path.substr(0, first);
}

// An include from one layer into another is allowed when it reaches down, or stays in
// its own layer; one show never reaches into another.
bool Allowed(const std::string& from, const std::string& to) {
    const int fromLayer = LayerOf(from);
    const int toLayer = LayerOf(to);
    if (fromLayer < 0 || toLayer < 0 || toLayer > fromLayer) return false;
    return !(IsShowFolder(from) && IsShowFolder(to) && from != to);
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
            if (!Allowed(folder, targetFolder))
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

// The shows of a source tree: every folder under src/shows/, by name.
std::vector<std::string> ShowFolders(const fs::path& source) {
    std::vector<std::string> shows;
    for (const auto& entry : fs::directory_iterator(source / "src" / "shows"))
        if (entry.is_directory()) shows.push_back(entry.path().filename().string());
    std::sort(shows.begin(), shows.end());
    return shows;
}

// Includes under `root` (recursively) of another show's folder, as "file: include"
// with the file's path from `base`:
// its program side ("shows/OTHER/...") or its builder side ("OTHER/...", as the
// builder's files name one another).
std::vector<std::string> OtherShowsIncluded(const fs::path& base, const fs::path& root, const std::string& show,
                                            const std::vector<std::string>& shows) {
    static const std::regex include(R"re(^\s*#\s*include\s*"(shows/)?([^/"]+)/[^"]*")re");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include) || match[2] == show) continue;
            if (std::find(shows.begin(), shows.end(), match[2].str()) != shows.end())
                found.push_back(fs::relative(entry.path(), base).generic_string() + ":" +
                                std::to_string(number) + ": " + line);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Every show's folders, src/shows/NAME and its part of the content builder
// (tools/makedata/NAME/, where it has one), checked for includes of another show.
std::vector<std::string> ShowFolderViolations(const fs::path& source) {
    const std::vector<std::string> shows = ShowFolders(source);
    std::vector<std::string> found;
    for (const std::string& show : shows)
        for (const fs::path& folder : {source / "src" / "shows" / show, source / "tools" / "makedata" / show})
            if (fs::is_directory(folder))
                for (const std::string& line : OtherShowsIncluded(source, folder, show, shows)) found.push_back(line);
    return found;
}

// The tree as it is: each show the program carries is one folder of src/shows/ under
// its own name, every such folder is a show it carries, and no show's folders reach
// into another's.
TEST(Layering, EachShowIsOneFolderThatIncludesNoOtherShow) {
    const fs::path source(DRIFTMARK_SOURCE_DIR);
    std::vector<std::string> carried;
    for (const driftmark::Show* show : driftmark::CarriedShows()) carried.push_back(show->name);
    std::sort(carried.begin(), carried.end());
    EXPECT_EQ(ShowFolders(source), carried);
    EXPECT_TRUE(ShowFolderViolations(source).empty()) << Joined(ShowFolderViolations(source));
}

// A builder that includes another show is found as surely as a show's scenes that do;
// an engine or builder folder named like no show is none of this check's business.
TEST(Layering, ShowFolderCheckFindsEitherSideOfAShowReachingIntoAnother) {
    ScopedWorkDir dir;
    WriteFile("src/shows/first/scene.cpp", "#include \"shows/first/scene.h\"\n#include \"timeline/show.h\"\n"
                                           "#include \"shows/second/texts.h\"\n");
    WriteFile("src/shows/second/show.cpp", "#include \"shows/second/show.h\"\n");
    WriteFile("tools/makedata/second/build.cpp", "#include \"second/build.h\"\n#include \"pack/tree_writer.h\"\n"
                                                 "#include \"first/build.h\"\n#include \"shows/first/data_manifest.h\"\n");
    WriteFile("tools/makedata/first/build.cpp", "#include \"first/build.h\"\n#include \"shows/first/texts.h\"\n");
    EXPECT_EQ(ShowFolderViolations("."), (std::vector<std::string>{
                                             "src/shows/first/scene.cpp:3: #include \"shows/second/texts.h\"",
                                             "tools/makedata/second/build.cpp:3: #include \"first/build.h\"",
                                             "tools/makedata/second/build.cpp:4: #include \"shows/first/data_manifest.h\"",
                                         }));
}

// Files under root that include a GL header ("<GL/...>", "<GLES3/...>" and the like),
// leaving out the render layer, whose back ends are the one place that calls the GL,
// and the platform layer, whose context code makes the context and finds entry points.
std::vector<std::string> FilesIncludingGL(const fs::path& root) {
    static const std::regex include(R"re(^\s*#\s*include\s*<(GL|GLES[0-9]*)/)re");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (relative.rfind("graphics/render/", 0) == 0 || relative.rfind("platform/", 0) == 0) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (std::regex_search(line, include)) {
                found.push_back(relative);
                break;
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Everything else draws through the render layer: a GL header anywhere outside it and
// the platform's context code is a file that went round it.
TEST(Layering, OnlyTheRenderLayerAndTheContextCodeIncludeGL) {
    const std::vector<std::string> found = FilesIncludingGL(fs::path(DRIFTMARK_SOURCE_DIR) / "src");
    EXPECT_TRUE(found.empty()) << "files that include a GL header but should draw through graphics/render:\n"
                               << Joined(found);
}

TEST(Layering, GLListerSkipsTheRenderLayerTheContextCodeAndComments) {
    ScopedWorkDir dir;
    WriteFile("src/graphics/render/gl1/state.cpp", "#include <GL/gl.h>\n");
    WriteFile("src/platform/window.cpp", "#include <GL/gl.h>\n");
    WriteFile("src/graphics/texture.cpp", "// #include <GL/gl.h> was here\n#include \"graphics/render/state.h\"\n");
    WriteFile("src/graphics/glu_user.cpp", "#include <vector>\n  #  include <GL/glu.h>\n");
    WriteFile("src/shows/demo/scene.cpp", "#include <GLES3/gl3.h>\n#include <GL/gl.h>\n");
    WriteFile("src/timeline/sdl_user.cpp", "#include <SDL2/SDL_opengl.h>\n");
    EXPECT_EQ(FilesIncludingGL("src"), (std::vector<std::string>{"graphics/glu_user.cpp", "shows/demo/scene.cpp"}));
}

TEST(Layering, CheckerNamesTheFileAndTheIncludeThatReachUp) {
    ScopedWorkDir dir;
    WriteFile("src/graphics/ok.cpp",
              "#include \"graphics/ok.h\"\n#include \"core/log.h\"\n#include \"local.h\"\n"
              "#include <GL/gl.h>\n");
    WriteFile("src/graphics/bad.cpp", "// #include \"shell/a.h\" is a comment, not an include\n"
                                      "#include \"core/log.h\"\n#include \"shell/main_window.h\"\n");
    WriteFile("src/core/up.h", "#pragma once\n  #  include \"loading/loader.h\"\n");
    WriteFile("src/extra/thing.cpp", "#include \"core/log.h\"\n");
    WriteFile("src/core/odd.cpp", "#include \"nowhere/x.h\"\n");
    WriteFile("src/graphics/decoders/gl_free.cpp", "#include \"core/log.h\"\n#include \"graphics/texture.h\"\n");
    WriteFile("src/platform/audio/engine.cpp", "#include \"platform/system.h\"\n#include \"platform/dialog/dialog.h\"\n");
    // The engine never reaches into a show, nor a show into another; a show may use
    // the whole engine, and the entry point above them may use every show.
    WriteFile("src/timeline/sequencer.cpp", "#include \"timeline/show.h\"\n#include \"shows/demo/scenes.h\"\n");
    WriteFile("src/shell/program.cpp", "#include \"shows/main.h\"\n");
    WriteFile("src/shows/demo/scene.cpp",
              "#include \"shows/demo/scenes.h\"\n#include \"shell/program.h\"\n#include \"timeline/show.h\"\n"
              "#include \"shows/other/texts.h\"\n");
    WriteFile("src/shows/main.cpp", "#include \"shows/demo/show.h\"\n#include \"shows/other/show.h\"\n");

    EXPECT_EQ(LayerViolations("src"), (std::vector<std::string>{
                                          "core/odd.cpp:1: nowhere/x.h",
                                          "core/up.h:2: loading/loader.h",
                                          "extra/thing.cpp:1: core/log.h",
                                          "graphics/bad.cpp:3: shell/main_window.h",
                                          "graphics/decoders/gl_free.cpp:2: graphics/texture.h",
                                          "platform/audio/engine.cpp:2: platform/dialog/dialog.h",
                                          "shell/program.cpp:1: shows/main.h",
                                          "shows/demo/scene.cpp:4: shows/other/texts.h",
                                          "timeline/sequencer.cpp:2: shows/demo/scenes.h",
                                      }));
}

}  // namespace
