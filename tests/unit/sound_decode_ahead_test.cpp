// The pieces of decode-ahead playback: the lock-free ring between the decoder and the
// device callback, and the heard clock worked out from the callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "platform/audio/heard_clock.h"
#include "platform/audio/sample_ring.h"

using namespace driftmark;

namespace {

TEST(SampleRing, CarriesEveryByteInOrderBetweenTwoThreads) {
    SampleRing ring(1000);  // rounded up to 1024
    EXPECT_EQ(ring.capacity(), 1024u);
    const uint32_t total = 2'000'000;
    std::thread producer([&] {
        std::mt19937 random(7);
        uint32_t next = 0;
        uint8_t block[300];
        while (next < total) {
            size_t want = std::min<size_t>(1 + random() % sizeof block, total - next);
            for (size_t i = 0; i < want; ++i) block[i] = static_cast<uint8_t>((next + i) * 7);
            size_t put = ring.Write(block, want);  // takes what fits, never more
            next += static_cast<uint32_t>(put);
            if (put == 0) std::this_thread::yield();
        }
    });
    std::mt19937 random(8);
    uint32_t got = 0;
    bool inOrder = true;
    uint8_t block[500];
    while (got < total) {
        size_t n = ring.Read(block, 1 + random() % sizeof block);
        for (size_t i = 0; i < n; ++i) inOrder &= block[i] == static_cast<uint8_t>((got + i) * 7);
        got += static_cast<uint32_t>(n);
        if (n == 0) std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.Available(), 0u);
}

TEST(SampleRing, FullEmptyAndReset) {
    SampleRing ring(8);
    const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(ring.Write(bytes, 10), 8u) << "only what fits";
    EXPECT_EQ(ring.Free(), 0u);
    uint8_t out[10] = {};
    EXPECT_EQ(ring.Read(out, 3), 3u);
    EXPECT_EQ(ring.Write(bytes + 8, 2), 2u);  // wraps round
    EXPECT_EQ(ring.Read(out, 10), 7u);
    EXPECT_EQ(out[6], 10);
    EXPECT_EQ(ring.Read(out, 1), 0u) << "empty gives nothing";
    EXPECT_EQ(ring.Write(nullptr, 0), 0u) << "an empty block without a buffer";
    EXPECT_EQ(ring.Read(nullptr, 0), 0u);
    ring.Write(bytes, 5);
    ring.Reset();
    EXPECT_EQ(ring.Available(), 0u);
    EXPECT_EQ(ring.Free(), 8u);
}

constexpr int kRate = 44100;
constexpr int kPeriod = 1024;
constexpr double kLatency = 8820;  // 200 ms

// Callbacks as a sound server drives them: every period on average, each one late by
// up to `lateness` seconds (a busy machine), with the server holding what it should.
struct Device {
    HeardClock clock{kRate, kLatency, kPeriod};
    int64_t delivered = 0;
    std::mt19937 random{3};
    double lateness = 0.015;
    double speedError = 0;  // the device's sample clock against the steady clock
    double next = 0;        // when the server asks next

