#pragma once
// A performance counter that moves only when a test tells it to, for the
// timers and clocks that read the time through an injected counter.

#include <cstdint>

#include "runtime/perf_counter.h"

// 1000 counts per second unless the test sets another rate.
class ManualCounter : public PerfCounter {
public:
    bool frequency(int64_t* countsPerSecond) const override {
        *countsPerSecond = perSecond;
        return perSecond > 0;
    }
    int64_t now() const override { return count; }

    int64_t perSecond = 1000;
    int64_t count = 0;
};
