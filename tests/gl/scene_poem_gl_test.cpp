// The framed poem scenes 4, 5, 7 and 8 played through their timelines: stills, poem,
// scene 4's noise swell, scene 5's column scale and scene 7's two water layers.
#include "gl/scene_fixture.h"
#include "timeline/show.h"

using namespace driftmark;

namespace {

TEST_F(SceneGL, Scene4StillsPoemAndNoiseSwell) {
    ExpectTransitions(kGreen, 400, kBlue, 26402.902f, 27002.902f);
    ExpectPoem();
    At(8000, [&] { EXPECT_EQ(Level(kProbe, kRed), 0) << "noise before its rise"; });
    At(12000, [&] { EXPECT_NEAR(Level(kProbe, kRed), 43, 3) << "noise half way up"; });
    At(18000, [&] { EXPECT_NEAR(Level(kProbe, kRed), 85, 3) << "noise held"; });
    At(24500, [&] { EXPECT_EQ(Level(kProbe, kRed), 0) << "noise gone for good"; });
    At(28500, [&] { EXPECT_EQ(Level(kProbe, kRed), 0); });
    Play(*SceneKindOf(4), 200);
}

TEST_F(SceneGL, Scene5StillsAndPoem) {
    ExpectTransitions(kBlue, 600, kGreen, 23615.965f, 24015.965f);
    ExpectPoem();
    Play(*SceneKindOf(5), 200);
}

TEST_F(SceneGL, Scene7StillsPoemAndBothWaterLayers) {
    ExpectTransitions(kBlue, 500, kGreen, 26502.902f, 27002.902f);
    ExpectPoem();
    // Below the horizon: two blue layers, each 0.2 of the texture, add up to 0.4.
    At(10000, [&] { EXPECT_NEAR(Level({100, 30}, kBlue), 102, 4); });
    Play(*SceneKindOf(7), 200);
}

TEST_F(SceneGL, Scene8StillsAndPoemAndAReplay) {
    ExpectTransitions(kGreen, 500, kBlue, 23515.965f, 24015.965f);
    ExpectPoem();
    Play(*SceneKindOf(8), 200);

    // A second row of type 8 later in the show: the stills run again from the new
    // start, while the poem block, already run to its end, shows nothing.
    sceneStartTime = 90;
    At(0, [&] { EXPECT_NEAR(Level(kProbe, kGreen), 255, 3) << "opening still again"; });
    At(4500, [&] {
        EXPECT_LE(Level(PoemGlyph("x"), kRed), 3) << "no text on a replay";
        EXPECT_EQ(Level(kProbe, kBlue), 0) << "closing still not yet";
    });
    Play(*SceneKindOf(8), 250);
}

}  // namespace
