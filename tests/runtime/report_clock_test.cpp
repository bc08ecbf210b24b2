#include "runtime/report_clock.h"

#include <gtest/gtest.h>

#include "runtime/manual_counter.h"

namespace {

// The steps `due` answers true among the next n.
int dueAmong(ReportClock& clock, int n) {
    int due = 0;
    for (int k = 0; k < n; ++k)
        due += clock.due() ? 1 : 0;
    return due;
}

TEST(ReportClock, AnswersOnceTheIntervalHasPassedAndReadsTheCounterEveryFewSteps) {
    ManualCounter counter;
    counter.count = 5000;
    ReportClock clock(100, counter);
    EXPECT_EQ(dueAmong(clock, 1000), 0) << "the time stands still";
    counter.count += 99;
    EXPECT_EQ(dueAmong(clock, 1000), 0) << "99 ms";
    counter.count += 1;
    // The counter is read at every eighth step: the next reading answers.
    EXPECT_EQ(dueAmong(clock, ReportClock::kReadEvery), 1) << "100 ms";
    EXPECT_EQ(dueAmong(clock, 1000), 0) << "the interval starts again";
    counter.count += 250;
    EXPECT_EQ(dueAmong(clock, 1000), 1) << "one report however long the pause";
}

TEST(ReportClock, WithoutACounterEveryReadingIsDue) {
    ManualCounter counter;
    counter.perSecond = 0;
    ReportClock clock(100, counter);
    EXPECT_EQ(dueAmong(clock, 8 * ReportClock::kReadEvery), 8);
}

}  // namespace
