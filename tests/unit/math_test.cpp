// Vector, quaternion and scalar interpolation values.
#include "graphics/math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace driftmark;

// With x, y, z and w at 0, the matrix still has to come out as identity. Indices 0, 5, 10 and 15
// are the diagonal, hence the test on i % 5.
TEST(Math, DefaultQuaternionIsZeroAndGivesIdentity) {
    Quaternion q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 0.0f);
    float m[16];
    q.ToMatrix(m);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}

// The angle is given in degrees.
TEST(Math, QuarterTurnAboutZMapsXOntoMinusYWhenReadColumnMajor) {
    Quaternion q;
    q.FromAxisAngle(0, 0, 1, 90);
    float m[16];
    q.ToMatrix(m);
    EXPECT_NEAR(m[1], -1.0f, 1e-6);
    EXPECT_NEAR(m[4], 1.0f, 1e-6);
    EXPECT_NEAR(m[0], 0.0f, 1e-6);
}

TEST(Math, ZeroAngleIsUnitQuaternion) {
    Quaternion q;
    q.FromAxisAngle(1, 0, 0, 0);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
}

// Delta is second minus first, and equal inputs must give +0, which a plain comparison can't tell
// from -0. Lerp runs on past its end: 2 + 2 * 1.5 = 5. SmoothLerp is 2t² in the first half and 1 -
// 2(1 - t)² in the second, so 0.25 gives 0.125.
TEST(Math, ScalarFunctions) {
    EXPECT_EQ(Delta(3, 3), 0.0f);
    EXPECT_FALSE(std::signbit(Delta(3, 3)));
    EXPECT_EQ(Delta(5, 2), -3.0f);
    EXPECT_FLOAT_EQ(Lerp(2, 4, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(SmoothLerp(0, 1, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(SmoothLerp(0, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(SmoothLerp(0, 1, 0.75f), 0.875f);
    Vector4 v = MakeVector4(1, 2, 3, 4);
    EXPECT_EQ(v.d, 4.0f);
}
