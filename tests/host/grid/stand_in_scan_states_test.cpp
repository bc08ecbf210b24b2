/*
 * Checks how a scan turns a point state into a set of points; one scan and one result vector run
 * through all steps, so later expectations depend on earlier calls.
 */
#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "host/grid/stand_in_scan.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using StandInScanStatesTest = PagedTest;

TEST_F(StandInScanStatesTest, PointsInAState) {
    IPtr<StandInScan> scan(new StandInScan);
    for (int c = 1; c <= 4; ++c)
        scan->addPoint(1, c, NaxVector(c, 0, 0), c != 2);
    scan->selection()->set(4);
    EXPECT_EQ(scan->statePoints(), scan->points());
    EXPECT_EQ(scan->pointState(0), IScan::kValidPoints);
    EXPECT_EQ(scan->pointState(IScan::kAllPoints), IScan::kAllPoints);

    BitVector out(2);
    out.set(2);
    ASSERT_TRUE(scan->pointsInState(out, IScan::kAllPoints));
    EXPECT_EQ(out.getNumSet(), 4);
    ASSERT_TRUE(scan->pointsInState(out, 0));  // the current state: valid points
    EXPECT_EQ(out.getNumSet(), 3);
    // Without a mode the result replaces the old contents: point 2, added as not valid, is gone.
    EXPECT_FALSE(out.isSet(2));

    scan->setCurrentState(IScan::kSelectedPoints);
    // Selected point 4 is already among 1, 3 and 4, so the count stays 3.
    ASSERT_TRUE(scan->pointsInState(out, 0, 1));  // mode 1 adds
    EXPECT_EQ(out.getNumSet(), 3);
    ASSERT_TRUE(scan->pointsInState(out, 0));
    EXPECT_EQ(out.getNumSet(), 1);
    EXPECT_TRUE(out.isSet(4));

    // A refused state leaves the vector as the last call filled it.
    EXPECT_FALSE(scan->pointsInState(out, 7));
    EXPECT_EQ(out.getNumSet(), 1);
}

}  // namespace
