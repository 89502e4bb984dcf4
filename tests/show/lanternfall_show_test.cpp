// The second show on the same program: `--show lanternfall` plays lanternfall from its
// own archive (lanternfall.dat) to the end of its script, headless at a fixed step, with
// every file of its manifest unpacked and none of driftmark's read; each of its rows
// puts a picture of its own on the screen, the close fades to black, and its track is
// a minute of music that swells in the middle and ends in silence. A name the program
// has no show of is refused with the names it has.
#include "lanternfall/build.h"
#include "show/capture_fixture.h"
#include "shows/carried_shows.h"
#include "shows/driftmark/driftmark_show.h"
#include "shows/lanternfall/data_manifest.h"
#include "shows/lanternfall/lanternfall_show.h"
#include "support/test_support.h"
#include "timeline/sequencer.h"
#include "timeline/show.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

constexpr int kFps = 5;

struct Row {
    double start, end;  // seconds
    int type;
};

// The rows as the program's own reader takes them from the builder's script, with the
// lanternfall table in use for the kinds.
std::vector<Row> ScriptRows() {
    UseShow(LanternfallShow());
    FILE* script = fmemopen(const_cast<char*>(::lanternfall::kSequencerScript),
                            std::strlen(::lanternfall::kSequencerScript), "r");
    std::vector<Row> rows;
    if (script) {
        sequencer = SequencerState();
        const bool read = ReadSequence(script);
        std::fclose(script);
        double start = 0;
        for (int row = 0; read && row < kSequenceRows && sequencer.rows[row].type != 0; ++row) {
            if (SceneKindOf(sequencer.rows[row].type))
                rows.push_back({start, sequencer.rows[row].time / 1000.0, sequencer.rows[row].type});
            start = sequencer.rows[row].time / 1000.0;
        }
    }
    sequencer = SequencerState();
    return rows;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

double MeanLuma(const RgbImage& image) {
    double sum = 0;
    const size_t pixels = image.rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i)
        sum += 0.299 * image.rgb[3 * i] + 0.587 * image.rgb[3 * i + 1] + 0.114 * image.rgb[3 * i + 2];
    return pixels ? sum / pixels : 0;
}

// Share of pixels brighter than a dim grey: the lanterns and what they light.
double LitShare(const RgbImage& image) {
    size_t lit = 0;
    const size_t pixels = image.rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i)
        if (image.rgb[3 * i] > 40 || image.rgb[3 * i + 1] > 40 || image.rgb[3 * i + 2] > 40) ++lit;
    return pixels ? double(lit) / pixels : 0;
}

double MeanDifference(const RgbImage& a, const RgbImage& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / a.rgb.size();
}

// RMS level in dBFS of the sample frames [from, to) seconds of a capture's track.
double LevelDb(const WavAudio& audio, double from, double to) {
    const size_t first = size_t(from * audio.rate) * audio.channels;
    const size_t last = std::min(audio.samples.size(), size_t(to * audio.rate) * audio.channels);
    double sum = 0;
    for (size_t i = first; i < last; ++i) sum += double(audio.samples[i]) * audio.samples[i];
    const double rms = last > first ? std::sqrt(sum / double(last - first)) / 32768.0 : 0;
    return rms > 0 ? 20 * std::log10(rms) : -200;
}

class Lanternfall : public ::testing::Test {
protected:
    void SetUp() override {
        archive_ = std::string(DRIFTMARK_BUILD_DIR) + "/" + driftmark::lanternfall::kArchiveName;
        if (!fs::exists(archive_)) GTEST_SKIP() << "no lanternfall archive at " << archive_;
        dir_ = std::make_unique<ScopedWorkDir>();
        fs::copy_file(archive_, driftmark::lanternfall::kArchiveName);
    }
    void TearDown() override { UseShow(DriftmarkShow()); }

    std::string archive_;
    std::unique_ptr<ScopedWorkDir> dir_;
};

