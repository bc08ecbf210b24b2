#include "runtime/report_clock.h"

ReportClock::ReportClock(int64_t intervalMs, const PerfCounter& counter) : counter_(counter) {
    int64_t perSecond = 0;
    // Without a counter every reading is due: reports then follow the
    // loop's count rule and every kReadEvery-th step.
    if (counter_.frequency(&perSecond) && perSecond > 0)
        interval_ = intervalMs > 0
                        ? intervalMs * (perSecond / 1000) + intervalMs * (perSecond % 1000) / 1000
                        : 0;
    last_ = counter_.now();
}

bool ReportClock::due() {
    if (++calls_ < kReadEvery) return false;
    calls_ = 0;
    const int64_t now = counter_.now();
    if (now - last_ < interval_) return false;
    last_ = now;
    return true;
}
