#pragma once
// PerfCounter: the high-resolution counter a timer reads, as a 64-bit count
// and a count frequency. The standard counter reads the steady clock; tests
// hand a timer a counter of their own.

#include <cstdint>

class PerfCounter {
public:
    virtual ~PerfCounter() = default;
    // Counts per second; false when the system has no such counter.
    virtual bool frequency(int64_t* countsPerSecond) const = 0;
    // The count now.
    virtual int64_t now() const = 0;

    // The steady clock in nanoseconds; shared, without state.
    static const PerfCounter& standard();
};
