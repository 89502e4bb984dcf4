// driftmark's cuts and marks from its timeline script: each scene's closing still is full
// where its row's length and first parameter put it, and its lines fall on its row's
// marks, bit for bit the times the scenes had as constants (so every frame stays the
// same); a script's wild values stay in range.
#include "pack/build.h"
#include "shows/driftmark/scene_common.h"
#include "timeline/sequencer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

using namespace driftmark;

TEST(SceneCut, TheShowsScriptGivesEachSceneItsCut) {
    FILE* script = fmemopen(const_cast<char*>(pack::kSequencerScript),
                                 std::strlen(pack::kSequencerScript), "r");
    ASSERT_NE(script, nullptr);
    sequencer = SequencerState();
    ASSERT_TRUE(ReadSequence(script));
    std::fclose(script);
    // Scene type, then where its closing still was full as a constant.
    const std::pair<int, float> cuts[] = {
        {1, 24358.0f},     {2, 24015.965f}, {3, 24015.965f}, {4, 27002.902f}, {5, 24015.965f},
        {6, 24015.965f},   {7, 27002.902f}, {8, 24015.965f}, {9, 24015.965f}, {10, 12229.66f},
    };
    for (const auto& [type, cut] : cuts) EXPECT_EQ(CutMs(FirstSceneRow(type)), cut) << "scene " << type;

    // The framed scenes' poem lines, and the opening's lines and title keys.
    const float poem[kPoemMarks] = {2999.002f, 8997.007f, 15000.816f, 21006.803f, 23998.186f};
    for (int type = 2; type <= 9; ++type) {
        const SceneRow row = FirstSceneRow(type);
        ASSERT_EQ(row.markCount, kPoemMarks) << "scene " << type;
        for (int i = 0; i < kPoemMarks; ++i) EXPECT_EQ(row.MarkMs(i), poem[i]) << "scene " << type;
    }
    const float opening[] = {5000, 6000, 7000, 8000, 9000, 10875, 12001, 18004, 27006};
    const SceneRow first = FirstSceneRow(1);
    ASSERT_EQ(first.markCount, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(first.MarkMs(i), opening[i]) << "mark " << i;
    EXPECT_EQ(FirstSceneRow(10).markCount, 0);
    EXPECT_EQ(FirstSceneRow(11).markCount, 0);
    sequencer = SequencerState();
}

TEST(SceneCut, StaysWithinTheRowAndAMinuteAfterIt) {
    struct Case {
        SceneRow row;
        float cut;
    } cases[] = {
        {{24000, 15965, 0}, 24015.965f},
        {{24000, -30000000, 0}, 0.0f},             // before the scene starts
        {{24000, INT32_MAX, 0}, 84000.0f},         // far past the row
        {{INT32_MIN, INT32_MIN, 0}, 0.0f},         // a row that ends before it starts
        {{INT32_MAX, INT32_MAX, 0}, static_cast<float>(double(INT32_MAX) + 60000.0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutMs(c.row), c.cut) << c.row.lengthMs << " " << c.row.param1;
}
