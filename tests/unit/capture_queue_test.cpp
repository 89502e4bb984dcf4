// The capture's worker queue without GL: work done side by side still reaches its
// output in the order handed in, every buffer comes back, and a failed job ends the
// run with its error instead of hanging the render thread.
#include "capture/capture_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace driftmark;

namespace {

// Jobs that finish out of order: later ones are quicker.
void Delay(int64_t sequence) { std::this_thread::sleep_for(std::chrono::microseconds((20 - sequence % 20) * 100)); }

// The render thread's side: hands `jobs` buffers in, at most `ring` in use at once,
// taking back what the workers release; returns the buffers that came back.
std::multiset<int> RunRing(CaptureQueue& queue, int jobs, int ring) {
    std::multiset<int> back;
    std::set<int> inUse;
    for (int k = 0; k < jobs; ++k) {
        while (static_cast<int>(inUse.size()) >= ring && queue.Failure().empty()) {
            queue.WaitForReleased();
            for (int buffer : queue.TakeReleased()) {
                inUse.erase(buffer);
                back.insert(buffer);
            }
        }
        if (!queue.Failure().empty()) break;
        int buffer = 0;
        while (inUse.count(buffer)) ++buffer;
        inUse.insert(buffer);
        queue.Push(100 + k, buffer, nullptr);
    }
    queue.Finish();
    for (int buffer : queue.TakeReleased()) back.insert(buffer);
    return back;
}

TEST(CaptureQueue, SideBySideWorkIsWrittenInOrderAndEveryBufferComesBack) {
    for (int workers : {1, 3, 8}) {
        SCOPED_TRACE(workers);
        CaptureQueue queue;
        std::mutex mutex;
        std::vector<int64_t> written;
        queue.Start(workers, "test-queue", [&](const PictureJob& job, CaptureQueue& q, std::string*) {
            q.Release(job);
            Delay(job.sequence);
            if (!q.TakeTurn(job)) return false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                written.push_back(job.frame);
            }
            q.EndTurn(job);
            return true;
        });
        const std::multiset<int> back = RunRing(queue, 60, workers + 2);
        EXPECT_EQ(back.size(), 60u);
        ASSERT_EQ(written.size(), 60u);
        for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], static_cast<int64_t>(100 + i));
        EXPECT_TRUE(queue.Failure().empty());
    }
}

TEST(CaptureQueue, AFailedJobStopsTheRestAndItsErrorIsTheRunsError) {
    CaptureQueue queue;
    std::mutex mutex;
    std::set<int64_t> done;
    queue.Start(4, "test-queue", [&](const PictureJob& job, CaptureQueue& q, std::string* error) {
        q.Release(job);
        Delay(job.sequence);
        if (job.frame == 110) {
            *error = "disk full at frame 110";
            return false;
        }
        if (!q.TakeTurn(job)) return false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            done.insert(job.frame);
        }
        q.EndTurn(job);
        return true;
    });
    RunRing(queue, 200, 6);   // returns: neither side waits for ever
    EXPECT_EQ(queue.Failure(), "disk full at frame 110");
    for (int64_t frame : done) EXPECT_LT(frame, 110) << "nothing after the failed frame is written";
}

}  // namespace
