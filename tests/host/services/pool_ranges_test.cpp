// runRangesOnPool: every index is worked on exactly once, in ranges no
// shorter and no more than asked, whether the ranges get threads of their
// own, the system refuses every thread, or the run sits inside another
// pool's threaded run.

#include "host/services/pool_ranges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"
#include "runtime/thread_seam.h"
#include "support/paged_fixture.h"

namespace {

// Gathers what the workers did, possibly from several threads at once. The visit counters are
// atomic because ranges may run side by side, while the two vectors grow under the mutex. Both are
// appended under one lock, so ranges[k] ran on threads[k].
struct RangeRecord {
    std::vector<std::atomic<int>> visits;
    std::mutex mutex;
    std::vector<std::pair<int, int>> ranges;
    std::vector<std::thread::id> threads;

    // The counters get their final number here, since atomics cannot be moved and the vector could
    // not grow later.
    explicit RangeRecord(int count) : visits(static_cast<std::size_t>(count)) {}

    // The function keeps a pointer to this record, so the record must outlive the run it is handed
    // to.
    std::function<void(int, int)> work() {
        return [this](int lo, int hi) {
            for (int i = lo; i < hi; ++i)
                ++visits[static_cast<std::size_t>(i)];
            std::lock_guard lock(mutex);
            ranges.emplace_back(lo, hi);
            threads.push_back(std::this_thread::get_id());
        };
    }
    // A record of count 0 passes, which is what the "nothing to do" case relies on.
    bool eachOnce() const {
        for (const std::atomic<int>& v : visits)
            if (v.load() != 1) return false;
        return true;
    }
};

class PoolRangesTest : public PagedTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        PagedTest::TearDown();
    }
};

TEST_F(PoolRangesTest, EveryIndexOnceInTheRangesAsked) {
    const struct {
        const char* name;
        // The expected number of ranges is the smallest of processors, maxRanges and count /
        // minPerRange rounded down: 1000 / 400 gives 2, and 700 / 400 gives 1 although 8 threads
        // are allowed.
        int processors, count, minPerRange, maxRanges, ranges;
    } cases[] = {
        {"one thread", 1, 10000, 100, 8, 1},
        {"capped by threads", 4, 10000, 100, 8, 4},
        {"capped by the range count", 8, 10000, 100, 3, 3},
        {"capped by the shortest range", 8, 1000, 400, 8, 2},
        {"too short to cut", 8, 700, 400, 8, 1},
        {"nothing to do", 8, 0, 1, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        thread_seam::setProcessorCount(c.processors);
        RangeRecord record(c.count);
        runRangesOnPool(c.count, c.minPerRange, c.maxRanges, record.work());
        EXPECT_TRUE(record.eachOnce());
        EXPECT_EQ(static_cast<int>(record.ranges.size()), c.ranges);
        for (const auto& [lo, hi] : record.ranges)
            if (c.ranges > 1) EXPECT_GE(hi - lo, c.minPerRange);
    }
}

TEST_F(PoolRangesTest, RefusedThreadsAndNestedRunsStayOnTheCallingThread) {
    thread_seam::setProcessorCount(4);
    thread_seam::setStartRefusal([](const NaxThreadClass*) { return true; });
    RangeRecord refused(4000);
    runRangesOnPool(4000, 100, 4, refused.work());
    EXPECT_TRUE(refused.eachOnce());
    // The work is still cut into four ranges; being refused threads changes where they run, not
    // how they are cut.
    EXPECT_EQ(refused.ranges.size(), 4u);
    for (const std::thread::id& id : refused.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    thread_seam::setStartRefusal(nullptr);

    // Two outer ranges on threads of their own, each cutting its own work:
    // the inner runs stay on the outer range's thread.
    std::mutex mutex;
    std::vector<bool> innerOnOwnThread;
    std::vector<bool> innerOnce;
    // Two indices, at least one per range and at most two ranges: the lambda runs twice, so each
    // result vector ends with two entries.
    runRangesOnPool(2, 1, 2, [&](int, int) {
        RangeRecord inner(4000);
        runRangesOnPool(4000, 100, 4, inner.work());
        bool own = true;
        for (const std::thread::id& id : inner.threads)
            own = own && id == std::this_thread::get_id();
        std::lock_guard lock(mutex);
        innerOnOwnThread.push_back(own);
        innerOnce.push_back(inner.eachOnce());
    });
    EXPECT_EQ(innerOnOwnThread, (std::vector<bool>{true, true}));
    EXPECT_EQ(innerOnce, (std::vector<bool>{true, true}));
}

}  // namespace
