// Worker threads over one mutex and one condition: every change wakes every waiter,
// which is cheap at a few changes per frame.
#include "capture/capture_queue.h"

#include "platform/thread.h"

#include <algorithm>
#include <utility>

namespace driftmark {

CaptureQueue::~CaptureQueue() { Stop(); }

void CaptureQueue::Start(int workers, const char* name, Work work) {
    // Earlier workers are joined before the reset, so no old thread can touch the new run's
    // counters.
    Stop();
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = std::move(work);
    jobs_.clear();
    released_.clear();
    pushed_ = turn_ = finished_ = 0;
    stopping_ = false;
    failure_.clear();
    for (int i = 0; i < std::max(workers, 1); ++i)
        threads_.push_back(PlatformStartThread(name, [this] { WorkerLoop(); }));
}

void CaptureQueue::Push(int64_t frame, int buffer, const uint8_t* pixels) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(PictureJob{pushed_++, frame, buffer, pixels});
    changed_.notify_all();
}

std::vector<int> CaptureQueue::TakeReleased() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The exchange empties the list, so a buffer is returned once per release.
    return std::exchange(released_, {});
}

void CaptureQueue::WaitForReleased() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Failure also ends the wait, so the caller may then find no released buffers.
    changed_.wait(lock, [this] { return !released_.empty() || !failure_.empty(); });
}

void CaptureQueue::Finish() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Failed and skipped jobs count in finished_ too, so this is still reached after an error.
        // The scope then drops the lock, which Stop takes itself.
        changed_.wait(lock, [this] { return finished_ == pushed_; });
    }
    Stop();
}

std::string CaptureQueue::Failure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void CaptureQueue::Release(const PictureJob& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    released_.push_back(job.buffer);
    changed_.notify_all();
}

bool CaptureQueue::TakeTurn(const PictureJob& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return turn_ == job.sequence || !failure_.empty(); });
    return failure_.empty();
}

void CaptureQueue::EndTurn(const PictureJob& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The check lets a turn advance only once per job: for job 3 this moves turn_ to 4, and the
    // same test in WorkerLoop then finds 4, not 3.
    if (turn_ == job.sequence) ++turn_;
    changed_.notify_all();
}

void CaptureQueue::WorkerLoop() {
    for (;;) {
        PictureJob job;
        bool failed = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping alone does not end a worker; jobs still queued are taken first.
            if (jobs_.empty()) return;
            job = jobs_.front();
            jobs_.pop_front();
            failed = !failure_.empty();
        }
        // The lock is released by now, because work_ calls back into methods that take it and
        // other workers must run meanwhile.
        std::string error;
        // After a failure the rest is given back undone: the run ends with that error.
        if (failed) {
            Release(job);
        } else if (!work_(job, *this, &error)) {
            std::lock_guard<std::mutex> lock(mutex_);
            // An empty failure_ means no error, so a failure without text needs a default.
            if (failure_.empty()) failure_ = error.empty() ? "a picture could not be written" : error;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        ++finished_;
        if (turn_ == job.sequence) ++turn_;
        changed_.notify_all();
    }
}

void CaptureQueue::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    // Joining happens outside the lock, as workers need it to see stopping_ and leave.
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

}  // namespace driftmark
