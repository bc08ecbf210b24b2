/*
 * Splits 0..count into adjoining half-open ranges of nearly equal size and runs work on them
 * through a pool made for this call. When only one range results, work runs directly in the
 * caller's thread.
 */
#include "host/services/pool_ranges.h"

#include <algorithm>
#include <memory>

#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"
#include "runtime/nax_thread_pool_worker.h"

namespace {

class RangeWorker : public NaxThreadPoolWorker {
public:
    RangeWorker(const std::function<void(int, int)>& work, int lo, int hi)
        : work_(work), lo_(lo), hi_(hi) {}
    void run() override { work_(lo_, hi_); }

private:
    // Only a reference, so the caller's function must outlive the worker's run.
    const std::function<void(int, int)>& work_;
    int lo_;
    int hi_;
};

}  // namespace

void runRangesOnPool(int count, int minPerRange, int maxRanges,
                     const std::function<void(int, int)>& work) {
    if (count <= 0) return;
    const int threads = lumThreadCount();
    // Rounding down keeps each range at minPerRange or more: 100 items at 30 each allow at most 3
    // ranges.
    const int ranges =
        std::max(1, std::min({threads, std::max(1, maxRanges), count / std::max(1, minPerRange)}));
    if (ranges <= 1) {
        work(0, count);
        return;
    }
    NaxThreadPool pool(ranges, false);
    pool.setReporting(false);
    pool.setCheckCancel(false);
    for (int r = 0; r < ranges; ++r) {
        // The product is widened because count * r can exceed int. Each end equals the next start:
        // 10 items in 3 ranges give 0..3, 3..6 and 6..10.
        const int lo = static_cast<int>(static_cast<long long>(count) * r / ranges);
        const int hi = static_cast<int>(static_cast<long long>(count) * (r + 1) / ranges);
        pool.setWorker(r, new RangeWorker(work, lo, hi));
    }
    pool.run(ranges);
}
