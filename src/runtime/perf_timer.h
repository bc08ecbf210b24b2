#pragma once
// PerfTimer: the module's stop-watch, reading a high-resolution counter (the
// steady clock unless another counter is given; the counter must outlive the
// timer).

#include <cstdint>

#include "runtime/inax_clock.h"
#include "runtime/perf_counter.h"

class PerfTimer : public virtual INaxClock {
public:
    // Counters 0, not running; started at once when asked and the counter is
    // available.
    explicit PerfTimer(bool startNow = false, const PerfCounter& counter = PerfCounter::standard());

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "PerfTimer"; }

    bool isAvailable() override { return available_; }
    void start() override;
    void stop() override;
    void reset() override;
    double elapsed() override;
    std::ostream& print(std::ostream& out) override;

    bool isRunning() const { return running_; }

private:
    const PerfCounter& counter_;
    bool available_ = false;
    bool running_ = false;
    int64_t startCount_ = 0;
    int64_t stopCount_ = 0;
    double secondsPerCount_ = 0.0;
    double secondsPerHigh_ = 0.0;  // seconds of one unit of the count's upper 32 bits
};
