#include "modifiers/run_on_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "host/services/stand_in_progress.h"
#include "runtime/thread_seam.h"
#include "support/paged_fixture.h"

namespace {

// An algorithm whose workers each handle one share of an array.
class Shares {
public:
    explicit Shares(int n) : done(n, 0) {}

    void work(NaxThreadPoolWorker* worker) {
        const int n = static_cast<int>(done.size());
        const int first = n * worker->index() / worker->numWorkers();
        const int last = n * (worker->index() + 1) / worker->numWorkers();
        for (int i = first; i < last; ++i)
            done[static_cast<size_t>(i)] += 1;
        calls.fetch_add(1);
    }

    // Reports until the run is cancelled: each report wakes the calling
    // thread, whose updates come while the workers report (the bound, over
    // half a minute, only keeps a broken pool from hanging the test).
    void reportUntilStopped(NaxThreadPoolWorker* worker) {
        for (int i = 0; i < 1000000; ++i) {
            if (!worker->reportProgress(i % 100, 100)) return;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    std::vector<int> done;
    std::atomic<int> calls{0};
};

class RunOnPoolTest : public PagedTest {};

TEST_F(RunOnPoolTest, EveryWorkerRunsTheMethodOnItsShare) {
    for (int workers : {1, 3, 16}) {
        SCOPED_TRACE(workers);
        Shares shares(1000);
        EXPECT_TRUE(runOnPool(&shares, &Shares::work, workers, true, 0, 100));
        EXPECT_EQ(shares.calls.load(), workers);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(shares.done[static_cast<size_t>(i)], 1) << i;
    }
}

TEST_F(RunOnPoolTest, ACancelledRunAnswersFalse) {
    auto* progress = new StandInProgress;
    host().addService(INaxProgress::kInterfaceName, progress);
    progress->cancelAtUpdate(2);
    Shares shares(10);
    EXPECT_FALSE(runOnPool(&shares, &Shares::reportUntilStopped, 4, true, 0, 100));

    progress->cancelAtUpdate(0);
    StandInProgress* calm = new StandInProgress;
    host().addService(INaxProgress::kInterfaceName, calm);
    EXPECT_TRUE(runOnPool(&shares, &Shares::work, 4, true, 0, 100));
}

// A cancel that the host first answers at the pool's end report, when every
// worker has finished its share, ends a run on threads as cancelled when
// cancel checking is on; without cancel checking the run completes as asked.
TEST_F(RunOnPoolTest, ACancelAtTheEndReportIsHonouredWhenCheckingCancels) {
    auto* progress = new StandInProgress;
    host().addService(INaxProgress::kInterfaceName, progress);
    for (int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        thread_seam::setProcessorCount(threads);
        for (bool checkCancel : {true, false}) {
            progress->cancelAtFraction(-1.0f);
            progress->cancelAtFraction(1.0f);
            Shares shares(1000);
            EXPECT_EQ(runOnPool(&shares, &Shares::work, 4, checkCancel, 0, 100), !checkCancel);
            EXPECT_EQ(shares.calls.load(), 4) << "every share was done before the cancel";
        }
    }
    thread_seam::restore();
    progress->cancelAtFraction(-1.0f);
}

}  // namespace
