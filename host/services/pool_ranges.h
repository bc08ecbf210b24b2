#pragma once
// runRangesOnPool: work over the indices 0..count-1 cut into contiguous
// ranges, one per worker of the module's thread pool (NaxThreadPool). The
// pool runs its workers on at most lumThreadCount() threads; a thread the
// system will not make leaves its range to the calling thread, and a run
// inside another pool's threaded run stays on the calling thread. The pool
// reports no progress. Each range is given to work(lo, hi) (hi exclusive)
// exactly once; the call returns when all are done.

#include <functional>

// Ranges: at most maxRanges, none shorter than minPerRange (a count below
// 2 x minPerRange is one range on the calling thread).
void runRangesOnPool(int count, int minPerRange, int maxRanges,
                     const std::function<void(int, int)>& work);
