#pragma once
// ReportClock: paces the progress reports of a long loop by time as well as
// by count, so that a cancel is seen soon also where single steps are slow
// (large neighbourhoods, heavy fits) and a count of steps between reports
// can take seconds. The loop asks `due` once per step, besides its own
// count rule; `due` answers true once the interval has passed since the
// clock was made or last answered true. The counter is read only every few
// calls, so asking costs next to nothing. One clock serves one thread.

#include <cstdint>

#include "runtime/perf_counter.h"

class ReportClock {
public:
    // A tenth of a second: well below what a user waits for after Ctrl+C,
    // well above the cost of a report.
    static constexpr int64_t kDefaultIntervalMs = 100;
    // Calls between two readings of the counter.
    static constexpr int kReadEvery = 8;

    explicit ReportClock(int64_t intervalMs = kDefaultIntervalMs,
                         const PerfCounter& counter = PerfCounter::standard());

    // Counts one step; true when a report is due by time (the interval then
    // starts again).
    bool due();

private:
    const PerfCounter& counter_;
    int64_t interval_ = 0;  // in counts of the counter
    int64_t last_ = 0;
    int calls_ = 0;
};
