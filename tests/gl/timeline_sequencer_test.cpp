// Sequencer: row changes and scene dispatch against a fake music clock (the fixed-step
// clock, driven by the test's frameTime), and the frame overlay read back as pixels.
#include <GL/gl.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "core/settings.h"
#include "music/music.h"
#include "shows/driftmark/driftmark_show.h"
#include "shows/driftmark/screen_effects.h"
#include "support/test_support.h"
#include "timeline/music.h"
#include "timeline/sequencer.h"
#include "timeline/show.h"

using namespace driftmark;

namespace {

std::vector<std::string> calls;  // "I3" for InitScene3, "R3" for RenderScene3

template <int N>
void InitProbe(const SceneRow&) {
    calls.push_back("I" + std::to_string(N));
}
template <int N>
void RenderProbe(const SceneTime&) {
    calls.push_back("R" + std::to_string(N));
}

template <int... N>
std::array<SceneKind, sizeof...(N)> Probes(std::integer_sequence<int, N...>) {
    return {SceneKind{"probe", InitProbe<N + 1>, RenderProbe<N + 1>, nullptr,
                       DriftmarkShow().scenes[N]->resources}...};
}
// driftmark with its eleven scene kinds replaced by probes; its row hook stays.
const auto kProbes = Probes(std::make_integer_sequence<int, 11>{});
const auto kProbeKinds = [] {
    std::array<const SceneKind*, std::tuple_size_v<decltype(kProbes)>> kinds{};
    for (size_t i = 0; i < kinds.size(); ++i) kinds[i] = &kProbes[i];
    return kinds;
}();

class SequencerTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        probeShow = DriftmarkShow();
        probeShow.scenes = ShowTable<const SceneKind*>(kProbeKinds.data(), static_cast<int>(kProbeKinds.size()));
        UseShow(probeShow);
        calls.clear();
        sequencer = SequencerState();

        // The music starts at frameTime 0 and follows the frame clock from there.
        std::vector<float> silence(2 * 44100 / 4, 0.0f);
        ASSERT_TRUE(music::WriteOggVorbis("tune.ogg", silence, 44100, 2));
        FreezeSettings(Settings{});   // no FPS counter
        StartFrameClock(1000);        // a fixed step of 1 ms
        frameClock.frameTime = 0;
        MusicOpen("tune.ogg", MusicOutput::Silent);
        MusicPlay();
    }
    void TearDown() override {
        MusicClose();
        FreezeSettings(Settings{});
        StartFrameClock(0);
        UseShow(DriftmarkShow());
    }

    static void Script(std::initializer_list<SequenceEntry> script) {
        int i = 0;
        for (const SequenceEntry& row : script) sequencer.rows[i++] = row;
    }

    // RunFrame inside the state bracket the paint handler puts around it.
    static bool PaintFrame() {
        glPushMatrix();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        bool done = RunFrame();
        glPopAttrib();
        glPopMatrix();
        return done;
    }

    // One frame at the given music time (ms); returns the scene calls it made.
    static std::string Frame(int milliseconds, bool* finished = nullptr) {
        calls.clear();
        frameClock.frameTime = milliseconds / 1000.0f;
        bool done = PaintFrame();
        if (finished) *finished = done;
        std::string made;
        for (const std::string& c : calls) made += (made.empty() ? "" : " ") + c;
        return made;
    }

    ScopedWorkDir dir;
    Show probeShow;
};

TEST_F(SequencerTest, SlowFrameMovesOneRowPerFrameAndEachRowInitsItsScene) {
    Script({{100, 0, 0, 2}, {200, 0, 0, 3}, {300, 0, 0, 3}, {400, 0, 0, 4}, {0, 0, 0, 0}});
    EXPECT_EQ(Frame(50), "I2 R2");
    EXPECT_EQ(Frame(60), "R2");
    screenEffects.effectKey = 7;
    EXPECT_EQ(Frame(1000), "I3 R3");  // four row times passed; one row taken
    EXPECT_EQ(screenEffects.effectKey, 0) << "a row change restarts the noise overlay";
    screenEffects.effectKey = 7;
    EXPECT_EQ(Frame(1010), "I3 R3") << "the same scene type again re-runs init";
    EXPECT_EQ(Frame(1020), "I4 R4");
    EXPECT_EQ(sequencer.currentRow, 3);
    EXPECT_TRUE(musicState.soundStarted);

    bool finished = false;
    EXPECT_EQ(Frame(1030, &finished), "");
    EXPECT_TRUE(finished);
    EXPECT_FALSE(musicState.soundStarted) << "the end row closes the music";
}

TEST_F(SequencerTest, RowWithTimeZeroIsLeftOnTheFirstFrame) {
    Script({{0, 0, 0, 3}, {500, 0, 0, 4}});
    EXPECT_EQ(Frame(0), "I4 R4");
    EXPECT_EQ(sequencer.musicTime, 0);
}

TEST_F(SequencerTest, TypeOneWaitsForTheMusicToStart) {
    Script({{1000, 0, 0, 1}});
    EXPECT_EQ(Frame(0), "");
    EXPECT_EQ(Frame(0), "");
    EXPECT_EQ(Frame(20), "I1 R1");
    EXPECT_EQ(Frame(40), "R1");
}

