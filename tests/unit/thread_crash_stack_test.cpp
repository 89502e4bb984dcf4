// A thread's stack for the crash report: a thread started through PlatformStartThread
// has one, switched off by the time the thread is gone (its memory is freed then: a
// stack still switched on would be freed memory the next signal runs on), and a thread
// that already had a stack of its own keeps it, to its end. Whether an overflow is then
// reported is the crash report test's.
#include "platform/crash_report.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <thread>
#include <vector>

using namespace driftmark;

namespace {

stack_t CurrentStack() {
    stack_t stack = {};
    sigaltstack(nullptr, &stack);
    return stack;
}

bool On(const stack_t& stack) { return !(stack.ss_flags & SS_DISABLE); }

struct Seen {
    stack_t working = {};   // while the thread works
    stack_t atEnd = {};     // after its thread_local objects are gone
};

// A key's destructor runs as the thread ends, after its thread_local destructors.
void RecordAtEnd(void* seen) { static_cast<Seen*>(seen)->atEnd = CurrentStack(); }

TEST(ThreadCrashStack, OursIsOffBeforeTheThreadEndsAndAStackOfItsOwnIsKept) {
    if (!PlatformCrashReportBuiltIn()) GTEST_SKIP() << "a sanitizer build installs no crash stack";
    pthread_key_t atEnd;
    ASSERT_EQ(pthread_key_create(&atEnd, RecordAtEnd), 0);

    Seen ours;
    PlatformStartThread("dm-test", [&] {
        pthread_setspecific(atEnd, &ours);
        ours.working = CurrentStack();
    }).join();
    EXPECT_TRUE(On(ours.working));
    EXPECT_FALSE(On(ours.atEnd)) << "the thread ended with its crash stack still on";

    // A library's thread with a stack of its own, calling us as the sound callback does.
    Seen own;
    std::vector<char> ownMemory(1 << 16);
    std::thread([&] {
        stack_t stack = {};
        stack.ss_sp = ownMemory.data();
        stack.ss_size = ownMemory.size();
        sigaltstack(&stack, nullptr);
        pthread_setspecific(atEnd, &own);
        PlatformInstallThreadCrashStack();
        PlatformInstallThreadCrashStack();
        own.working = CurrentStack();
    }).join();
    EXPECT_TRUE(On(own.working));
    EXPECT_EQ(own.working.ss_sp, ownMemory.data());
    EXPECT_TRUE(On(own.atEnd));
    EXPECT_EQ(own.atEnd.ss_sp, ownMemory.data()) << "a stack that is not ours was taken down";

    pthread_key_delete(atEnd);
}

}  // namespace
