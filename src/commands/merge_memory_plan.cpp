/*
 * Decides in 64-bit integer arithmetic whether a merge stays in memory, settling the merged points
 * first and then testing the triangulation against what they leave.
 */
#include "commands/merge_memory_plan.h"

#include <algorithm>

#include "commands/full_data_reload_step.h"

namespace {

constexpr std::int64_t kBudgetCap = std::int64_t{1} << 31;

}  // namespace

int mergeBytesPerPoint(bool extraPointData) {
    return extraPointData ? 61 : 49;
}

std::int64_t mergePointBudget(std::int64_t availableMemory, int bytesPerPoint) {
    if (bytesPerPoint <= 0) return kBudgetCap;
    // For example, 4,900,000,000 bytes at 49 per point give a budget of 100,000,000 points.
    return std::min(availableMemory / bytesPerPoint, kBudgetCap);
}

double fullDataReloadRatio(std::int64_t fullPoints, std::int64_t budget) {
    if (budget <= 0) return 1.0;
    return fullDataReloadStep(static_cast<double>(fullPoints), static_cast<double>(budget));
}

MergeMemoryPlan planMergeMemory(const MergeMemoryInput& in,
                                const std::function<bool(unsigned, unsigned*)>& sampled) {
    MergeMemoryPlan plan;
    const std::int64_t b = mergeBytesPerPoint(in.extraPointData);
    const std::int64_t n = in.usedPoints;
    // The division rounds down and the test is strict: 490 bytes at 49 fit 9 points but not 10.
    // When it holds, at least b bytes remain, so the subtraction below cannot go negative.
    const bool fits = in.availableMemory / b > n;
    plan.largeData = !fits || in.largeDataFlag;
    plan.memoryLeft = in.availableMemory;
    if (in.keepPoints) plan.memoryLeft = fits ? in.availableMemory - b * n : 0;
    const std::uint32_t count = in.reloadFullData ? in.fullPoints : in.usedPoints;
    plan.trianglePoints = count;
    unsigned out = 0;
    if (sampled && sampled(count, &out)) plan.trianglePoints = out;
    // With those 9 points kept, 49 bytes remain; at 10 bytes each that covers 4 points, so the
    // plan turns to large data.
    if (!plan.largeData && in.envelBytesPerPoint > 0 &&
        plan.memoryLeft / in.envelBytesPerPoint < static_cast<std::int64_t>(plan.trianglePoints))
        plan.largeData = true;
    return plan;
}
