// Single-producer single-consumer ring: each side owns one running counter and reads
// the other's with acquire ordering, so the bytes a counter covers are visible first.
#include "platform/audio/sample_ring.h"

#include <algorithm>
#include <cstring>

namespace driftmark {

namespace {

size_t PowerOfTwoAtLeast(size_t n) {
    size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

}  // namespace

SampleRing::SampleRing(size_t capacityBytes)
    : data_(PowerOfTwoAtLeast(std::max<size_t>(capacityBytes, 1))), mask_(data_.size() - 1) {}

size_t SampleRing::Available() const {
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
}

size_t SampleRing::Free() const { return data_.size() - Available(); }

size_t SampleRing::Write(const uint8_t* from, size_t bytes) {
    size_t head = head_.load(std::memory_order_relaxed);
    size_t tail = tail_.load(std::memory_order_acquire);
    bytes = std::min(bytes, data_.size() - (head - tail));
    if (bytes == 0) return 0;  // an empty block may come with no buffer at all
    size_t at = head & mask_;
    size_t first = std::min(bytes, data_.size() - at);
    std::memcpy(data_.data() + at, from, first);
    std::memcpy(data_.data(), from + first, bytes - first);
    head_.store(head + bytes, std::memory_order_release);
    return bytes;
}

size_t SampleRing::Read(uint8_t* to, size_t bytes) {
    size_t tail = tail_.load(std::memory_order_relaxed);
    size_t head = head_.load(std::memory_order_acquire);
    bytes = std::min(bytes, head - tail);
    if (bytes == 0) return 0;
    size_t at = tail & mask_;
    size_t first = std::min(bytes, data_.size() - at);
    std::memcpy(to, data_.data() + at, first);
    std::memcpy(to + first, data_.data(), bytes - first);
    tail_.store(tail + bytes, std::memory_order_release);
    return bytes;
}

void SampleRing::Reset() {
    head_.store(0, std::memory_order_release);
    tail_.store(0, std::memory_order_release);
}

}  // namespace driftmark
