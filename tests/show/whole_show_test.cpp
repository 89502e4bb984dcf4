// The whole show on the real data archive: started headless and unattended with the
// fixed-step clock, it plays every scene to the end row, exits 0, leaves the full log,
// and every scene puts a picture of its own on the screen; a slow frame rate keeps the
// island flight's picture. What is expected of the run (its rows, kinds, models,
// pictures, camera paths) is read from the show's own table and from the script its
// archive holds, so the test holds for whichever show the program plays first.
#include "content/data_tree.h"
#include "show/capture_fixture.h"
#include "shows/carried_shows.h"
#include "support/test_support.h"
#include "timeline/sequencer.h"
#include "timeline/show.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

constexpr int kFps = 5;

// A scene row of the script: where it ends (s) and the kind it plays.
struct SceneRowEnd {
    double end;
    int type;
};

// The scene rows, in the order they play, read by the program's own reader from the
// script as the run unpacked it, against the kinds of the show in use.
std::vector<SceneRowEnd> SceneEnds() {
    FILE* script = std::fopen(content::kScriptFile, "r");
    if (!script) return {};
    sequencer = SequencerState();
    const bool read = ReadSequence(script);
    std::fclose(script);
    std::vector<SceneRowEnd> ends;
    for (int row = 0; read && row < kSequenceRows && sequencer.rows[row].type != 0; ++row)
        if (SceneKindOf(sequencer.rows[row].type))
            ends.push_back({sequencer.rows[row].time / 1000.0, sequencer.rows[row].type});
    return ends;
}

// The show the program plays unless told otherwise, in use while a test reads its
// table; the default show back afterwards.
struct FirstShow {
    const Show& show = *CarriedShows()[0];
    const Show& before = CurrentShow();
    FirstShow() { UseShow(show); }
    ~FirstShow() { UseShow(before); }
};

// Share of pixels with a channel above a dim grey: a dark scene on black still has its
// lit parts, an empty frame has none.
double LitShare(const RgbImage& image) {
    size_t lit = 0, pixels = image.rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &image.rgb[3 * i];
        if (p[0] > 48 || p[1] > 48 || p[2] > 48) ++lit;
    }
    return pixels ? static_cast<double>(lit) / pixels : 0;
}

double MeanDifference(const RgbImage& a, const RgbImage& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / a.rgb.size();
}

// Share of pixels below luma 20 between the frame overlay's full-width rails (at 6 %
// and 92.5 % of the height from the top).
double DarkShareBetweenRails(const RgbImage& image) {
    const int first = static_cast<int>(std::ceil(0.06 * image.height)) + 1;
    const int last = static_cast<int>(std::floor(0.925 * image.height)) - 1;
    size_t dark = 0, counted = 0;
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < image.width; ++x, ++counted) {
            const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            if (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 20) ++dark;
        }
    return counted ? static_cast<double>(dark) / counted : 0;
}