TEST_F(Lanternfall, PlaysFromItsOwnArchiveToTheEndOfItsScript) {
    ProgramRun run = RunDriftmark("--show lanternfall --autostart --no-sound --fixed-fps " + std::to_string(kFps) +
                                  " --capture frames");
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string log = ReadFile("demo.log");
    EXPECT_EQ(log.rfind("---- started ----\nDisplay resolution: 800x600 32bits\n", 0), 0u);
    for (const std::string& file : driftmark::lanternfall::DataFiles())
        EXPECT_NE(log.find("Unpacked: data/" + content::TreePath(file.c_str()) + " OK\n"), std::string::npos) << file;
    EXPECT_NE(log.find("VKModel3DS: ./data/scenes/harbour/models/shrine.3ds"), std::string::npos);
    EXPECT_NE(log.find("VKModel3DS: ./data/scenes/ribbons/models/ribbons.3ds"), std::string::npos);
    EXPECT_EQ(log.find("./data/screenshot/"), std::string::npos) << "driftmark's files read";
    EXPECT_EQ(log.find("tune2.ogg"), std::string::npos) << "driftmark's track read";
    EXPECT_TRUE(EndsWith(log, "---- ended ----\n")) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
    EXPECT_FALSE(fs::exists("frames/" + FrameName(60 * kFps + 1))) << "frames past the script's end";

    // A frame from the middle of each row: lit, and unlike the row before it.
    const std::vector<Row> rows = ScriptRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_DOUBLE_EQ(rows.back().end, 60.0);
    RgbImage previous;
    for (size_t row = 0; row < rows.size(); ++row) {
        RgbImage middle;
        const int frame = int((rows[row].start + rows[row].end) / 2 * kFps);
        ASSERT_TRUE(ReadPng("frames/" + FrameName(frame), &middle)) << frame;
        EXPECT_GT(LitShare(middle), 0.002) << "row " << row + 1 << " shows no lantern";
        EXPECT_GT(MeanLuma(middle), 4.0) << "row " << row + 1 << " is black";
        if (row > 0) {
            EXPECT_GT(MeanDifference(middle, previous), 5.0) << "row " << row + 1 << " looks like row " << row;
        }
        previous = middle;
    }
    // The dawn fades out to black at the end.
    RgbImage dawn, last;
    ASSERT_TRUE(ReadPng("frames/" + FrameName(55 * kFps), &dawn));
    ASSERT_TRUE(ReadPng("frames/" + FrameName(60 * kFps - 1), &last));
    EXPECT_LT(MeanLuma(last), 0.2 * MeanLuma(dawn));

    // Its own track: a minute, quieter at the opening and the dawn than round the
    // ribbons, silent at the end.
    WavAudio music;
    ASSERT_TRUE(ReadWav("frames/music.wav", &music));
    EXPECT_NEAR(double(music.samples.size()) / music.channels / music.rate, 60.0, 0.05);
    const double opening = LevelDb(music, 0, 12.5), climax = LevelDb(music, 32.5, 50);
    const double dawnLevel = LevelDb(music, 50, 57), ending = LevelDb(music, 59.5, 60);
    EXPECT_GT(climax, opening + 2) << "opening " << opening << " dB, climax " << climax << " dB";
    EXPECT_GT(climax, dawnLevel + 2) << "dawn " << dawnLevel << " dB, climax " << climax << " dB";
    EXPECT_LT(ending, -40) << "the track has not faded out by 60 s";
    EXPECT_GT(opening, -35) << "a silent opening";
}

// Without --show the archive tells the show: a --data archive by the files it holds
// (whatever its name), or the show's own archive in the current directory, again once
// its tree is unpacked there.
TEST_F(Lanternfall, IsPlayedWithoutShowFromAnArchiveThatHoldsIt) {
    struct Case {
        const char* name;
        const char* arguments;
        const char* log;  // where the run's demo.log is
    };
    const Case cases[] = {
        {"--data names it under another name", "--data elsewhere/night.dat", "cache/driftmark/demo.log"},
        {"its archive in the current directory", "", "demo.log"},
        {"its archive and its unpacked tree", "", "demo.log"},
    };
    MakeDirs("elsewhere");
    fs::copy_file(driftmark::lanternfall::kArchiveName, "elsewhere/night.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool inPlace = std::string(c.arguments).empty();
        if (!inPlace) fs::rename(driftmark::lanternfall::kArchiveName, "elsewhere/kept.dat");
        ProgramRun run = RunDriftmark(std::string(c.arguments) + " --autostart --no-sound --fixed-fps 5 --to 3",
                                      "XDG_CACHE_HOME=" + fs::current_path().string() + "/cache");
        if (!inPlace) fs::rename("elsewhere/kept.dat", driftmark::lanternfall::kArchiveName);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string log = ReadFile(c.log);
        EXPECT_NE(log.find("VKModel3DS: ./data/scenes/ribbons/models/ribbons.3ds"), std::string::npos) << log;
        EXPECT_EQ(log.find("tune2.ogg"), std::string::npos);
    }
}

