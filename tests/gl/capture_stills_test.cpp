// The stills pass in the headless context, with probe scenes in the show's table:
// which scene each still shows, at which clock, without cross-fades, top row first.
#include "capture/capture_stills.h"
#include "graphics/decoders/jpeg_decoder.h"
#include "shows/driftmark/driftmark_show.h"
#include "shows/driftmark/screen_effects.h"
#include "support/test_support.h"
#include "timeline/sequencer.h"
#include "timeline/show.h"

#include <GL/gl.h>

#include <array>
#include <filesystem>
#include <vector>

using namespace driftmark;

namespace {

struct Call {
    int scene;
    SceneTime time;  // what the render was given; none for an init
    bool imageTracks;
};
std::vector<Call> calls;

// Each probe paints the top half of the screen in a grey of its scene number and
// leaves the bottom half black.
template <int N>
void ProbeInit(const SceneRow&) {
    calls.push_back({N, SceneTime{}, screenEffects.imageTracksEnabled});
}
template <int N>
void ProbeRender(const SceneTime& time) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor3ub(static_cast<GLubyte>(N * 20), static_cast<GLubyte>(N * 20), static_cast<GLubyte>(N * 20));
    glRectf(-1, 0, 1, 1);
    calls.push_back({-N, time, screenEffects.imageTracksEnabled});
}

template <int... N>
std::array<SceneKind, sizeof...(N)> Probes(std::integer_sequence<int, N...>) {
    return {SceneKind{"probe", ProbeInit<N + 1>, ProbeRender<N + 1>, nullptr,
                       DriftmarkShow().scenes[N]->resources}...};
}
// driftmark with its eleven scene kinds replaced by probes; its stills and hooks stay.
constexpr int kKinds = 11;
const auto kProbes = Probes(std::make_integer_sequence<int, kKinds>());
const auto kProbeKinds = [] {
    std::array<const SceneKind*, std::tuple_size_v<decltype(kProbes)>> kinds{};
    for (size_t i = 0; i < kinds.size(); ++i) kinds[i] = &kProbes[i];
    return kinds;
}();

class CaptureStillsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::copy(std::begin(sequencer.rows), std::end(sequencer.rows), savedRows_);
        probeShow_ = DriftmarkShow();
        probeShow_.scenes = ShowTable<const SceneKind*>(kProbeKinds.data(), static_cast<int>(kProbeKinds.size()));
        UseShow(probeShow_);
        calls.clear();
    }
    void TearDown() override {
        UseShow(DriftmarkShow());
        std::copy(std::begin(savedRows_), std::end(savedRows_), sequencer.rows);
        screenEffects.imageTracksEnabled = true;
    }

    ScopedWorkDir dir_;
    Show probeShow_;
    SequenceEntry savedRows_[kSequenceRows];
};

TEST_F(CaptureStillsTest, StillNIsSceneNPlusOneAtItsStartWithoutCrossFades) {
    // Scenes 1..11 in order, each row 3 s long, then the end row.
    for (int i = 0; i < kSequenceRows; ++i) sequencer.rows[i] = SequenceEntry();
    for (int i = 0; i < kKinds; ++i) sequencer.rows[i] = {3000 * (i + 1), 0, 0, i + 1};

    std::string error;
    ASSERT_TRUE(PrepareStills("stills", false, &error)) << error;
    EXPECT_TRUE(MakeStillsFrame()) << "the pass ends the show";
    EXPECT_TRUE(screenEffects.imageTracksEnabled) << "switched back on after the pass";

    ASSERT_EQ(calls.size(), 20u);
    for (int still = 1; still <= static_cast<int>(CurrentResources().stills.size()); ++still) {
        SCOPED_TRACE("still " + std::to_string(still));
        const int scene = still + 1;
        const Call& init = calls[2 * (still - 1)];
        const Call& render = calls[2 * (still - 1) + 1];
        EXPECT_EQ(init.scene, scene);
        EXPECT_EQ(render.scene, -scene);
        // Scene N+1 starts when row N ends: 3 s × N, and the still is its first frame.
        EXPECT_FLOAT_EQ(render.time.now, 3.0f * still);
        EXPECT_FLOAT_EQ(render.time.sceneStart, 3.0f * still);
        EXPECT_FALSE(render.imageTracks);

        char name[32];
        std::snprintf(name, sizeof name, "stills/scene%02d.jpg", still);
        JpegImage image = DecodeJPEG(name);
        ASSERT_EQ(image.width, 800);
        ASSERT_EQ(image.height, 600);
        auto at = [&](int x, int y) { return image.pixels[(static_cast<size_t>(y) * 800 + x) * 3]; };
        EXPECT_NEAR(at(400, 100), scene * 20, 4) << "the top row comes first";
        EXPECT_NEAR(at(400, 500), 0, 4);
    }
}

// What the capture and the stills ask of the timeline instead of reading its rows.
TEST(TimelineQuery, SceneStartShowEndAndCurrentScene) {
    SequenceEntry saved[kSequenceRows];
    std::copy(std::begin(sequencer.rows), std::end(sequencer.rows), saved);
    const int32_t savedRow = sequencer.currentRow;
    for (int i = 0; i < kSequenceRows; ++i) sequencer.rows[i] = SequenceEntry();
    sequencer.rows[0] = {500, 0, 0, 3};
    sequencer.rows[1] = {1500, 0, 0, -1};
    sequencer.rows[2] = {2500, 0, 0, 5};
    sequencer.rows[3] = {4000, 0, 0, 5};
    EXPECT_FLOAT_EQ(SceneStartSeconds(3), 0.0f);
    EXPECT_FLOAT_EQ(SceneStartSeconds(5), 1.5f) << "the first row of the type counts";
    EXPECT_FLOAT_EQ(SceneStartSeconds(7), 0.0f) << "not in the timeline";
    EXPECT_EQ(ShowEndMs(), 4000) << "the last row before the end row";
    const int expectedScene[] = {3, 0, 5, 5, 0};   // row 1 runs no scene, row 4 is the end
    for (int row = 0; row < 5; ++row) {
        sequencer.currentRow = row;
        EXPECT_EQ(CurrentSceneType(), expectedScene[row]) << "row " << row;
    }
    sequencer.currentRow = kSequenceRows;
    EXPECT_EQ(CurrentSceneType(), 0) << "a row index past the table";
    sequencer.rows[0] = SequenceEntry();
    EXPECT_EQ(ShowEndMs(), 0) << "an end row first: no show";
    sequencer.currentRow = savedRow;
    std::copy(std::begin(saved), std::end(saved), sequencer.rows);
}

}  // namespace
