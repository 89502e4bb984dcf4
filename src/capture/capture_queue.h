// The capture's pictures leave the render thread here: the render thread hands each
// mapped frame read to a queue, worker threads of their own take them in turn, and
// each worker gives its read buffer back as soon as it has copied or sent the pixels,
// so the render thread can unmap it and read into it again. Work that must reach the
// disk or the encoder in frame order takes its turn (TakeTurn/EndTurn) behind the
// frames handed in before it.
//
// The queue is bounded by the ring of read buffers: the render thread waits
// (WaitForReleased) only when every buffer is in use. A failed job stops the whole:
// later jobs are given back undone, turns no longer wait, and the render thread reads
// the first error from Failure().
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace driftmark {

struct PictureJob {
    int64_t sequence = 0;   // 0, 1, 2 ... in the order handed in
    int64_t frame = 0;      // the frame's number in a full run
    int buffer = -1;        // the read buffer holding the pixels
    const uint8_t* pixels = nullptr;
};

class CaptureQueue {
public:
    // Does one job on a worker thread; calls queue.Release(job) once done with the
    // pixels. False with the error stops the queue.
    using Work = std::function<bool(const PictureJob& job, CaptureQueue& queue, std::string* error)>;

    ~CaptureQueue();

    // Starts `workers` threads named `name` running `work`.
    void Start(int workers, const char* name, Work work);

    // Render thread: hands a mapped read over.
    void Push(int64_t frame, int buffer, const uint8_t* pixels);

    // Render thread: the buffers workers have given back since the last call.
    std::vector<int> TakeReleased();
    // Render thread: waits until a buffer has been given back or the queue failed.
    void WaitForReleased();
    // Render thread: waits until every job handed in is done (or the queue failed),
    // then ends the workers.
    void Finish();
    // The first job's error; empty while all is well.
    std::string Failure();
    bool Running() const { return !threads_.empty(); }

    // Worker: gives the job's buffer back.
    void Release(const PictureJob& job);
    // Worker: waits until every job handed in before this one has ended its turn.
    // False when the queue has failed (the job need not go on).
    bool TakeTurn(const PictureJob& job);
    void EndTurn(const PictureJob& job);

private:
    void WorkerLoop();
    void Stop();

    Work work_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PictureJob> jobs_;
    std::vector<int> released_;
    int64_t pushed_ = 0;
    int64_t turn_ = 0;      // the sequence whose turn it is
    int64_t finished_ = 0;  // jobs done, whatever their result
    bool stopping_ = false;
    std::string failure_;
};

}  // namespace driftmark
