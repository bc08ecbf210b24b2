/*
 * Supplies the standard counter from the steady clock, taking the count rate from the clock's own
 * period type.
 */
#include "runtime/perf_counter.h"

#include <chrono>

namespace {

class SteadyCounter final : public PerfCounter {
public:
    bool frequency(int64_t* countsPerSecond) const override {
        using Period = std::chrono::steady_clock::period;
        *countsPerSecond = Period::den / Period::num;
        return *countsPerSecond > 0;
    }
    int64_t now() const override {
        return std::chrono::steady_clock::now().time_since_epoch().count();
    }
};

}  // namespace

// The local static is built once, on first use, even with several threads calling.
const PerfCounter& PerfCounter::standard() {
    static const SteadyCounter counter;
    return counter;
}
