// Staged loader on a headless GL context: a complete tiny data tree written with the
// format writers (packed into the data archive or left on disk), the six ticks, the
// progress values, the log, and the stops in the second and fifth ticks.
#include "core/settings.h"
#include "core/log.h"
#include "formats/bmp_writer.h"
#include "formats/jpeg_writer.h"
#include "formats/rar_writer.h"
#include "formats/tds_writer.h"
#include "formats/vkc_writer.h"
#include "loading/archive.h"
#include "loading/loader.h"
#include "music/music.h"
#include "core/log.h"
#include "shows/driftmark/data_manifest.h"
#include "timeline/show.h"
#include "support/data_files.h"
#include "support/test_support.h"
#include "timeline/music.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

std::vector<int> shownProgress;
void RecordProgress(int percent) { shownProgress.push_back(percent); }

void WritePicture(const std::string& path) {
    const uint8_t rgb[4 * 4 * 3] = {200, 100, 50};
    ASSERT_TRUE(formats::WriteJPEG(path, 4, 4, rgb, 90)) << path;
}

void WriteModel(const std::string& path) {
    std::string error;
    ASSERT_TRUE(formats::WriteTds(path, OneTriangleModel(), &error)) << path << ": " << error;
}

// Everything the six stages read, under root (whose "data" is the tree's ./data).
void WriteDataTree(const std::string& root) {
    WriteFile(root + "/data/script/sequencer.ini", "1000 0 0 1\n0 0 0 0\n");
    for (const ImageFile& file : CurrentResources().images) {
        WritePicture(Under(root, file.face));
        if (file.mask) WritePicture(Under(root, file.mask));
    }
    for (const TextureFile& file : CurrentResources().textures) WritePicture(Under(root, file.path));
    for (const ModelFile& file : CurrentResources().models) WriteModel(Under(root, file.path));
    const uint8_t face[2 * 2 * 3] = {10, 20, 30};
    for (const SkyboxFile& file : CurrentResources().skyboxes)
        for (const std::string& path : content::SkyFaceFiles(file.base))
            ASSERT_TRUE(formats::WriteBMP(Under(root, path), 2, 2, face));
    Keyframe keys[2];
    keys[1].time = 1000;
    keys[1].position.z = 3.0f;
    for (const CameraPathFile& file : CurrentResources().cameraPaths)
        ASSERT_TRUE(formats::WriteVKC(Under(root, file.file), keys, 2));
    ASSERT_TRUE(music::WriteOggVorbis(Under(root, content::kMusicFile), std::vector<float>(2 * 4410, 0.0f), 44100, 2));
}

// The files of the tables in loading order, as the loaders name them in the log.
std::vector<std::string> FilesInLoadingOrder() {
    std::vector<std::string> files;
    for (const ImageFile& file : CurrentResources().images) {
        files.push_back(file.face);
        if (file.mask) files.push_back(file.mask);
    }
    for (const TextureFile& file : CurrentResources().textures) files.push_back(file.path);
    for (const ModelFile& file : CurrentResources().models) files.push_back(file.path);
    for (const SkyboxFile& file : CurrentResources().skyboxes)
        for (const std::string& face : content::SkyFaceFiles(file.base)) files.push_back(face);
    return files;
}

// The show's sky boxes by loading order: mountains, dusk, arctic night, dusk again.
Skybox& Sky(int n) { return *CurrentResources().skyboxes.at(n).skybox; }

class LoaderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // sound output without a sound card
        SetFatalHandler(ThrowFatal);
        SetProgressDisplay(RecordProgress);
        shownProgress.clear();
        loaderState = LoaderState();
        Settings settings;
        settings.noSound = true;
        FreezeSettings(settings);
    }
    void TearDown() override {
        ReleaseResources();
        SetProgressDisplay(nullptr);
        SetFatalHandler(nullptr);
        FreezeSettings(Settings{});
    }

    // Runs ticks until one returns true (at most six); the results in order.
    static std::vector<bool> RunTicks(int most = 6) {
        std::vector<bool> results;
        while (static_cast<int>(results.size()) < most) {
            results.push_back(LoadNextStage());
            if (results.back()) break;
        }
        return results;
    }

    ScopedWorkDir scratch_;
};