TEST_F(SequencerTest, OtherTypesDrawOnlyTheOverlay) {
    Script({{100, 0, 0, -1}, {200, 0, 0, 12}, {300, 0, 0, -3}, {400, 0, 0, 5}});
    EXPECT_EQ(Frame(50), "");
    EXPECT_EQ(Frame(150), "");
    EXPECT_EQ(Frame(250), "");
    EXPECT_EQ(Frame(350), "I5 R5");
}

TEST_F(SequencerTest, RestartRowRewindsTheMusicEveryFrameUntilItsTimeIsReached) {
    // A long restart row: each frame reads the time played since the last rewind.
    Script({{500, 0, 0, -2}, {900, 0, 0, 6}});
    for (int frame = 1; frame <= 5; ++frame) {
        Frame(frame * 100);
        EXPECT_EQ(sequencer.musicTime, 100) << "frame " << frame;
        EXPECT_EQ(sequencer.currentRow, 0);
    }
    EXPECT_EQ(Frame(1200), "I6 R6") << "700 ms since the last rewind ends the row";

    // A restart row with time 0 lasts one frame.
    for (auto& row : sequencer.rows) row = SequenceEntry{};
    Script({{100, 0, 0, 2}, {0, 0, 0, -2}, {5000, 0, 0, 3}});
    sequencer.currentRow = 0;
    EXPECT_EQ(Frame(1300), "") << "entered the restart row, music rewound";
    EXPECT_EQ(MusicGetTime(), 0);
    EXPECT_EQ(Frame(1310), "I3 R3");
    EXPECT_EQ(sequencer.musicTime, 10);
}

TEST_F(SequencerTest, EmptyScriptEndsOnTheFirstFrameAndClosesTheMusicOnce) {
    WriteFile("data/script/sequencer.ini", "");
    LoadSequence();
    bool finished = false;
    EXPECT_EQ(Frame(5, &finished), "");
    EXPECT_TRUE(finished);
    EXPECT_FALSE(musicState.soundStarted);
    // Later frames and the end sequence's own close change nothing.
    EXPECT_EQ(Frame(6, &finished), "");
    EXPECT_TRUE(finished);
    MusicClose();
    EXPECT_FALSE(musicState.soundStarted);
}

// Overlay on a mid-grey picture at frameTime 0 (both rail sets centred). At depth 1
// the picture spans y -1..1 over 600 rows and x -4/3..4/3 over 800 columns.
class OverlayTest : public SequencerTest {
protected:
    void DrawOverlayOnGrey(float time) {
        Script({{100000, 0, 0, -1}});
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        calls.clear();
        frameClock.frameTime = time;
        PaintFrame();
    }
};

TEST_F(OverlayTest, BarsDarkenTopAndBottomToAFifth) {
    DrawOverlayOnGrey(0);
    const int grey = 128, dark = 26;  // 128 x (1.5 - 1.3)
    EXPECT_TRUE(PixelNear(Pixel(400, 300), grey, grey, grey));
    EXPECT_TRUE(PixelNear(Pixel(400, 590), dark, dark, dark)) << "top bar";
    EXPECT_TRUE(PixelNear(Pixel(400, 10), dark, dark, dark)) << "bottom bar";
    // Top bar from y 0.88 (row 564), bottom bar up to y -0.851 (row 44.7).
    EXPECT_TRUE(PixelNear(Pixel(400, 570), dark, dark, dark));
    EXPECT_TRUE(PixelNear(Pixel(400, 555), grey, grey, grey));
    EXPECT_TRUE(PixelNear(Pixel(400, 40), dark, dark, dark));
    EXPECT_TRUE(PixelNear(Pixel(400, 52), grey, grey, grey));
}

TEST_F(OverlayTest, RailsRunAlongTheBarsAndSwayWithTheFrameClock) {
    DrawOverlayOnGrey(0);
    // Full-width rails at y 0.88 (row 564) and -0.85 (row 45), white where no bar
    // covers them, a fifth of white where one does.
    EXPECT_TRUE(PixelNear(Pixel(600, 563), 255, 255, 255));
    EXPECT_TRUE(PixelNear(Pixel(600, 45), 255, 255, 255));
    // Short rails: top at y 0.95 (row 585) left of x = -1 (column 100), bottom at
    // y -0.92 (row 24) right of x = 1 (column 700); both under a bar.
    EXPECT_TRUE(PixelNear(Pixel(60, 585), 51, 51, 51));
    EXPECT_TRUE(PixelNear(Pixel(120, 585), 26, 26, 26));
    EXPECT_TRUE(PixelNear(Pixel(740, 24), 51, 51, 51));
    EXPECT_TRUE(PixelNear(Pixel(660, 24), 26, 26, 26));

    // At pi/4 s the first set moves right by sin(pi/2) / 10 = 0.1 (30 columns):
    // its top rail now ends at column 130.
    DrawOverlayOnGrey(static_cast<float>(M_PI / 4));
    EXPECT_TRUE(PixelNear(Pixel(120, 585), 51, 51, 51));
    EXPECT_TRUE(PixelNear(Pixel(160, 585), 26, 26, 26));
}

}  // namespace
