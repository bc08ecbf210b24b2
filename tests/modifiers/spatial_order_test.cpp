// The space-filling order of point numbers: the same numbers come back,
// neighbours in space end up next to each other, points in one cell keep
// ascending numbers, and points without finite coordinates are kept.

#include "modifiers/spatial_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "support/paged_fixture.h"

namespace {

using SpatialOrderTest = PagedTest;

TEST_F(SpatialOrderTest, KeepsTheNumbersAndGroupsNeighbours) {
    // Two clusters far apart, their points interleaved in number order, and
    // three copies of one position.
    FloatPArray points;
    for (int i = 0; i < 100; ++i)
        points.appendXYZ(i % 2 == 0 ? 0.001 * i : 100.0 + 0.001 * i, 0.0, 0.0);
    for (int i = 0; i < 3; ++i)
        points.appendXYZ(50.0, 50.0, 50.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bad[3] = {nan, 0.0f, 0.0f};
    points.appendFloats(bad);
    std::vector<int> ids;
    for (int i = points.size(); i >= 1; --i)
        ids.push_back(i);
    sortSpatially(points, ids);

    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 1; i <= points.size(); ++i)
        ASSERT_EQ(sorted[static_cast<size_t>(i - 1)], i) << "a permutation";
    // Each cluster is one run.
    int changes = 0;
    for (size_t j = 1; j < ids.size(); ++j) {
        const bool a = ids[j - 1] <= 100 && ids[j - 1] % 2 == 1;
        const bool b = ids[j] <= 100 && ids[j] % 2 == 1;
        if (a != b) ++changes;
    }
    EXPECT_LE(changes, 2);
    const auto at = std::find(ids.begin(), ids.end(), 101);
    ASSERT_LE(at + 2, ids.end() - 1);
    EXPECT_EQ(at[1], 102) << "one cell: ascending numbers";
    EXPECT_EQ(at[2], 103);
}

TEST_F(SpatialOrderTest, ACloudFarFromZeroKeepsTheOrderItHasAtZero) {
    // Read as floats, the points of a cloud 1 m wide at 6e6 would fall on a
    // few steps of 0.5 m and lose their order.
    std::vector<int> orders[2];
    for (int k = 0; k < 2; ++k) {
        const double offset[3] = {6e6 * k, 4e6 * k, 100.0 * k};
        DoublePArray points;
        for (int i = 0; i < 400; ++i)
            points.appendXYZ(offset[0] + std::fmod(0.618034 * i, 1.0),
                             offset[1] + std::fmod(0.414214 * i, 1.0),
                             offset[2] + 0.01 * std::sin(i));
        for (int i = points.size(); i >= 1; --i)
            orders[k].push_back(i);
        sortSpatially(points, orders[k]);
    }
    EXPECT_EQ(orders[1], orders[0]);
}

}  // namespace
