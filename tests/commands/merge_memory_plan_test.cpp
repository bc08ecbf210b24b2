// How a merge of scans decides between memory and temporary files, the
// budget a missing "Advanced/Envel Byte Per Point" no longer divides by, and
// the grid step of a full-data reload.

#include "commands/merge_memory_plan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/full_data_reload_step.h"

namespace {

TEST(MergeMemoryPlan, LargeDataWhenThePointsDoNotFitOrTheFlagAsks) {
    MergeMemoryInput in;
    in.usedPoints = 1000;
    in.envelBytesPerPoint = 1;
    in.availableMemory = 49 * 1000;  // M / 49 equals N: not greater, so large data
    EXPECT_TRUE(planMergeMemory(in, nullptr).largeData);
    in.availableMemory = 49 * 1001;
    EXPECT_FALSE(planMergeMemory(in, nullptr).largeData);
    in.extraPointData = true;  // 61 bytes a point
    EXPECT_TRUE(planMergeMemory(in, nullptr).largeData);
    in.extraPointData = false;
    in.largeDataFlag = true;
    EXPECT_TRUE(planMergeMemory(in, nullptr).largeData);
}

TEST(MergeMemoryPlan, TheTriangulationTestUsesTheMemoryLeftAndTheReloadedCount) {
    MergeMemoryInput in;
    in.usedPoints = 1000;
    in.fullPoints = 4000;
    in.availableMemory = 100000;
    in.envelBytesPerPoint = 50;  // 2000 points' worth
    MergeMemoryPlan plan = planMergeMemory(in, nullptr);
    EXPECT_FALSE(plan.largeData);
    EXPECT_EQ(plan.trianglePoints, 1000u);

    in.keepPoints = true;  // 49000 bytes stay with the originals: 1020 points' worth left
    plan = planMergeMemory(in, nullptr);
    EXPECT_EQ(plan.memoryLeft, 100000 - 49 * 1000);
    EXPECT_FALSE(plan.largeData);
    in.usedPoints = 1100;  // 46100 left: 922 points' worth, below 1100
    EXPECT_TRUE(planMergeMemory(in, nullptr).largeData);

    in = {};
    in.usedPoints = 1000;
    in.fullPoints = 4000;
    in.availableMemory = 100000;
    in.envelBytesPerPoint = 50;
    in.reloadFullData = true;  // the first test keeps N, the second takes F
    plan = planMergeMemory(in, nullptr);
    EXPECT_EQ(plan.trianglePoints, 4000u);
    EXPECT_TRUE(plan.largeData);
    // Sampled down to 1500 by the widget: it fits again.
    plan = planMergeMemory(in, [](unsigned count, unsigned* out) {
        *out = count * 3 / 8;
        return true;
    });
    EXPECT_EQ(plan.trianglePoints, 1500u);
    EXPECT_FALSE(plan.largeData);
}

TEST(MergeMemoryPlan, NoBytesPerPointMeansNoBudgetInsteadOfADivisionByZero) {
    EXPECT_EQ(mergePointBudget(1000, 0), std::int64_t{1} << 31);
    EXPECT_EQ(mergePointBudget(1000, -3), std::int64_t{1} << 31);
    EXPECT_EQ(mergePointBudget(1000, 10), 100);
    EXPECT_EQ(mergePointBudget(std::int64_t{1} << 40, 1), std::int64_t{1} << 31);
    MergeMemoryInput in;
    in.usedPoints = 1000;
    in.availableMemory = 1000000;
    in.envelBytesPerPoint = 0;
    EXPECT_FALSE(planMergeMemory(in, nullptr).largeData) << "the triangulation test is skipped";
}

TEST(MergeMemoryPlan, TheReloadRatioThinsOnlyBeyondTheBudget) {
    EXPECT_EQ(fullDataReloadRatio(1000, 2000), 1.0);
    EXPECT_NEAR(fullDataReloadRatio(4000, 1000), std::sqrt(0.95 * 4), 1e-12);
    EXPECT_NEAR(fullDataReloadRatio(4000, 1000), 1.949, 1e-3);
    EXPECT_EQ(fullDataReloadRatio(4000, 0), 1.0);
    // Reload Scans' step by the same rule: 2,000,000 full points to 500,000
    // thin by sqrt(3.8); a target at or above 0.95 x the full points keeps
    // the full data.
    EXPECT_NEAR(fullDataReloadStep(2000000, 500000), std::sqrt(3.8), 1e-12);
    EXPECT_EQ(fullDataReloadStep(2000000, 1900000), 1.0);
    EXPECT_EQ(fullDataReloadStep(2000000, 2000000), 1.0);
}

}  // namespace
