// The content builder's archive: built twice it is byte-identical, and unpacked with
// the program's own extraction it holds every file the loader's tables name (and every
// texture the models name).
#include "graphics/model3ds.h"
#include "graphics/model3ds_parse.h"
#include "loading/archive.h"
#include "pack/build.h"
#include "resources/resources.h"
#include "skies/sky.h"
#include "support/test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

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

// Every path the loading stages and the sequencer read, as the program spells them.
std::vector<std::string> NamedFiles() {
    std::vector<std::string> files = {"./data/script/sequencer.ini", "./data/font/terminal.glf",
                                      "./data/font/arial.glf", "./data/font/expoo.bf", kMusicFile};
    for (const ModelFile& m : modelFiles) files.push_back(m.path);
    for (const ImageFile& i : imageFiles) {
        files.push_back(i.face);
        if (i.mask) files.push_back(i.mask);
    }
    for (const TextureFile& t : textureFiles) files.push_back(t.path);
    for (const SkyboxFile& s : skyboxFiles)
        for (const char* suffix : skies::kFaceSuffixes) files.push_back(std::string(s.base) + suffix + ".bmp");
    for (const CameraPathFile& c : cameraPathFiles) files.push_back(c.file);
    return files;
}

}  // namespace

TEST_F(ContentArchive, UnpacksEveryFileTheLoaderNamesAndEveryModelTexture) {
    ASSERT_TRUE(built_);
    ScopedWorkDir work;
    fs::copy_file(BuildDir("a") + "/driftmark.dat", "driftmark.dat");
    ExtractArchive();
    for (const std::string& file : NamedFiles()) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_GT(fs::exists(file) ? fs::file_size(file) : 0, 0u) << file;
    }
    // The models' texture maps lie beside them, named in lower case (the loader folds case).
    for (const ModelFile& m : modelFiles) {
        const std::string bytes = Slurp(m.path);
        VKModel3DS model;
        std::string error;
        ASSERT_TRUE(ParseModel3DS({bytes.begin(), bytes.end()}, model, error)) << m.path << ": " << error;
        for (const ModelMaterial& material : model.materials) {
            if (material.mapName.empty()) continue;
            EXPECT_TRUE(fs::is_regular_file(ModelDirectory(m.path) + material.mapName)) << material.mapName;
            for (char c : material.mapName) EXPECT_FALSE(c >= 'A' && c <= 'Z') << material.mapName;
        }
    }
    EXPECT_EQ(Slurp("data/script/sequencer.ini"), pack::kSequencerScript);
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
