#pragma once
// How a merge of scans into one surface fits in memory: whether it runs in
// memory or through the host's temporary files (large-data mode), the point
// budget of the triangulation and the sampling ratio of a full-data reload.
//
// The triangulation's bytes per point come from the setting "Advanced/Envel
// Byte Per Point". A value of 0 or less (a missing key reads 0) means no
// budget: the budget is then the cap 2^31 points and the triangulation's
// memory test is skipped, rather than dividing by it.

#include <cstdint>
#include <functional>

// What the plan is made of.
struct MergeMemoryInput {
    std::uint32_t usedPoints = 0;      // N: the points the merge works on
    std::uint32_t fullPoints = 0;      // F: the points of the scans' full data
    std::int64_t availableMemory = 0;  // M, bytes
    bool extraPointData = false;       // some object carries extra point data
    bool keepPoints = false;           // "Keep Original Data"
    bool reloadFullData = false;
    bool largeDataFlag = false;  // "Advanced/LDH Flag" set
    int envelBytesPerPoint = 0;  // "Advanced/Envel Byte Per Point"
};

struct MergeMemoryPlan {
    bool largeData = false;
    // The memory the triangulation may take (M less the kept originals).
    std::int64_t memoryLeft = 0;
    // The points the triangulation takes.
    std::uint32_t trianglePoints = 0;
};

// The bytes per point the merged points take: 61 with extra point data,
// else 49.
int mergeBytesPerPoint(bool extraPointData);

// The point budget: memory / bytes per point (64-bit), at most 2^31; 2^31
// when bytesPerPoint is 0 or less.
std::int64_t mergePointBudget(std::int64_t availableMemory, int bytesPerPoint);

// The thinning ratio of a full-data reload: the reload's grid step
// (fullDataReloadStep) for the budget, sqrt(0.95 fullPoints / budget), at
// least 1 (also for a budget of 0 or less).
double fullDataReloadRatio(std::int64_t fullPoints, std::int64_t budget);

// The plan:
// 1. large data when M / b is not greater than N (b = mergeBytesPerPoint),
//    else when the flag is set;
// 2. with Keep Original Data the originals stay: memory left M - b N when
//    M / b > N, else 0;
// 3. the triangulation's points: N, or F with a full-data reload, or what
//    `sampled` (count, &out) makes of that when it answers true;
// 4. still in memory: large data when (memory left) / envelBytesPerPoint is
//    below those points; skipped when envelBytesPerPoint is 0 or less.
MergeMemoryPlan planMergeMemory(const MergeMemoryInput& in,
                                const std::function<bool(unsigned, unsigned*)>& sampled);
