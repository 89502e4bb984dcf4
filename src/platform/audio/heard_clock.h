// The heard clock of a device stream: which frame the listener hears now, worked out
// from the device callbacks alone.
//
// At each callback the frames delivered so far minus what the device and the sound
// server still hold is the heard frame. A callback comes when the server asks for more,
// or later when its thread is held up (a busy machine), never earlier: so the earliest
// reading of each second is close to the truth, and late ones only ever lie later. A
// thread that was held up then fills several buffers at once; those callbacks were
// not asked for when they ran and give no reading.
//
// The device plays at its own sample clock, which is never exactly the nominal rate
// against the steady clock (a sound card's crystal, or a sound server's timer, is off
// by up to a few hundred parts per million). So a line through the earliest readings of
// the last twenty seconds gives both where the device is and how fast it runs, and the
// clock follows that line: at the device's measured speed, steered toward the line by at
// most a few milliseconds a second. A rate error cannot build up, the clock never jumps
// and never wobbles with single readings. A dropout or a server that skips moves the
// readings for good: three seconds of them well off the line start a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace driftmark {

class HeardClock {
public:
    // `latencyFrames`: what the device and server hold on average after a callback;
    // `periodFrames`: one device buffer.
    HeardClock(int rate, double latencyFrames, double periodFrames);

    // Starts over at `positionFrames` (play, seek, resume): the clock holds there until
    // callbacks of the new position arrive. The device's measured speed is kept.
    void Restart(int64_t positionFrames);

    // A device callback at `seconds` (steady clock), before it adds its buffer to the
    // `delivered` frames.
    void OnCallback(double seconds, int64_t delivered);

    // Heard frame at `seconds`: never past the frames delivered, never before the start.
    double Frames(double seconds, int64_t delivered) const;

    // How much faster than the nominal rate the device plays, as measured (0.0002: 200
    // parts per million fast).
    double DeviceSpeedError() const { return -drift_; }

private:
    // A reading: at steady `seconds`, frame 0 was heard at steady `heard` seconds (by
    // the nominal rate).
    struct Reading {
        double seconds;
        double heard;
    };
    // The readings' line: heard(t) = heard + slope · (t − seconds).
    struct Line {
        double seconds = 0;
        double heard = 0;
        double slope = 0;
        double At(double t) const { return heard + slope * (t - seconds); }
    };

    void Settle(const Reading& reading);
    void Collect(const Reading& reading);
    void AddPoint(const Reading& point);
    void FitLine();
    void Steer(double seconds);
    double TargetFrames(double seconds) const;
    double ClockFrames(double seconds) const;

    double rate_;
    double latency_;
    int64_t settling_;      // callbacks of the first burst, while the server fills up
    double burstGap_;       // callbacks closer than this (s) are a thread catching up
    double lastCallback_ = 0;
    int64_t start_ = 0;     // frame of the last restart
    int64_t readings_ = 0;  // callbacks since then
    std::vector<Reading> first_;   // the readings while settling
    Reading bucket_{0, 0};         // earliest reading of the second being collected
    bool bucketOpen_ = false;
    std::vector<Reading> points_;  // earliest reading of each of the last seconds
    std::vector<Reading> held_;    // points off the line, on one side, in a row
    double drift_ = 0;      // the line's slope: −(device speed error); kept over restarts
    Line line_;
    // The clock: frames at `anchorSeconds_`, going on at `speed_` frames a second.
    double anchorSeconds_ = 0;
    double anchorFrames_ = 0;
    double speed_ = 0;
};

}  // namespace driftmark
