#include "runtime/thread_shares.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runtime/out_of_memory.h"
#include "runtime/thread_seam.h"

namespace {

// Refuses every other thread start (the first one is refused), or all.
std::atomic<int> gStarts{0};
bool refuseEveryOther(const NaxThreadClass*) {
    return gStarts.fetch_add(1) % 2 == 0;
}
bool refuseAll(const NaxThreadClass*) {
    return true;
}

class ThreadSharesTest : public ::testing::Test {
protected:
    void TearDown() override {
        thread_seam::restore();
        gStarts.store(0);
    }
};

// Every share runs once, share 0 on the calling thread; a share whose
// thread cannot be created runs on the calling thread as well.
TEST_F(ThreadSharesTest, EveryShareRunsOnceAndRefusedOnesRunOnTheCallingThread) {
    struct Case {
        const char* name;
        thread_seam::StartRefusal refusal;
        int shares;
        int onCaller;  // shares run on the calling thread
    };
    const Case cases[] = {
        {"all threads start", nullptr, 5, 1},
        {"every other start refused", &refuseEveryOther, 5, 3},
        {"no thread at all", &refuseAll, 5, 5},
        {"one share", nullptr, 1, 1},
        {"no share", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        thread_seam::setStartRefusal(c.refusal);
        gStarts.store(0);
        std::mutex mutex;
        std::vector<int> runs(static_cast<size_t>(c.shares), 0);
        std::vector<std::thread::id> threads(static_cast<size_t>(c.shares));
        runThreadShares(c.shares, [&](int share) {
            std::lock_guard lock(mutex);
            ++runs[static_cast<size_t>(share)];
            threads[static_cast<size_t>(share)] = std::this_thread::get_id();
        });
        int onCaller = 0;
        for (int s = 0; s < c.shares; ++s) {
            EXPECT_EQ(runs[static_cast<size_t>(s)], 1) << s;
            onCaller += threads[static_cast<size_t>(s)] == std::this_thread::get_id();
        }
        EXPECT_EQ(onCaller, c.onCaller);
        if (c.shares > 0) {
            EXPECT_EQ(threads[0], std::this_thread::get_id());
        }
    }
}

// A failure in a share, on a thread or on the calling thread, reaches the
// caller once every thread is joined; a reported out-of-memory end wins
// over a plain failure.
TEST_F(ThreadSharesTest, AFailureInAShareIsRaisedOnTheCallingThreadAfterTheJoins) {
    struct Case {
        const char* name;
        int plainFailure;  // the share that throws std::bad_alloc, or -1
        int reportedEnd;   // the share that throws OutOfMemoryEnd, or -1
        bool expectReportedEnd;
    };
    const Case cases[] = {
        {"on a thread", 2, -1, false},
        {"on the calling thread", 0, -1, false},
        {"a reported end on a thread wins", 0, 3, true},
        {"a reported end on the calling thread wins", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> finished{0};
        bool reportedEnd = false;
        bool raised = false;
        try {
            runThreadShares(4, [&](int share) {
                if (share == c.plainFailure) throw std::bad_alloc();
                if (share == c.reportedEnd) throw OutOfMemoryEnd();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                finished.fetch_add(1);
            });
        } catch (const OutOfMemoryEnd&) {
            raised = reportedEnd = true;
        } catch (const std::bad_alloc&) {
            raised = true;
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(reportedEnd, c.expectReportedEnd);
        // The shares on threads had finished: nothing runs after the raise.
        const int failing = (c.plainFailure >= 0) + (c.reportedEnd >= 0);
        EXPECT_EQ(finished.load(), 4 - failing);
    }
}

}  // namespace