    // Runs callbacks from `from` to `to` seconds; frame 0 is heard at `heardFrom`.
    void Run(double from, double to, double heardFrom) {
        for (next = std::max(next, from); next < to; next += double(kPeriod) / kRate) {
            double t = next;
            double late = std::uniform_real_distribution<double>(0, lateness)(random);
            // A callback refills what was heard since: delivered − latency is heard now.
            delivered = static_cast<int64_t>(TrueFrames(t, heardFrom) + kLatency);
            clock.OnCallback(t + late, delivered);
            delivered += kPeriod;
        }
    }
    double HeardMs(double at) const { return clock.Frames(at, delivered) * 1000.0 / kRate; }
    double TrueFrames(double at, double heardFrom) const { return (at - heardFrom) * kRate * (1 + speedError); }
    // The clock's error at `at`: how far it is ahead of what is heard.
    double ErrorMs(double at, double heardFrom = 0) const {
        return HeardMs(at) - TrueFrames(at, heardFrom) * 1000.0 / kRate;
    }
};

TEST(HeardClock, HoldsAtTheStartUntilTheFirstCallback) {
    HeardClock clock(kRate, kLatency, kPeriod);
    clock.Restart(44100);
    EXPECT_EQ(clock.Frames(100.0, 44100), 44100);
}

TEST(HeardClock, LateCallbacksLeaveTheLineStraightAtAConstantOffset) {
    Device device;
    device.Run(0, 3, 0);  // settling
    // From here on every reading lies on one line: the largest step away from
    // real time over 30 s, sampled every 7 ms, stays within a millisecond.
    double first = device.HeardMs(3.0) - 3000;
    double worst = 0;
    for (double t = 3; t < 33; t += 0.007) {
        device.Run(t, t + 0.007, 0);
        worst = std::max(worst, std::abs(device.HeardMs(t + 0.007) - (t + 0.007) * 1000 - first));
    }
    EXPECT_LT(worst, 1.0);
    EXPECT_LT(std::abs(first), 10.0) << "the line lies on the heard position (late callbacks aside)";
}

// A device never plays at exactly its nominal rate against the steady clock (the null
// sink of a PulseAudio server runs some 200 ppm fast): the clock follows the device's own
// speed, so its distance from what is heard stays put, and keeps that speed over a seek.
TEST(HeardClock, FollowsADeviceOffItsNominalRateAtAConstantDistance) {
    for (double speedError : {200e-6, -500e-6, 1000e-6}) {
        SCOPED_TRACE(speedError);
        Device device;
        device.speedError = speedError;
        device.Run(0, 20, 0);  // settling, then the speed is measured
        double lowest = 1e9, highest = -1e9;
        for (double t = 20; t < 80; t += 0.007) {
            device.Run(t, t + 0.007, 0);
            double error = device.ErrorMs(t + 0.007);
            lowest = std::min(lowest, error);
            highest = std::max(highest, error);
        }
        // The earliest of a second's late callbacks is itself some 0.3 ms late, give or
        // take as much: that much the line wanders; a rate error would build up far more.
        EXPECT_LT(highest - lowest, 1.5);
        EXPECT_LT(std::abs(highest), 3.0);
        EXPECT_NEAR(device.clock.DeviceSpeedError(), speedError, 20e-6);

        // A seek: from the new start on, the clock runs at the speed measured before.
        device.clock.Restart(0);
        device.Run(80, 84, 80);
        lowest = 1e9, highest = -1e9;
        for (double t = 84; t < 94; t += 0.007) {
            device.Run(t, t + 0.007, 80);
            double error = device.ErrorMs(t + 0.007, 80);
            lowest = std::min(lowest, error);
            highest = std::max(highest, error);
        }
        EXPECT_LT(highest - lowest, 1.5) << "after the seek";
    }
}

// Seen on a busy machine with a real server: callbacks 15–20 ms "early". One such
// second is left out: the clock stays with that of the same device without it (within
// what one second fewer in the line changes; taken in, it would move it by a millisecond
// or more).
TEST(HeardClock, AnEarlySecondOfCallbacksLeavesTheClockWhereItIs) {
    Device device, undisturbed;
    device.Run(0, 10, 0);
    undisturbed.Run(0, 10, 0);
    device.Run(10, 10.05, -0.02);
    undisturbed.Run(10, 10.05, 0);
    double worst = 0;
    for (double t = 10.05; t < 30; t += 0.007) {
        device.Run(t, t + 0.007, 0);
        undisturbed.Run(t, t + 0.007, 0);
        worst = std::max(worst, std::abs(device.HeardMs(t + 0.007) - undisturbed.HeardMs(t + 0.007)));
    }
    EXPECT_LT(worst, 0.5);
}

// Also seen there: the callback thread held up for 50 ms then fills what the server
// asked for meanwhile, several buffers at once; the last of them looks 20 ms early.
// With that happening several times a second, the clock still stays where it is.
TEST(HeardClock, CallbacksCatchingUpAfterAStallLeaveTheClockWhereItIs) {
    Device device;
    device.lateness = 0;
    device.Run(0, 10, 0);
    double before = device.ErrorMs(10);
    double worst = 0;
    for (double t = 10; t < 30; t += 0.3) {
        int64_t asked = static_cast<int64_t>(t * kRate + kLatency);
        for (int k = 0; k < 4; ++k) device.clock.OnCallback(t + 0.05, asked + k * kPeriod);
        device.Run(t + 0.1, t + 0.3, 0);
        worst = std::max(worst, std::abs(device.ErrorMs(t + 0.3) - before));
    }
    EXPECT_LT(worst, 1.0);
}

TEST(HeardClock, FollowsADropoutWithoutJumpingAndNeverPassesWhatWasDelivered) {
    Device device;
    device.lateness = 0;
    device.Run(0, 5, 0);
    // The server went quiet for 50 ms: from now on everything is heard 50 ms later. The
    // clock slows (by at most 2 ms a second) until it is back on the heard position.
    double previous = device.HeardMs(5.0);
    for (double t = 5; t < 40; t += 0.01) {
        device.Run(t, t + 0.01, 0.05);
        double ms = device.HeardMs(t + 0.01);
        EXPECT_GE(ms, previous + 10 - 0.5) << "at " << t << " s";
        EXPECT_LE(ms, previous + 10 + 0.5) << "at " << t << " s";
        previous = ms;
    }
    EXPECT_NEAR(device.HeardMs(40.0), 40000 - 50, 3.5);
    // No callbacks for a while: the clock stops at the frames delivered.
    EXPECT_LE(device.clock.Frames(60.0, device.delivered), device.delivered);
}

}  // namespace
