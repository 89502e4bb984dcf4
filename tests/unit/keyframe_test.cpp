// Keyframe interpolation: modes, clamps and what the result leaves alone.
#include "graphics/keyframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace driftmark;

namespace {

// Derives all six channels from one number: value 8 gives position 8, 16, -8 and rotation 8, 9,
// 24. Each channel is linear in value, so blending two such keys gives the channels of the blended
// value, and a single expected number checks them all.
Keyframe Key(float time, float value, int mode) {
    Keyframe k;
    k.Set(time, value, 2 * value, -value, value, value + 1, 3 * value);
    k.mode = mode;
    return k;
}

// Must mirror the formulas in Key(); change both together.
void ExpectChannels(const Keyframe& k, float value) {
    EXPECT_FLOAT_EQ(k.position.x, value);
    EXPECT_FLOAT_EQ(k.position.y, 2 * value);
    EXPECT_FLOAT_EQ(k.position.z, -value);
    EXPECT_FLOAT_EQ(k.rotation.x, value);
    EXPECT_FLOAT_EQ(k.rotation.y, value + 1);
    EXPECT_FLOAT_EQ(k.rotation.z, 3 * value);
}

struct Case {
    int mode;
    float elapsed;
    float fraction;  // expected u
    float value;     // expected channel base value, keys run from 0 to 8
};

class InterpolateCase : public ::testing::TestWithParam<Case> {};

TEST_P(InterpolateCase, FractionAndChannels) {
    const Case& c = GetParam();
    Keyframe result;
    result.Interpolate(Key(1000, 0, c.mode), Key(3000, 8, 1), c.elapsed);
    EXPECT_FLOAT_EQ(result.time, c.fraction);
    ExpectChannels(result, c.value);
    EXPECT_EQ(result.mode, 1);
}

// The mode 2 values fit 2u² up to the middle and 1 - 2(1 - u)² after it: 0.25 gives 0.125, so 1;
// 0.75 gives 0.875, so 7; and 1.5 gives 0.5, so 4.
INSTANTIATE_TEST_SUITE_P(
    Modes, InterpolateCase,
    ::testing::Values(Case{1, 500, 0.25f, 2},     // a quarter of the way
                      Case{3, 500, 0.25f, 2},     // 3 is linear too
                      Case{5, 500, 0.25f, 2},     // and any unknown mode
                      Case{7, 1000, 0.5f, 4},
                      Case{2, 500, 0.25f, 1},     // smooth: an eighth
                      Case{2, 1500, 0.75f, 7},    // 0.875 of the way
                      Case{2, 1000, 0.5f, 4},
                      Case{1, -200, 0.0f, 0},     // before the start key: clamped
                      Case{2, -1, 0.0f, 0},
                      Case{1, 3000, 1.5f, 12},    // late: no upper clamp
                      Case{2, 3000, 1.5f, 4}));   // the ease curve falls again past 1

// Mode 0 on the start key ignores elapsed, even when negative, and takes the end key's channels
// with fraction 1. The 9 set beforehand would be lost if either key's mode were copied.
TEST(Interpolate, JumpGivesEndKeyAndKeepsMode) {
    Keyframe result;
    result.mode = 9;
    for (float elapsed : {-50.0f, 0.0f, 123.0f, 1e6f}) {
        result.Interpolate(Key(1000, 0, 0), Key(3000, 8, 2), elapsed);
        EXPECT_FLOAT_EQ(result.time, 1.0f);
        ExpectChannels(result, 8);
        EXPECT_EQ(result.mode, 9);
    }
}

TEST(Interpolate, EqualKeyTimes) {
    Keyframe result;
    result.Interpolate(Key(500, 0, 1), Key(500, 8, 1), 10);
    EXPECT_TRUE(std::isinf(result.time));  // the callers move on
    result.Interpolate(Key(500, 0, 1), Key(500, 8, 1), 0);
    EXPECT_EQ(result.time, 0.0f);  // 0 / 0 is NaN, clamped to 0
    // A fraction of 0 leaves the start key's channels, so no NaN reaches the position or rotation.
    ExpectChannels(result, 0);
}

TEST(Interpolate, NeverTouchesText) {
    Keyframe a = Key(0, 0, 1), b = Key(10, 1, 1);
    std::strcpy(a.text, "from");
    std::strcpy(b.text, "to");
    Keyframe result;
    std::strcpy(result.text, "mine");
    result.Interpolate(a, b, 5);
    EXPECT_STREQ(result.text, "mine");
    // Repeats the check on the jump path, which takes the end key's channels but must not take its
    // text.
    a.mode = 0;
    result.Interpolate(a, b, 5);
    EXPECT_STREQ(result.text, "mine");
}

TEST(Keyframe, DefaultsSetClearAndCopy) {
    Keyframe k;
    EXPECT_EQ(k.time, 0.0f);
    EXPECT_EQ(k.mode, 1);
    EXPECT_STREQ(k.text, "");

    std::strcpy(k.text, "line");
    k.mode = 2;
    k.Set(5, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(k.mode, 2);  // Set leaves mode and text
    EXPECT_STREQ(k.text, "line");
    EXPECT_FLOAT_EQ(k.rotation.z, 6);

    Keyframe copy(k);
    Keyframe assigned;
    assigned = k;
    for (const Keyframe* c : {&copy, &assigned}) {
        // Compares the whole buffer, including the bytes after the terminator, so a copy that
        // stopped at the end of the string could fail here.
        EXPECT_EQ(std::memcmp(c->text, k.text, Keyframe::kTextSize), 0);
        EXPECT_EQ(c->mode, 2);
        EXPECT_FLOAT_EQ(c->position.y, 2);
    }

    // Clear resets time, channels and mode, with mode going back to 1 rather than 0, but keeps the
    // text. Code that reuses a key has to empty the text itself.
    k.Clear();
    EXPECT_EQ(k.time, 0.0f);
    EXPECT_EQ(k.position.x, 0.0f);
    EXPECT_EQ(k.rotation.z, 0.0f);
    EXPECT_EQ(k.mode, 1);
    EXPECT_STREQ(k.text, "line");
}

}  // namespace
