// The grid data selector tool: the automatic tolerance, and what the scans
// hear after a selection in place or into copies.

#include <vector>

#include "grid/grid_data_selector.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "runtime/distance_info.h"
#include "tools/ipoint_grid_data_selector.h"
#include "tools/point_grid_data_selector.h"
#include "tools_fixture.h"

namespace {

class PointGridDataSelectorTest : public ToolTest {
protected:
    // The grid services are added to the host that the base set-up makes, so the order matters.
    // Without them there would be nothing for the tool to build on, hence the assert.
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }

    // A scan of two points whose box has the given diagonal.
    static IPtr<StandInScanObject> scanWithDiagonal(double diagonal) {
        IPtr<StandInScan> scan(new StandInScan);
        scan->addPoint(1, 1, NaxVector(0, 0, 0));
        // 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, so the distance from
        // the origin is exactly the wanted diagonal.
        scan->addPoint(1, 2, NaxVector(0.6 * diagonal, 0.8 * diagonal, 0));
        return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
    }

    // Adds the comparison's result as 0 or 1, so the sum is the number of notices of that kind.
    static int count(const StandInScanObject& object, ScanNotice::Kind kind) {
        int n = 0;
        for (const ScanNotice& notice : object.notices())
            n += notice.kind == kind;
        return n;
    }
};

// With diagonals of 100 and 300 the automatic tolerance is 0.8, which equals 0.004 times their
// mean of 200.
TEST_F(PointGridDataSelectorTest, OnlyValuesAroundMinusOneAskForTheAutomaticTolerance) {
    IPtr<StandInScanObject> a = scanWithDiagonal(100);
    IPtr<StandInScanObject> b = scanWithDiagonal(300);
    const struct {
        // The band around -1 excludes its ends: -0.95 is replaced, while -0.9 and -1.1 are passed
        // on unchanged, negative as they are.
        double given, passed;
    } cases[] = {{-1, 0.8}, {-0.95, 0.8}, {-0.9, -0.9}, {-1.1, -1.1}, {0.25, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        IPtr<IPointGridDataSelector> tool = newHostObject<IPointGridDataSelector>();
        ASSERT_TRUE(tool);
        tool->addScan(a.get());
        // A null scan is skipped without an error, as the count of 2 confirms further down.
        tool->addScan(nullptr);
        tool->addScan(b.get());
        tool->initialize(c.given);
        auto* selector = dynamic_cast<Grid_DataSelector*>(
            dynamic_cast<PointGridDataSelector*>(tool.get())->algorithm());
        ASSERT_TRUE(selector);
        EXPECT_EQ(selector->scanCount(), 2);
        EXPECT_NEAR(selector->tolerance(), c.passed, 1e-12);
    }
    IPtr<IPointGridDataSelector> empty = newHostObject<IPointGridDataSelector>();
    // Without scans there are no diagonals to derive a tolerance from, and the result has to be 0
    // and not an invalid number.
    empty->initialize(-1);
    EXPECT_EQ(dynamic_cast<Grid_DataSelector*>(
                  dynamic_cast<PointGridDataSelector*>(empty.get())->algorithm())
                  ->tolerance(),
              0.0);
}

TEST_F(PointGridDataSelectorTest, ASelectionIntoCopiesLeavesTheScansAndReleasesThem) {
    IPtr<StandInScanObject> a = scanWithDiagonal(10);
    IPtr<StandInScanObject> b = scanWithDiagonal(10);
    a->selection()->set(2);
    // The pass into copies runs first on purpose. It leaves the selections as they were, so the
    // pass in place starts from the same state: one point selected in a, none in b.
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        a->clearNotices();
        b->clearNotices();
        IPtr<IPointGridDataSelector> tool = newHostObject<IPointGridDataSelector>();
        tool->addScan(a.get());
        tool->addScan(b.get());
        tool->initialize(-1);
        tool->select(nullptr, nullptr, nullptr, inPlace);
        // In place, both points of each scan end up selected. Into copies, the scans keep their 1
        // and 0.
        EXPECT_EQ(a->selection()->getNumSet(), inPlace ? 2 : 1);
        EXPECT_EQ(b->selection()->getNumSet(), inPlace ? 2 : 0);
        for (StandInScanObject* scan : {a.get(), b.get()}) {
            // Each scan hears exactly one of the two notices: released when the result went into
            // copies, changed when its own selection was written.
            EXPECT_EQ(count(*scan, ScanNotice::SelectionReleased), inPlace ? 0 : 1);
            EXPECT_EQ(count(*scan, ScanNotice::NotifyChanged), inPlace ? 1 : 0);
        }
        // The statistics are handed to the caller, who has to delete them.
        std::unique_ptr<DistanceInfo> statistics(tool->distanceStatistics());
        ASSERT_TRUE(statistics);
        // Two scans of two points each give 4 in both modes, so the statistics do not depend on
        // where the selection goes.
        EXPECT_EQ(statistics->count(), 4);
    }
}

}  // namespace
