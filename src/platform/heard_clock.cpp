// Heard clock: a line at the device rate, its start held unless the earliest reading strays.
#include "platform/heard_clock.h"

#include <algorithm>
#include <cmath>

namespace {

// Readings looked at: about ten seconds of 1,024-frame buffers at 44.1 kHz.
constexpr size_t kWindow = 432;
// Readings (about two seconds) during which the line simply takes the earliest of the
// later half of them: the first callbacks come in a burst while the server fills its
// buffer, before anything is heard.
constexpr int64_t kSettling = 86;
// How far the earliest reading may stray before the line follows it, and how close it
// comes then.
constexpr double kDeadBand = 0.003;
constexpr double kCloseEnough = 0.0005;
// Largest correction per callback as a share of a device buffer: 1/500 of 23 ms is
// 0.05 ms, about 2 ms per second.
constexpr double kPace = 1.0 / 500;

}  // namespace

HeardClock::HeardClock(int rate, double latencyFrames, double periodFrames)
    : rate_(rate), latency_(latencyFrames), maxStep_(kPace * periodFrames / rate) {
    recent_.reserve(kWindow);
}

void HeardClock::Restart(int64_t positionFrames) {
    start_ = positionFrames;
    readings_ = 0;
    recent_.clear();
    next_ = 0;
    sum_ = 0;
    moving_ = false;
}

void HeardClock::OnCallback(double seconds, int64_t delivered) {
    // When frame `delivered − latency` is heard at `seconds`, frame 0 is heard at:
    double reading = seconds - (static_cast<double>(delivered) - latency_) / rate_;
    // Readings are kept relative to the first, so the running sum keeps its precision.
    if (readings_ == 0) base_ = reading;
    double relative = reading - base_;
    if (recent_.size() < kWindow) {
        recent_.push_back(relative);
        sum_ += relative;
    } else {
        double& oldest = recent_[next_];
        sum_ += relative - oldest;
        oldest = relative;
        next_ = (next_ + 1) % kWindow;
    }
    ++readings_;
    if (readings_ <= kSettling) {
        Settle();
        return;
    }
    double error = *std::min_element(recent_.begin(), recent_.end());
    if (std::abs(error) > kDeadBand) moving_ = true;
    if (!moving_) return;
    Shift(std::clamp(error, -maxStep_, maxStep_));
    if (std::abs(error) < kCloseEnough) moving_ = false;
}

// Puts the line on the earliest of the later half of the readings so far; at the end of
// settling, forgets the earlier half.
void HeardClock::Settle() {
    size_t from = recent_.size() / 2;
    Shift(*std::min_element(recent_.begin() + static_cast<std::ptrdiff_t>(from), recent_.end()));
    if (readings_ < kSettling) return;
    recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(from));
    sum_ = 0;
    for (double r : recent_) sum_ += r;
}

// Moves the line's start by `by` seconds; the kept readings stay relative to it.
void HeardClock::Shift(double by) {
    base_ += by;
    for (double& r : recent_) r -= by;
    sum_ -= by * static_cast<double>(recent_.size());
}

double HeardClock::Frames(double seconds, int64_t delivered) const {
    if (readings_ == 0) return static_cast<double>(start_);
    double frames = (seconds - base_) * rate_;
    return std::clamp(frames, static_cast<double>(start_), static_cast<double>(std::max(delivered, start_)));
}
