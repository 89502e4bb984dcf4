// Scenes 10 and 11 played through their timelines: the greeting grid, a name every
// 250 ms; the credits, a line every 2 s with 500 ms gaps, over the column.
#include "shows/driftmark/texts.h"
#include "gl/scene_fixture.h"
#include "timeline/show.h"

using namespace driftmark;

namespace {

// First glyph of entry e (1..5) of greeting block b (1..8), drawn plain at the block's
// place plus the text block's own offset (-15, 0, -20).
Px GreetingGlyph(int block, int entry) {
    const float columnX[4] = {-20.0f, -1.333f, 17.333f, 36.0f};
    const float rowY[10] = {20, 16, 12, 8, 4, 0, -4, -8, -12, -16};
    const int column = (block - 1) % 4;
    const int row = (block <= 4 ? 0 : 5) + entry - 1;
    return GlyphCentre(columnX[column] - 15, rowY[row], -28,
                       content::Greeting(5 * (block - 1) + entry));
}

TEST_F(SceneGL, Scene10GreetingsFadeOneEveryQuarterSecond) {
    ExpectTransitions(kGreen, 500, kBlue, 11729.66f, 12229.66f);
    // At 1100 ms: row 2 of column 1 fading in (0.4), row 1 of column 4 full, row 1 of
    // column 3 fading out (0.6); every other name dark.
    At(1100, [&] {
        for (int block = 1; block <= 8; ++block)
            for (int entry = 1; entry <= 5; ++entry) {
                int expected = 0;
                if (block == 1 && entry == 2) expected = 102;
                if (block == 4 && entry == 1) expected = 255;
                if (block == 3 && entry == 1) expected = 153;
                EXPECT_NEAR(Level(GreetingGlyph(block, entry), kRed), expected, 4)
                    << "block " << block << ", entry " << entry;
            }
    });
    At(9900, [&] { EXPECT_NEAR(Level(GreetingGlyph(8, 5), kRed), 153, 4) << "the last name"; });
    for (float ms : {10600.0f, 11200.0f, 11700.0f})
        At(ms, [&] {
            for (int block = 1; block <= 8; ++block)
                for (int entry = 1; entry <= 5; ++entry)
                    EXPECT_EQ(Level(GreetingGlyph(block, entry), kRed), 0)
                        << "block " << block << ", entry " << entry;
        });
    Play(*SceneKindOf(10), 200);
}

TEST_F(SceneGL, Scene11CreditsEveryTwoSecondsOverTheColumnRingAtScaleFive) {
    const Px credit = GlyphCentre(-25, 0, -20, "x");  // no credit line starts with a space
    const Px besideTheSmallColumn{450, 390};
    At(500, [&] {
        EXPECT_EQ(Level(credit, kRed), 0);
        EXPECT_NEAR(Level(kProbe, kBlue), 64, 4) << "the masked picture's face";
        // The ring as scene 5 shows it, five times the model's size, whether or not
        // scene 5 has run: at scale 1 nothing would show here.
        EXPECT_GT(Level(besideTheSmallColumn, kRed), 20);
    });
    for (int line = 1; line <= 15; ++line) {
        const float start = 2000.0f * line;
        const bool empty = line > 12;
        At(start + 750, [=] {
            EXPECT_NEAR(Level(credit, kRed), empty ? 0 : 255, 2) << "line " << line;
        });
        At(start + 1600, [=] { EXPECT_EQ(Level(credit, kRed), 0) << "gap after " << line; });
        At(start + 1900, [=] { EXPECT_EQ(Level(credit, kRed), 0) << "gap after " << line; });
    }
    Play(*SceneKindOf(11), 250);
}

}  // namespace
