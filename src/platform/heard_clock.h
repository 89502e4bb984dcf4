// The heard clock of a device stream: which frame the listener hears now, worked out
// from the device callbacks alone.
//
// At each callback the frames delivered so far minus what the device and the sound
// server still hold is the heard frame. A callback comes when the server asks for more,
// or later when its thread is held up (a busy machine), never earlier: so the earliest
// reading of the last few seconds (when frame 0 was heard, by that callback's account)
// is the true one, and late ones only ever lie later. The clock is a straight line at
// the device rate from that earliest reading. The line stays put while the earliest
// reading of the last ten seconds stays within a few milliseconds of it, and otherwise
// (a dropout, a drifting device) moves toward it at a bounded pace: it never jumps and
// never wobbles with the readings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class HeardClock {
public:
    // `latencyFrames`: what the device and server hold on average after a callback;
    // `periodFrames`: one device buffer.
    HeardClock(int rate, double latencyFrames, double periodFrames);

    // Starts over at `positionFrames` (play, seek, resume): the clock holds there until
    // callbacks of the new position arrive.
    void Restart(int64_t positionFrames);

    // A device callback at `seconds` (steady clock), before it adds its buffer to the
    // `delivered` frames.
    void OnCallback(double seconds, int64_t delivered);

    // Heard frame at `seconds`: never past the frames delivered, never before the start.
    double Frames(double seconds, int64_t delivered) const;

private:
    void Settle();
    void Shift(double by);

    double rate_;
    double latency_;
    double maxStep_;        // largest correction of the line's start per callback (s)
    int64_t start_ = 0;     // frame of the last restart
    int64_t readings_ = 0;  // callbacks since then
    std::vector<double> recent_;  // the last readings (when frame 0 is heard), a ring
    size_t next_ = 0;       // the oldest reading, once recent_ is full
    double sum_ = 0;        // of recent_
    double base_ = 0;       // steady seconds at which frame 0 is heard
    bool moving_ = false;   // the line is on its way to the mean
};
