/*
 * Measures the time between two readings of a counter and converts it to seconds with factors
 * worked out once in the constructor. While the timer runs, elapsed reads the counter afresh;
 * after stop it uses the stored end.
 */
#include "runtime/perf_timer.h"

#include <cstdio>
#include <ostream>

#include "frame/query_context.h"

PerfTimer::PerfTimer(bool startNow, const PerfCounter& counter) : counter_(counter) {
    int64_t frequency = 0;
    // Both factors stay 0 here, so elapsed answers 0 whatever the counter gives, and startNow is
    // ignored.
    if (!counter_.frequency(&frequency) || frequency <= 0) return;
    available_ = true;
    secondsPerCount_ = 1.0 / static_cast<double>(frequency);
    secondsPerHigh_ = 4294967296.0 * secondsPerCount_;
    if (startNow) start();
}

bool PerfTimer::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxClock*>(this),
                              INaxClock::kInterfaceName);
}

// Starting again discards the earlier interval; times do not add up over several runs.
void PerfTimer::start() {
    running_ = true;
    startCount_ = counter_.now();
}

void PerfTimer::stop() {
    stopCount_ = counter_.now();
    running_ = false;
}

void PerfTimer::reset() {
    startCount_ = counter_.now();
    stopCount_ = startCount_;
    running_ = false;
}

double PerfTimer::elapsed() {
    const int64_t end = running_ ? counter_.now() : stopCount_;
    // Unsigned subtraction wraps instead of overflowing. The upper half is then taken as signed,
    // so a difference of -1 gives high -1 and low 4294967295, which add up to -1 count.
    const uint64_t d = static_cast<uint64_t>(end) - static_cast<uint64_t>(startCount_);
    const auto high = static_cast<int32_t>(static_cast<uint32_t>(d >> 32));
    const auto low = static_cast<uint32_t>(d);
    return high * secondsPerHigh_ + low * secondsPerCount_;
}

std::ostream& PerfTimer::print(std::ostream& out) {
    // Fractions of a second are cut off: 3725.9 prints as 01:02:05.
    const int s = static_cast<int>(elapsed());
    char text[1000];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d  ", s / 3600, (s / 60) % 60, s % 60);
    out << "** Time: " << text << std::endl;
    return out;
}
