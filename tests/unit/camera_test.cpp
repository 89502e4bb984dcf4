// Camera path playback: which key the camera sits on, and where, at chosen times.
#include "animation/camera.h"

#include "animation/camera_path.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace driftmark;

namespace {

class CameraPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        // Linear path; key n at time 1000 + 2000 n, position (10 n, 2 n, -n), angles
        // (20 n, 40 n, 60 n).
        for (int n = 0; n < 4; ++n) {
            Keyframe key;
            key.Set(1000.0f + 2000.0f * n, 10.0f * n, 2.0f * n, -1.0f * n, 20.0f * n,
                    40.0f * n, 60.0f * n);
            path.keys[n] = key;
        }
        path.count = 4;
    }

    // One frame at scene time ms (the scene started at frameTime 0).
    void Frame(float ms, int restartIndex = 0) {
        camera.FollowPath(path.keys, path.count, restartIndex, SceneTime{ms / 1000.0f, 0.0f});
    }
    // The camera sits at key n's values scaled by s (s = 1.5: halfway from n to n + 1).
    void ExpectAt(float s) {
        EXPECT_NEAR(camera.position.x, 10.0f * s, 1e-3);
        EXPECT_NEAR(camera.position.y, 2.0f * s, 1e-3);
        EXPECT_NEAR(camera.position.z, -1.0f * s, 1e-3);
        EXPECT_NEAR(camera.pitch, 20.0f * s, 1e-3);
        EXPECT_NEAR(camera.yaw, 40.0f * s, 1e-3);
        EXPECT_NEAR(camera.roll, 60.0f * s, 1e-3);
    }

    CameraPath path;
    Camera camera;
};

}  // namespace

TEST_F(CameraPlayback, BeforeTheFirstKeySitsOnIt) {
    camera.position.Set(99, 99, 99);
    Frame(200);
    ExpectAt(0);
    EXPECT_EQ(camera.currentKey, 0);
}

TEST_F(CameraPlayback, StepsOneKeyPerFrameAndInterpolates) {
    Frame(1500);
    ExpectAt(0.25f);
    Frame(3500);  // fraction 1.25 on segment 0: step, then interpolate segment 1
    EXPECT_EQ(camera.currentKey, 1);
    ExpectAt(1.25f);
    Frame(6000);  // halfway between keys 2 and 3, reached one step later
    EXPECT_EQ(camera.currentKey, 2);
    ExpectAt(2.5f);
}

TEST_F(CameraPlayback, AStalledFrameExtrapolatesOnTheNextSegment) {
    Frame(1500);
    Frame(6000);  // two segments late: one step, fraction 1.5 on segment 1
    EXPECT_EQ(camera.currentKey, 1);
    ExpectAt(2.5f);
    Frame(6000);  // the next frame steps again and is back on the path
    EXPECT_EQ(camera.currentKey, 2);
    ExpectAt(2.5f);
}

TEST_F(CameraPlayback, AfterTheLastKeyRestsThereAndIgnoresTheRestartIndex) {
    for (float ms = 0; ms <= 20000; ms += 500) Frame(ms, 1);
    EXPECT_EQ(camera.currentKey, 3);
    ExpectAt(3);
    EXPECT_EQ(camera.pathTimeOffset, 0.0f);
}

TEST_F(CameraPlayback, AJumpKeySendsTheCameraToTheNextKeyForGood) {
    path.keys[1].mode = 0;
    Frame(1500);
    Frame(3100);  // on the jump segment: fraction exactly 1, no step
    ExpectAt(2);
    for (float ms = 3200; ms <= 20000; ms += 1000) Frame(ms);
    EXPECT_EQ(camera.currentKey, 1);
    ExpectAt(2);
}

TEST_F(CameraPlayback, RestartGoesBackToItsIndexAndShiftsItsOwnOffsetOnly) {
    camera.currentKey = path.count;  // past the end of the path
    camera.position.Set(5, 5, 5);
    Frame(8000, 1);
    EXPECT_EQ(camera.currentKey, 1);
    EXPECT_FLOAT_EQ(camera.pathTimeOffset, 7000.0f);  // the last key's time
    Camera other;  // another scene's camera keeps its own track time
    other.FollowPath(path.keys, path.count, 1, SceneTime{6.0f, 0.0f});
    EXPECT_EQ(other.pathTimeOffset, 0.0f);
    EXPECT_EQ(other.currentKey, 1);
    EXPECT_FLOAT_EQ(camera.position.x, 5.0f);  // this frame keeps its values
    Frame(11000, 1);  // track time 4000: halfway between keys 1 and 2
    ExpectAt(1.5f);

    // A restart index that is not a key of the path is not followed.
    const float offset = camera.pathTimeOffset;
    for (int bad : {0, 4, -1}) {
        camera.currentKey = path.count;
        Frame(20000, bad);
        EXPECT_EQ(camera.currentKey, path.count) << bad;
    }
    EXPECT_EQ(camera.pathTimeOffset, offset);
    path.count = 0;  // an empty path never restarts (there is no last key to read)
    camera.currentKey = 0;
    Frame(20000, 1);
    EXPECT_EQ(camera.currentKey, 0);
}

TEST_F(CameraPlayback, AZeroLengthSegmentGivesItsEndKey) {
    path.keys[2].time = path.keys[1].time;  // keys 1 and 2 both at 3000
    Frame(2000);
    Frame(3500);  // steps onto the zero-length segment 1 -> 2
    EXPECT_EQ(camera.currentKey, 1);
    ExpectAt(2);
    EXPECT_FALSE(std::isnan(camera.position.x));
    Frame(5000);  // and moves on: halfway from key 2 (3000) to key 3 (7000)
    EXPECT_EQ(camera.currentKey, 2);
    ExpectAt(2.5f);
}

TEST_F(CameraPlayback, AFullTableNeverReadsPastItsEnd) {
    // 256 keys, then a key right behind them that would pull the camera away if read.
    Keyframe table[CameraPath::kCapacity + 1];
    for (int n = 0; n < CameraPath::kCapacity; ++n)
        table[n].Set(10.0f * (n + 1), float(n), 0, 0, 0, 0, 0);
    table[CameraPath::kCapacity].Set(1e6f, 1e6f, 1e6f, 1e6f, 1e6f, 1e6f, 1e6f);
    for (int frame = 0; frame < 400; ++frame) {
        // Long after the last key (2560 ms); the count is capped at 256.
        camera.FollowPath(table, CameraPath::kCapacity + 1, 0, SceneTime{5.0f, 0.0f});
    }
    EXPECT_EQ(camera.currentKey, CameraPath::kCapacity - 1);
    EXPECT_FLOAT_EQ(camera.position.x, 255.0f);
    EXPECT_FLOAT_EQ(camera.position.y, 0.0f);
}
