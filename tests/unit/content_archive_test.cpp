// The content builder's archive: built twice it is byte-identical, and unpacked with
// the program's own extraction it holds every file of the data manifest, every texture
// the models name, and nothing else. The loader's tables and the builder's catalogue
// both take their files from the manifest.
#include "shows/driftmark/data_manifest.h"
#include "graphics/decoders/model3ds_parse.h"
#include "loading/archive.h"
#include "models/catalog.h"
#include "pack/build.h"
#include "paths/paths.h"
#include "timeline/show.h"
#include "skies/sky.h"
#include "support/test_support.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

// Each test runs in its own process (ctest runs them side by side), so each process
// builds under its own directory.
std::string BuildRoot() {
    return std::string(DRIFTMARK_BUILD_DIR) + "/content_test/" + std::to_string(getpid());
}
std::string BuildDir(const char* name) { return BuildRoot() + "/" + name; }

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ContentArchive : public ::testing::Test {
protected:
    // One quick build (silent one-second track) shared by the tests of this suite.
    static void SetUpTestSuite() {
        pack::BuildOptions options;
        options.outDir = BuildDir("a");
        options.music = false;
        built_ = pack::BuildContent(options);
    }
    static void TearDownTestSuite() {
        std::error_code error;
        fs::remove_all(BuildRoot(), error);
    }
    static bool built_;
};
bool ContentArchive::built_ = false;

// Every path the loader's tables name, as the program spells them.
std::set<std::string> RegistryFiles() {
    std::set<std::string> files = {content::kMusicFile};
    for (const ModelFile& m : CurrentResources().models) files.insert(m.path);
    for (const ImageFile& i : CurrentResources().images) {
        files.insert(i.face);
        if (i.mask) files.insert(i.mask);
    }
    for (const TextureFile& t : CurrentResources().textures) files.insert(t.path);
    for (const SkyboxFile& s : CurrentResources().skyboxes)
        for (const std::string& face : content::SkyFaceFiles(s.base)) files.insert(face);
    for (const CameraPathFile& c : CurrentResources().cameraPaths) files.insert(c.file);
    return files;
}

// The regular files below ./data, as the program spells them.
std::set<std::string> TreeFiles() {
    std::set<std::string> files;
    for (const auto& item : fs::recursive_directory_iterator("data"))
        if (item.is_regular_file()) files.insert("./" + item.path().generic_string());
    return files;
}

}  // namespace

TEST(ContentManifest, LoaderTablesAndBuilderCatalogueNameTheSameFiles) {
    // Every table entry is filled: a manifest entry without its object would be a null.
    for (const ModelFile& m : CurrentResources().models) ASSERT_TRUE(m.model && m.path) << "a model entry is empty";
    for (const ImageFile& i : CurrentResources().images) ASSERT_TRUE(i.image && i.face) << "a picture entry is empty";
    for (const TextureFile& t : CurrentResources().textures) ASSERT_TRUE(t.texture && t.path) << "a texture entry is empty";
    for (const SkyboxFile& s : CurrentResources().skyboxes) ASSERT_TRUE(s.skybox && s.base) << "a sky box entry is empty";
    for (const CameraPathFile& c : CurrentResources().cameraPaths) ASSERT_TRUE(c.path && c.file) << "a camera path entry is empty";

    // Models and camera paths: the same files in the same (loading) order.
    ASSERT_EQ(models::ModelCatalog().size(), size_t(content::kModelCount));
    for (int i = 0; i < content::kModelCount; ++i)
        EXPECT_EQ(CurrentResources().models[i].path, "./data/" + models::ModelCatalog()[i].path);
    ASSERT_EQ(paths::FlightPlans().size(), size_t(content::kCameraPathCount));
    for (int i = 0; i < content::kCameraPathCount; ++i)
        EXPECT_EQ(CurrentResources().cameraPaths[i].file, "./data/" + paths::FlightPlans()[i].file);

    // Sky boxes: every box the builder paints is loaded at the size it was painted for.
    for (const content::Sky& sky : content::kSkies) {
        const std::vector<SkyboxFile>& boxes = CurrentResources().skyboxes;
        const auto loaded = std::find_if(boxes.begin(), boxes.end(),
                                         [&](const SkyboxFile& s) { return std::string(s.base) == sky.base; });
        ASSERT_NE(loaded, boxes.end()) << sky.base;
        EXPECT_EQ(loaded->width, sky.width);
        EXPECT_EQ(loaded->height, sky.height);
        EXPECT_EQ(loaded->depth, sky.depth);
    }

    // The manifest lists exactly the files the tables name, plus the script and the
    // fonts, which their readers open.
    const std::vector<std::string> listed = content::DataFiles();
    const std::set<std::string> manifest(listed.begin(), listed.end());
    EXPECT_EQ(manifest.size(), listed.size()) << "each file listed once";
    std::set<std::string> expected = RegistryFiles();
    expected.insert({content::kScriptFile, content::kTerminalFontFile, content::kArialFontFile,
                     content::kTextFontFile});
    EXPECT_EQ(manifest, expected);
}

