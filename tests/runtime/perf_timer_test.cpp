/*
 * Checks a timer that turns the difference between two counter readings into seconds, using a
 * counter moved by hand so that the results are exact. The counter runs at 1000 per second unless
 * a test changes it, so its counts are milliseconds. Constructed with true, the timer starts at
 * once from the current count.
 */
#include "runtime/perf_timer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frame/query_context.h"
#include "runtime/manual_counter.h"

namespace {

TEST(PerfTimerTest, MeasuresThroughTheInjectedCounter) {
    ManualCounter counter;
    counter.count = 500;
    PerfTimer timer(true, counter);
    EXPECT_TRUE(timer.isAvailable());
    EXPECT_TRUE(timer.isRunning());
    counter.count += 1500;
    EXPECT_DOUBLE_EQ(timer.elapsed(), 1.5) << "running: grows with the counter";
    timer.stop();
    counter.count += 7000;
    EXPECT_DOUBLE_EQ(timer.elapsed(), 1.5) << "stopped: stays";

    timer.reset();
    counter.count += 3000;
    EXPECT_DOUBLE_EQ(timer.elapsed(), 0.0) << "reset: 0 until the next start";
    timer.start();
    counter.count += 250;
    // Only the 250 counts since start() are measured, not the 3000 that passed while the timer was
    // reset.
    EXPECT_DOUBLE_EQ(timer.elapsed(), 0.25);
}

TEST(PerfTimerTest, CountsBeyondThirtyTwoBits) {
    ManualCounter counter;
    counter.perSecond = 1000000000;  // nanoseconds: 32 bits hold about 4.3 s
    PerfTimer timer(true, counter);
    // Cut to 32 bits this count would be 1410065408, or about 1.41 s.
    counter.count = 10'000'000'000;  // 10 s
    EXPECT_NEAR(timer.elapsed(), 10.0, 1e-9);
}

TEST(PerfTimerTest, PrintsHoursMinutesSeconds) {
    struct Case {
        int64_t milliseconds;
        const char* text;
    };
    // Fractions of a second are dropped, not rounded: 3725.9 s is 1 h, 2 min and 5 s. Hours may
    // take more than two digits.
    const Case cases[] = {
        {3725900, "** Time: 01:02:05  \n"},
        {100LL * 3600 * 1000, "** Time: 100:00:00  \n"},
        {999, "** Time: 00:00:00  \n"},
    };
    for (const Case& c : cases) {
        ManualCounter counter;
        PerfTimer timer(true, counter);
        counter.count = c.milliseconds;
        timer.stop();
        std::ostringstream out;
        EXPECT_EQ(&timer.print(out), &out);
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(PerfTimerTest, WithoutACounterNothingRuns) {
    ManualCounter counter;
    // A rate of 0 means there is no usable counter; the timer must not start or divide by it, even
    // though it is asked to run.
    counter.perSecond = 0;
    PerfTimer timer(true, counter);
    EXPECT_FALSE(timer.isAvailable());
    EXPECT_FALSE(timer.isRunning());
    counter.count = 12345;
    EXPECT_DOUBLE_EQ(timer.elapsed(), 0.0);
}

TEST(PerfTimerTest, StandardCounterMovesForward) {
    PerfTimer timer(true);
    ASSERT_TRUE(timer.isAvailable());
    EXPECT_GE(timer.elapsed(), 0.0);
    void* found = nullptr;
    EXPECT_TRUE(timer.queryInterface("INaxClock", &found, false));
    // The cast matters: the INaxClock part of the object may lie at another address than the timer
    // itself.
    EXPECT_EQ(found, static_cast<INaxClock*>(&timer));
    EXPECT_TRUE(timer.queryInterface("PerfTimer", &found, false));
    EXPECT_EQ(found, &timer);
}

}  // namespace