size_t CountOccurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(WholeShow, PlaysEverySceneToTheEndRow) {
    const FirstShow first;
    const Show& show = first.show;
    const ShowResources& resources = CurrentResources();
    const std::string archive = std::string(DRIFTMARK_BUILD_DIR) + "/" + show.archive;
    if (!fs::exists(archive)) GTEST_SKIP() << "no data archive at " << archive;
    ScopedWorkDir dir;
    fs::copy_file(archive, show.archive);

    ProgramRun run = RunDriftmark("--show " + std::string(show.name) + " --autostart --no-sound --fixed-fps " +
                                  std::to_string(kFps) + " --capture frames");
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string log = ReadFile("demo.log");
    EXPECT_EQ(log.rfind("---- started ----\nDisplay resolution: 800x600 32bits\n", 0), 0u);
    EXPECT_NE(log.find("---- supported OpenGL extensions ----\n"), std::string::npos);
    EXPECT_NE(log.find("---- end of list ----\n"), std::string::npos);
    ASSERT_TRUE(show.dataFiles);
    EXPECT_GE(CountOccurrences(log, "Unpacked: "), show.dataFiles().size());
    EXPECT_EQ(CountOccurrences(log, "VKModel3DS: "), resources.models.size());
    for (const ModelFile& model : resources.models)
        EXPECT_NE(log.find(std::string("VKModel3DS: ") + model.path + "\n"), std::string::npos) << model.path;
    // Six faces for each sky box of its own (boxes on the same pictures share them).
    std::set<std::string> skyBases;
    for (const SkyboxFile& sky : resources.skyboxes) skyBases.insert(sky.base);
    EXPECT_GE(CountOccurrences(log, "VKTexture->LoadSkyboxTex: "), 6 * skyBases.size());
    const char* const loaders[] = {"LoadJPG", "LoadEnvMapJPG"};
    for (const TextureFile& texture : resources.textures)
        if (texture.loader != TextureLoader::ByExtension)
            EXPECT_NE(log.find(std::string("VKTexture->") + loaders[static_cast<int>(texture.loader)] + ": " +
                               texture.path + "\n"),
                      std::string::npos)
                << texture.path;
    // Every camera path is read with its keys; a flight has well over twenty.
    EXPECT_GT(CountOccurrences(log, "Added keyframe "), resources.cameraPaths.size() * 20u);
    EXPECT_NE(log.find("FMOD: Using "), std::string::npos);
    EXPECT_EQ(log.find("user abort"), std::string::npos);
    const std::string ending = "---- ended ----\n";
    ASSERT_GE(log.size(), ending.size());
    EXPECT_EQ(log.substr(log.size() - ending.size()), ending);

    // Every kind of the show's table is played by a row of its script, and the last
    // scene row is where the show ends.
    const std::vector<SceneRowEnd> sceneEnds = SceneEnds();
    ASSERT_FALSE(sceneEnds.empty()) << "no scene row in " << content::kScriptFile;
    for (int type = 1; type <= show.scenes.count; ++type)
        EXPECT_TRUE(std::any_of(sceneEnds.begin(), sceneEnds.end(), [&](const SceneRowEnd& row) { return row.type == type; }))
            << "no row plays scene kind " << type << " (" << show.scenes[type - 1]->name << ")";
    EXPECT_DOUBLE_EQ(sceneEnds.back().end, ShowEndMs() / 1000.0);
    EXPECT_FALSE(fs::exists("frames/" + FrameName(static_cast<int>(std::ceil(sceneEnds.back().end * kFps)) + 1)))
        << "frames past the script's end";

    // One frame from the middle of each scene: lit, and unlike its neighbours.
    std::vector<RgbImage> middles(sceneEnds.size());
    double start = 0;
    for (size_t scene = 0; scene < sceneEnds.size(); ++scene) {
        const int frame = static_cast<int>((start + sceneEnds[scene].end) / 2 * kFps);
        ASSERT_TRUE(ReadPng("frames/" + FrameName(frame), &middles[scene])) << frame;
        EXPECT_GT(LitShare(middles[scene]), 0.05) << "scene " << scene + 1 << " is black";
        if (scene > 0) {
            EXPECT_GT(MeanDifference(middles[scene], middles[scene - 1]), 6.0)
                << "scene " << scene + 1 << " looks like scene " << scene;
        }
        start = sceneEnds[scene].end;
    }
}

// The camera steps at most one key a frame. At 2 frames a second it must still keep to
// the island flight: from 42 s to the cut at 51 s scene 2 shows no more near-black
// between the rails than in its own earlier frames (30 to 40 s). With a key every
// 250 ms it fell behind there and ran out of its sky box: 46 to 64 % black from 42 s.
TEST(WholeShow, IslandFlightKeepsToItsSkyAtTwoFramesASecond) {
    const std::string archive = std::string(DRIFTMARK_BUILD_DIR) + "/driftmark.dat";
    if (!fs::exists(archive)) GTEST_SKIP() << "no data archive at " << archive;
    ScopedWorkDir dir;
    fs::copy_file(archive, "driftmark.dat");
    constexpr int fps = 2;
    ProgramRun run = RunDriftmark("--autostart --no-sound --fixed-fps 2 --from 30 --to 51 --capture frames");
    ASSERT_EQ(run.status, 0) << run.err;

    double earlier = 0;
    for (int frame = 30 * fps; frame <= 40 * fps; ++frame) {
        RgbImage image;
        ASSERT_TRUE(ReadPng("frames/" + FrameName(frame), &image)) << frame;
        earlier = std::max(earlier, DarkShareBetweenRails(image));
    }
    for (int frame = 42 * fps; frame < 51 * fps; ++frame) {
        RgbImage image;
        ASSERT_TRUE(ReadPng("frames/" + FrameName(frame), &image)) << frame;
        EXPECT_LE(DarkShareBetweenRails(image), earlier + 0.05) << "at " << frame / double(fps) << " s";
    }
}