TEST_F(LoaderTest, SixTicksFromTheArchiveLoadEveryFileInTableOrder) {
    WriteDataTree("stage");
    ASSERT_TRUE(WriteRarArchive(kDataArchive, RarEntriesForTree("stage/data", "data")));
    fs::remove_all("stage");

    // Each tick ends at 5, 25, 50, 75, 100, 100; from the third on, it first sets the
    // bar back to what the finished stages reached.
    std::vector<int> tickEnds;
    for (int tick = 1; tick <= 6; ++tick) {
        EXPECT_EQ(LoadNextStage(), tick == 6) << "tick " << tick;
        tickEnds.push_back(shownProgress.back());
    }
    EXPECT_EQ(tickEnds, (std::vector<int>{5, 25, 50, 75, 100, 100}));
    EXPECT_EQ(shownProgress,
              (std::vector<int>{5, 25, 35, 50, 35, 60, 75, 35, 60, 85, 100, 35, 60, 85, 100}));

    std::string log = ReadFile("demo.log");
    EXPECT_EQ(log.rfind("Unpacked: data/", 0), 0u) << log.substr(0, 200);
    size_t at = log.rfind("Unpacked: ");
    for (const std::string& file : FilesInLoadingOrder()) {
        size_t next = log.find(file, at);
        ASSERT_NE(next, std::string::npos) << file << " not logged after offset " << at;
        at = next + file.size();
    }
    EXPECT_NE(log.find("FMOD: Using nosound\n", at), std::string::npos);

    EXPECT_TRUE(loaderState.texturesLoaded && loaderState.modelsLoaded && loaderState.skyboxesLoaded && loaderState.pbuffersReady);
    const MaskedImage& title = FindImage(content::kTitlePicture.face);
    const MaskedImage& spare = FindImage(content::kSparePicture.face);
    EXPECT_TRUE(title.hasMask && FindImage(content::kFramePicture.face).hasMask && !spare.hasMask);
    // Read and logged above like every file, then let go: nothing draws them.
    EXPECT_EQ(spare.face.id, 0u);
    EXPECT_EQ(FindTexture(content::kFrameFaceTexture).id, 0u);
    EXPECT_NE(title.face.id, 0u);
    EXPECT_NE(Sky(2).mesh, 0u);
    EXPECT_EQ(Sky(3).back.id, Sky(1).back.id);  // same faces, stored once
    EXPECT_NE(Sky(3).mesh, Sky(1).mesh);
    const CameraPath& lastPath = FindCameraPath(content::SceneFiles<11>().cameraPath);
    EXPECT_EQ(lastPath.count, 2);
    EXPECT_FLOAT_EQ(lastPath.keys[1].position.z, 3.0f);
    EXPECT_TRUE(musicState.soundStarted);

    ReleaseResources();
    EXPECT_EQ(Sky(0).mesh, 0u);
    EXPECT_EQ(Sky(3).mesh, 0u);
    EXPECT_EQ(FindImage(content::SceneFiles<11>().still).face.id, 0u);
    EXPECT_NE(title.face.id, 0u);  // not released before the process ends
    EXPECT_FALSE(musicState.soundStarted);
}

TEST_F(LoaderTest, NoSoundOnlyChangesTheOutputType) {
    WriteDataTree(".");
    std::string logs[2];
    for (bool noSound : {true, false}) {
        SCOPED_TRACE(noSound ? "no sound" : "sound");
        DeleteLog();
        loaderState = LoaderState();
        Settings settings;
        settings.noSound = noSound;
        FreezeSettings(settings);
        EXPECT_EQ(RunTicks().size(), 6u);
        logs[noSound] = ReadFile("demo.log");
        ReleaseResources();
    }
    // The tree on disk is used as it is: nothing is unpacked without an archive.
    EXPECT_EQ(logs[1].find("Unpacked"), std::string::npos);
    std::string withSound = logs[0];
    size_t line = withSound.find("FMOD: Using ");
    ASSERT_NE(line, std::string::npos);
    size_t end = withSound.find('\n', line);
    EXPECT_NE(withSound.substr(line, end - line), "FMOD: Using nosound");
    withSound.replace(line, end - line, "FMOD: Using nosound");
    EXPECT_EQ(withSound, logs[1]);
}

TEST_F(LoaderTest, MissingMask2StopsTheSecondTickThroughTheImageLoader) {
    WriteDataTree(".");
    fs::remove("data/screenshot/mask2.jpg");
    EXPECT_FALSE(LoadNextStage());
    try {
        LoadNextStage();
        FAIL() << "the second tick went through";
    } catch (const FatalCalled& fatal) {
        EXPECT_STREQ(fatal.what(), "cant open ./data/screenshot/mask2.jpg!");
    }
    std::string log = ReadFile("demo.log");
    const std::string last = "cant open ./data/screenshot/mask2.jpg!";
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
    EXPECT_NE(log.find("./data/screenshot/mask.jpg"), std::string::npos);
    EXPECT_EQ(shownProgress, std::vector<int>{5});
    EXPECT_FALSE(loaderState.texturesLoaded);
}

TEST_F(LoaderTest, DriverWithoutPBuffersStopsInTheFifthTick) {
    WriteDataTree(".");
    EXPECT_EQ(RunTicks(4), (std::vector<bool>{false, false, false, false}));
    // A thread has no current context, so its binding offers no p-buffers at all.
    std::string fatal;
    std::thread([&] {
        try {
            LoadNextStage();
        } catch (const FatalCalled& error) {
            fatal = error.what();
        }
    }).join();
    EXPECT_EQ(fatal, "Cant initialize PBuffers!");
    EXPECT_EQ(shownProgress, (std::vector<int>{5, 25, 35, 50, 35, 60, 75, 35, 60, 85}));
    std::string log = ReadFile("demo.log");
    EXPECT_EQ(log.substr(log.size() - fatal.size()), fatal);
    EXPECT_FALSE(loaderState.pbuffersReady);
}

TEST_F(LoaderTest, HiddenBarGrowsWithPercentAndStopsAtTheFullWidth) {
    // At z = -2 the view is 5.33 units wide: x = -2.5 .. 2.5 is pixel 25 .. 775, and
    // the bar's 0 .. 0.2 in y is rows 300 .. 330.
    SetProgress(50.9f);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
    EXPECT_TRUE(PixelNear(Pixel(40, 315), 255, 255, 255));
    EXPECT_TRUE(PixelNear(Pixel(390, 315), 255, 255, 255));
    EXPECT_TRUE(PixelNear(Pixel(420, 315), 0, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(40, 340), 0, 0, 0));
    EXPECT_TRUE(PixelNear(Pixel(10, 315), 0, 0, 0));

    SetProgress(250);
    glDisable(GL_TEXTURE_2D);
    EXPECT_TRUE(PixelNear(Pixel(765, 315), 255, 255, 255));
    EXPECT_TRUE(PixelNear(Pixel(790, 315), 0, 0, 0));
    EXPECT_EQ(shownProgress, (std::vector<int>{50, 250}));
}

}  // namespace
