// Scenes 1 and 2 played through their timelines: the opening's lines, model colour,
// title, noise glow and closing still; the first flight's stills, poem and noise glow.
#include "shows/driftmark/texts.h"
#include "gl/scene_fixture.h"
#include "timeline/show.h"

#include <GL/gl.h>

using namespace driftmark;

namespace {

using content::PoemLine;

// Scene 1 draws its lines plain from (-5, 0, -23).
Px OpeningLine(int entry) { return GlyphCentre(-5, 0, -23, PoemLine(1, entry)); }

TEST_F(SceneGL, Scene1LinesModelTitleNoiseAndClosingStill) {
    const Px titleLeft{60, 560};  // the title's green half; its right half is black
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);

    At(0, [&] {
        for (Channel c : {kRed, kGreen, kBlue}) {
            EXPECT_EQ(Level(kProbe, c), 0) << c;
            EXPECT_EQ(Level(titleLeft, c), 0) << c;
            EXPECT_EQ(Level(OpeningLine(1), c), 0) << c;
        }
    });
    // Line 1 (" from salt", led by a space): half, full, gone; lines 2 and 3 in turn.
    At(5125, [&] { EXPECT_NEAR(Level(OpeningLine(1), kRed), 128, 4); });
    At(5375, [&] { EXPECT_NEAR(Level(OpeningLine(1), kRed), 255, 2); });
    At(5900, [&] { EXPECT_NEAR(Level(OpeningLine(1), kRed), 0, 2); });
    At(6375, [&] { EXPECT_NEAR(Level(OpeningLine(2), kRed), 255, 2); });
    At(7375, [&] { EXPECT_NEAR(Level(OpeningLine(3), kRed), 255, 2); });
    for (float ms : {8375.0f, 9375.0f})  // lines 4 and 5 are empty
        At(ms, [&] {
            for (int entry = 1; entry <= 3; ++entry)
                EXPECT_NEAR(Level(OpeningLine(entry), kRed), 0, 2) << entry;
        });
    At(10000, [&] {
        EXPECT_EQ(Level(kProbe, kRed), 0) << "no noise before 10875 ms";
        // The title's mask at opacity 0 blacks out the screen, so the model under it is
        // not drawn at all: its alpha e / 50 no longer reaches the frame buffer's alpha,
        // which nothing shows or reads.
        for (Channel c : {kRed, kGreen, kBlue}) EXPECT_EQ(Level(kProbe, c), 0) << c;
        if (alphaBits >= 8) {
            EXPECT_EQ(Pixel(kProbe.x, kProbe.y)[3], 0);
        }
    });
    At(11438, [&] {
        EXPECT_NEAR(Level(titleLeft, kGreen), 64, 4) << "title at half";
        EXPECT_NEAR(Level(kProbe, kRed), 43, 3) << "noise adds a third of 0.5";
    });
    At(15000, [&] {
        EXPECT_NEAR(Level(kProbe, kBlue), 128, 3) << "model colour e / 30 = 0.5";
        EXPECT_NEAR(Level(titleLeft, kGreen), 255, 2) << "title held at full";
        EXPECT_NEAR(Level(kProbe, kRed), 85, 3) << "noise adds a third of 1";
    });
    ExpectClosing(kGreen, 23358, 24358);
    Play(*SceneKindOf(1), 200);
}

TEST_F(SceneGL, Scene2StillsPoemAndNoiseGlow) {
    ExpectTransitions(kGreen, 600, kBlue, 23415.965f, 24015.965f);
    ExpectPoem();
    At(5000, [&] { EXPECT_EQ(Level(kProbe, kRed), 0) << "noise before its rise"; });
    At(12000, [&] { EXPECT_NEAR(Level(kProbe, kRed), 43, 3) << "noise at half way up"; });
    At(18000, [&] { EXPECT_NEAR(Level(kProbe, kRed), 85, 3) << "noise held"; });
    At(24100, [&] { EXPECT_EQ(Level(kProbe, kRed), 0) << "noise holds its last key, 0"; });
    At(30000, [&] { EXPECT_EQ(Level(kProbe, kRed), 0); });
    Play(*SceneKindOf(2), 200);
}

}  // namespace
