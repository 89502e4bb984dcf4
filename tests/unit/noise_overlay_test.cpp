// Noise-overlay key stepping: the colour at chosen times, the shared effectKey, the
// cycling with count 3 and the held last key with count 4.
#include "shows/driftmark/screen_effects.h"

#include <gtest/gtest.h>

using namespace driftmark;

namespace {

class NoiseOverlayKeys : public ::testing::Test {
protected:
    // Scene 1's keys: dark at 10875, white from 12001 to 18004, dark again at 27006.
    void SetUp() override {
        ResetEffectCounter();
        keys[0].Set(10875, 0, 0, 0, 0, 0, 0);
        keys[1].Set(12001, 0, 0, 0, 1, 1, 1);
        keys[2].Set(18004, 0, 0, 0, 1, 1, 1);
        keys[3].Set(27006, 0, 0, 0, 0, 0, 0);
    }
    void TearDown() override { ResetEffectCounter(); }

    Keyframe keys[4];
};

}  // namespace

TEST_F(NoiseOverlayKeys, HalfwayUpTheFirstSegment) {
    Vector3 c = StepNoiseOverlay(keys, 3, 11438);
    EXPECT_NEAR(c.x, 0.5f, 1e-4);
    EXPECT_NEAR(c.y, 0.5f, 1e-4);
    EXPECT_NEAR(c.z, 0.5f, 1e-4);
    EXPECT_EQ(screenEffects.effectKey, 0);
}

TEST_F(NoiseOverlayKeys, BeforeTheFirstKeyUsesItsColour) {
    keys[0].rotation.Set(0.3f, 0.2f, 0.1f);
    Vector3 c = StepNoiseOverlay(keys, 4, 1000);
    EXPECT_FLOAT_EQ(c.x, 0.3f);
    EXPECT_FLOAT_EQ(c.y, 0.2f);
    EXPECT_FLOAT_EQ(c.z, 0.1f);
}

TEST_F(NoiseOverlayKeys, CountThreeCyclesThroughTheKeysOneFrameEach) {
    // Past every key: each frame steps once and shows that key's colour; once effectKey
    // reaches 3 one frame adds nothing and the walk starts over.
    const float expected[] = {1, 1, 0, 0, 1, 1, 0, 0};
    const int keyAfter[] = {1, 2, 3, 0, 1, 2, 3, 0};
    for (int frame = 0; frame < 8; ++frame) {
        Vector3 c = StepNoiseOverlay(keys, 3, 30000);
        EXPECT_FLOAT_EQ(c.x, expected[frame]) << frame;
        EXPECT_EQ(screenEffects.effectKey, keyAfter[frame]) << frame;
    }
}

TEST_F(NoiseOverlayKeys, CountFourHoldsTheLastKey) {
    keys[3].rotation.Set(0.25f, 0.5f, 0.75f);
    for (int frame = 0; frame < 10; ++frame) StepNoiseOverlay(keys, 4, 30000);
    EXPECT_EQ(screenEffects.effectKey, 3);
    Vector3 c = StepNoiseOverlay(keys, 4, 40000);
    EXPECT_FLOAT_EQ(c.x, 0.25f);
    EXPECT_FLOAT_EQ(c.z, 0.75f);
    EXPECT_EQ(screenEffects.effectKey, 3);
}

TEST_F(NoiseOverlayKeys, ARowChangeRestartsAtSegmentZero) {
    StepNoiseOverlay(keys, 4, 13000);
    StepNoiseOverlay(keys, 4, 20000);
    EXPECT_EQ(screenEffects.effectKey, 2);
    ResetEffectCounter();  // what the sequencer does at a timeline row change
    Vector3 c = StepNoiseOverlay(keys, 4, 11438);
    EXPECT_EQ(screenEffects.effectKey, 0);
    EXPECT_NEAR(c.x, 0.5f, 1e-4);
}
