/*
 * Drives a ProgressStepper through loops of known length with a callback that records each report
 * and can answer false from a chosen count on. The tests check how many reports arrive, that a
 * false answer ends the stepping, and that repeated finishes after one init reach the callback
 * once.
 */
#include "modifiers/progress_stepper.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frame/progress_callback_base.h"

namespace {

// Records the reports; answers false from the report with count `stopAt`.
class RecordingMixin : public ProgressCallbackBase {
public:
    bool report(int i, int n) override {
        reports.emplace_back(i, n);
        return stopAt == 0 || i < stopAt;
    }
    bool endReport() override {
        ++ends;
        return true;
    }

    std::vector<std::pair<int, int>> reports;
    int ends = 0;
    int stopAt = 0;
};

TEST(ProgressStepper, ReportsAboutEveryHundredthOfTheLoop) {
    struct Case {
        int n;
        int reports;
        int firstAt;
    };
    // Fewer than 100 steps: every step reports.
    for (const Case& c : {Case{1, 1, 1}, Case{99, 99, 1}, Case{100, 100, 1}, Case{250, 125, 2},
                          Case{1000, 100, 10}, Case{1050, 105, 10}}) {
        SCOPED_TRACE(c.n);
        RecordingMixin mixin;
        ProgressStepper stepper(&mixin, c.n);
        for (int i = 0; i < c.n; ++i)
            ASSERT_TRUE(stepper.step());
        ASSERT_EQ(static_cast<int>(mixin.reports.size()), c.reports);
        EXPECT_EQ(mixin.reports.front(), std::make_pair(c.firstAt, c.n));
        // The interval is max(1, n / 100), the max guarding the remainder against zero when n is
        // below 100. For n = 250 it is 2, so the last report is at 250.
        EXPECT_EQ(mixin.reports.back().first, c.n - c.n % std::max(1, c.n / 100));
    }
}

TEST(ProgressStepper, StopsWhenAReportSaysSoAndFinishesOnce) {
    RecordingMixin mixin;
    mixin.stopAt = 30;
    ProgressStepper stepper;
    stepper.init(&mixin, 1000);
    int steps = 0;
    while (stepper.step())
        ++steps;
    // With 1000 steps a report comes every 10th; at 30 the check 30 < 30 fails, so that step is
    // counted but answers false.
    EXPECT_EQ(steps, 29);
    EXPECT_EQ(stepper.count(), 30);

    stepper.finish();
    stepper.finish();
    EXPECT_EQ(mixin.ends, 1);

    stepper.init(&mixin, 10);  // a new loop finishes again
    stepper.finish();
    EXPECT_EQ(mixin.ends, 2);

    ProgressStepper silent(nullptr, 5);
    EXPECT_TRUE(silent.step());
    silent.finish();
}

}  // namespace
