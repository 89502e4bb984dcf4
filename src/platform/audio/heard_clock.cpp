// Heard clock: follows a line through the earliest readings, at the device's own speed.
#include "platform/audio/heard_clock.h"

#include <algorithm>
#include <cmath>

namespace driftmark {

namespace {

// The first callbacks come in a burst while the server fills its buffer, before
// anything is heard: for about two seconds the line simply takes the earliest of the
// later half of the readings so far (leaving out an early burst).
constexpr double kSettlingSeconds = 2.0;
// Callbacks closer than this share of a device buffer come in a burst.
constexpr double kBurstShare = 0.25;
// One point per second of readings: its earliest one.
constexpr double kBucketSeconds = 1.0;
// The line runs through the points of the last twenty seconds; its slope is measured
// once they span five (before that, the last measured slope holds).
constexpr double kWindowSeconds = 20.0;
constexpr double kSlopeSpanSeconds = 5.0;
// A point later than the line by this much is a second of late callbacks only: it is
// left out of the fit.
constexpr double kLateOutlier = 0.001;
constexpr int kFitPasses = 2;
// Three points in a row this far off the line, on one side: the device moved (a
// dropout), start anew.
constexpr double kStep = 0.003;
constexpr size_t kStepPoints = 3;
// No device is this far off its nominal rate; a slope beyond it is a measuring fault.
constexpr double kMaxDrift = 0.005;
// The clock closes on the line within about this time, at most kPace seconds a second.
constexpr double kSteerSeconds = 2.0;
constexpr double kPace = 0.002;

}  // namespace

HeardClock::HeardClock(int rate, double latencyFrames, double periodFrames)
    : rate_(rate),
      latency_(latencyFrames),
      settling_(std::max<int64_t>(4, std::llround(kSettlingSeconds * rate / periodFrames))),
      burstGap_(kBurstShare * periodFrames / rate) {
    first_.reserve(static_cast<size_t>(settling_));
    points_.reserve(static_cast<size_t>(kWindowSeconds / kBucketSeconds) + 4);
    held_.reserve(kStepPoints);
}

void HeardClock::Restart(int64_t positionFrames) {
    start_ = positionFrames;
    readings_ = 0;
    first_.clear();
    points_.clear();
    bucketOpen_ = false;
    held_.clear();
}

void HeardClock::OnCallback(double seconds, int64_t delivered) {
    // A callback right after another is its thread catching up (held up, it found
    // several buffers' room at once): it was not asked for at this moment, so it tells
    // nothing about what is heard now.
    bool catchingUp = readings_ > 0 && seconds - lastCallback_ < burstGap_;
    lastCallback_ = seconds;
    ++readings_;
    if (catchingUp) {
        if (readings_ > settling_) Steer(seconds);
        return;
    }
    // When frame `delivered − latency` is heard at `seconds`, frame 0 is heard at:
    Reading reading{seconds, seconds - (static_cast<double>(delivered) - latency_) / rate_};
    if (readings_ <= settling_) {
        Settle(reading);
        return;
    }
    Collect(reading);
    Steer(seconds);
}

// Puts the line on the earliest of the later half of the readings so far, and the clock
// on the line.
void HeardClock::Settle(const Reading& reading) {
    first_.push_back(reading);
    // Earliest by the line's slope: the device's speed, as measured before a restart.
    auto earliest = std::min_element(first_.begin() + static_cast<std::ptrdiff_t>(first_.size() / 2),
                                     first_.end(), [&](const Reading& a, const Reading& b) {
                                         return a.heard - drift_ * (a.seconds - b.seconds) < b.heard;
                                     });
    line_ = {earliest->seconds, earliest->heard, drift_};
    anchorSeconds_ = reading.seconds;
    anchorFrames_ = TargetFrames(reading.seconds);
    speed_ = rate_ * (1 - drift_);
}

// Keeps the earliest reading of each second; a second's end adds it to the points.
void HeardClock::Collect(const Reading& reading) {
    if (bucketOpen_ && reading.seconds >= bucket_.seconds + kBucketSeconds) {
        AddPoint(bucket_);
        bucketOpen_ = false;
    }
    if (!bucketOpen_) {
        bucket_ = reading;
        bucketOpen_ = true;
    } else if (reading.heard < bucket_.heard) {
        bucket_.heard = reading.heard;
    }
}

// A point far off the line is held back: alone it is an outlier (a burst of callbacks
// can come early as well as late), and with the next ones on the same side it starts a
// new line (the device moved).
void HeardClock::AddPoint(const Reading& point) {
    double off = point.heard - line_.At(point.seconds);
    if (!points_.empty() && std::abs(off) > kStep) {
        bool sameSide = !held_.empty() && (held_.front().heard > line_.At(held_.front().seconds)) == (off > 0);
        if (!sameSide) held_.clear();
        held_.push_back(point);
        if (held_.size() < kStepPoints) return;
        points_ = held_;
        held_.clear();
        FitLine();
        return;
    }
    held_.clear();
    points_.push_back(point);
    double oldest = point.seconds - kWindowSeconds;
    points_.erase(points_.begin(), std::find_if(points_.begin(), points_.end(),
                                                [&](const Reading& p) { return p.seconds >= oldest; }));
    FitLine();
}

// Least squares through the points, once more without those well after the first line
// (seconds of late callbacks). The slope only when the points span enough time.
void HeardClock::FitLine() {
    Line line = line_;
    bool fitSlope = points_.back().seconds - points_.front().seconds >= kSlopeSpanSeconds;
    for (int pass = 0; pass < kFitPasses; ++pass) {
        double t0 = points_.back().seconds;
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const Reading& p : points_) {
            if (pass > 0 && p.heard > line.At(p.seconds) + kLateOutlier) continue;
            double x = p.seconds - t0;
            n += 1;
            sx += x;
            sy += p.heard;
            sxx += x * x;
            sxy += x * p.heard;
        }
        if (n == 0) break;
        double slope = drift_;
        double d = n * sxx - sx * sx;
        if (fitSlope && n >= 3 && d > 0) slope = std::clamp((n * sxy - sx * sy) / d, -kMaxDrift, kMaxDrift);
        line = {t0, (sy - slope * sx) / n, slope};
    }
    line_ = line;
    if (fitSlope) drift_ = line_.slope;
}

// Sets the clock, from where it stands, to run at the device's speed plus what closes on
// the line within a couple of seconds.
void HeardClock::Steer(double seconds) {
    double now = ClockFrames(seconds);
    double behind = (TargetFrames(seconds) - now) / rate_;
    double correction = std::clamp(behind / kSteerSeconds, -kPace, kPace);
    anchorSeconds_ = seconds;
    anchorFrames_ = now;
    speed_ = rate_ * (1 - line_.slope + correction);
}

// The frame the line says is heard at `seconds`.
double HeardClock::TargetFrames(double seconds) const { return (seconds - line_.At(seconds)) * rate_; }

double HeardClock::ClockFrames(double seconds) const {
    return anchorFrames_ + (seconds - anchorSeconds_) * speed_;
}

double HeardClock::Frames(double seconds, int64_t delivered) const {
    if (readings_ == 0) return static_cast<double>(start_);
    return std::clamp(ClockFrames(seconds), static_cast<double>(start_),
                      static_cast<double>(std::max(delivered, start_)));
}

}  // namespace driftmark