// driftmark's tree unpacked in the current directory is driftmark's show even with
// lanternfall's archive beside it (the Windows zip holds both archives).
TEST_F(Lanternfall, ATreeInPlaceOutweighsAnotherShowsArchiveBesideIt) {
    WriteShowData(".", "2000 0 0 1\n0 0 0 0\n", 3);
    ProgramRun run = RunDriftmark("--autostart --no-sound --fixed-fps 5");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string log = ReadFile("demo.log");
    EXPECT_EQ(log.find("lanternfall"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unpacked: "), std::string::npos) << "an archive was unpacked over the tree";
}

// The names come from the list the program carries, in its order: a show added to it
// is named too.
TEST_F(Lanternfall, AShowTheProgramDoesNotCarryIsRefusedWithTheNamesItHas) {
    std::string names;
    for (const Show* show : CarriedShows()) names += (names.empty() ? "" : ", ") + std::string(show->name);
    ASSERT_NE(names.find("lanternfall"), std::string::npos) << names;
    ProgramRun run = RunDriftmark("--show nosuch --autostart --no-sound");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no show named 'nosuch' (this program plays " + names + ")"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists("demo.log"));
}

}  // namespace

namespace {

double Luma(const RgbImage& image, int x, int y) {
    const uint8_t* p = &image.rgb[(size_t(y) * image.width + x) * 3];
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

// The median luma of each row (every fourth pixel): the sky and water bands without
// the lanterns, stars and text over them.
std::vector<double> RowMedians(const RgbImage& image) {
    std::vector<double> medians;
    for (int y = 0; y < image.height; ++y) {
        std::vector<double> row;
        for (int x = 0; x < image.width; x += 4) row.push_back(Luma(image, x, y));
        std::nth_element(row.begin(), row.begin() + row.size() / 2, row.end());
        medians.push_back(row[row.size() / 2]);
    }
    return medians;
}

// The row under the largest fall from one row to the next: the sky's edge on the water.
int HorizonRow(const RgbImage& image) {
    const std::vector<double> m = RowMedians(image);
    int best = 0;
    for (int y = 1; y + 1 < int(m.size()); ++y)
        if (m[y] - m[y + 1] > m[best] - m[best + 1]) best = y;
    return best;
}

double LargestRowStep(const RgbImage& image) {
    const std::vector<double> m = RowMedians(image);
    double largest = 0;
    for (size_t y = 0; y + 1 < m.size(); ++y) largest = std::max(largest, std::fabs(m[y] - m[y + 1]));
    return largest;
}

double MeanLumaIn(const RgbImage& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += Luma(image, x, y);
    return sum / (double(x1 - x0) * (y1 - y0));
}

}  // namespace

// Three moments that looked unfinished: the opening's boat turns and lifts its eye
// (the horizon moves down the picture as it looks up after the lanterns), the dawn's
// water meets the sky without a hard line through the sun's glow, and the lanterns
// light the side of the knot the camera sees instead of leaving it a dark shape.
TEST_F(Lanternfall, TheOpeningMovesTheDawnMeetsItsWaterAndTheKnotIsLit) {
    const int early = 3 * kFps, late = 11 * kFps, knot = 43 * kFps, dawn = 55 * kFps;
    ProgramRun run = RunDriftmark(
        "--show lanternfall --autostart --no-sound --fixed-fps " + std::to_string(kFps) + " --capture frames",
        "DRIFTMARK_CAPTURE_FRAMES=" + std::to_string(early) + "," + std::to_string(late) + "," +
            std::to_string(knot) + "," + std::to_string(dawn) + " DRIFTMARK_TEST_INPUT=char@" + std::to_string(dawn));
    ASSERT_EQ(run.status, 0) << run.err;
    RgbImage earlyFrame, lateFrame, knotFrame, dawnFrame;
    ASSERT_TRUE(ReadPng("frames/" + FrameName(early), &earlyFrame));
    ASSERT_TRUE(ReadPng("frames/" + FrameName(late), &lateFrame));
    ASSERT_TRUE(ReadPng("frames/" + FrameName(knot), &knotFrame));
    ASSERT_TRUE(ReadPng("frames/" + FrameName(dawn), &dawnFrame));

    // A still camera kept the horizon on one row (341 at 800 x 600) all night.
    EXPECT_GE(HorizonRow(lateFrame) - HorizonRow(earlyFrame), 15)
        << "horizon at row " << HorizonRow(earlyFrame) << " at 3 s and " << HorizonRow(lateFrame) << " at 11 s";
    // The dawn's bands fell by 31 levels from one row to the next at the horizon.
    EXPECT_LT(LargestRowStep(dawnFrame), 12);
    // The knot's middle third of the picture averaged 17.6 in luma while it stood dark.
    EXPECT_GT(MeanLumaIn(knotFrame, 280, 140, 520, 460), 21);
}