TEST_F(ContentArchive, UnpacksEveryManifestFileAndModelTextureAndNothingElse) {
    ASSERT_TRUE(built_);
    ScopedWorkDir work;
    fs::copy_file(BuildDir("a") + "/driftmark.dat", "driftmark.dat");
    ExtractArchive();
    std::set<std::string> unexplained = TreeFiles();
    for (const std::string& file : content::DataFiles()) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_GT(fs::exists(file) ? fs::file_size(file) : 0, 0u) << file;
        unexplained.erase(file);
    }
    // The models' texture maps lie beside them, named in lower case (the loader folds case).
    for (const ModelFile& m : CurrentResources().models) {
        const std::string bytes = Slurp(m.path);
        ParsedModel3DS model;
        std::string error;
        ASSERT_TRUE(ParseModel3DS({bytes.begin(), bytes.end()}, model, error)) << m.path << ": " << error;
        for (const ModelMaterialSource& material : model.materials) {
            if (material.mapName.empty()) continue;
            EXPECT_TRUE(fs::is_regular_file(ModelDirectory(m.path) + material.mapName)) << material.mapName;
            unexplained.erase(ModelDirectory(m.path) + material.mapName);
            for (char c : material.mapName) EXPECT_FALSE(c >= 'A' && c <= 'Z') << material.mapName;
        }
    }
    EXPECT_EQ(Slurp("data/script/sequencer.ini"), pack::kSequencerScript);
    for (const std::string& file : unexplained) ADD_FAILURE() << "not in the manifest: " << file;
}

TEST_F(ContentArchive, SecondBuildGivesTheSameBytes) {
    ASSERT_TRUE(built_);
    pack::BuildOptions options;
    options.outDir = BuildDir("b");
    options.music = false;
    ASSERT_TRUE(pack::BuildContent(options));
    const std::string first = Slurp(BuildDir("a") + "/driftmark.dat");
    EXPECT_GT(first.size(), 1000000u);
    EXPECT_TRUE(first == Slurp(BuildDir("b") + "/driftmark.dat"));
}

TEST_F(ContentArchive, RenderedStillsReplaceThePlaceholders) {
    ASSERT_TRUE(built_);
    const std::string stills = BuildDir("stills");
    MakeDirs(stills);
    WriteFile(stills + "/scene03.jpg", "rendered still");
    pack::BuildOptions options;
    options.outDir = BuildDir("c");
    options.music = false;
    options.screenshotsDir = stills;
    ASSERT_TRUE(pack::BuildContent(options));
    EXPECT_EQ(Slurp(BuildDir("c") + "/data/screenshot/scene03.jpg"), "rendered still");
    EXPECT_EQ(Slurp(BuildDir("c") + "/data/screenshot/scene04.jpg"),
              Slurp(BuildDir("a") + "/data/screenshot/scene04.jpg"));
}
