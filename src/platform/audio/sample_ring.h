// A lock-free ring of audio bytes between one producer thread (the decoder) and one
// consumer thread (the audio device callback).
//
// Neither side ever waits for the other: Write takes what fits, Read gives what is
// there. Reset empties the ring and may only run while neither side is active.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace driftmark {

class SampleRing {
public:
    // Capacity is rounded up to a power of two.
    explicit SampleRing(size_t capacityBytes);

    size_t capacity() const { return data_.size(); }
    size_t Available() const;  // bytes ready to read
    size_t Free() const;       // bytes that can be written

    // Producer side: copies up to `bytes`, returns how many were taken.
    size_t Write(const uint8_t* from, size_t bytes);
    // Consumer side: copies up to `bytes`, returns how many were given.
    size_t Read(uint8_t* to, size_t bytes);

    void Reset();

private:
    std::vector<uint8_t> data_;
    size_t mask_;
    std::atomic<size_t> head_{0};  // total bytes written (producer owns)
    std::atomic<size_t> tail_{0};  // total bytes read (consumer owns)
};

}  // namespace driftmark
