// What the file writers ask of a stand-in scan object and its grid utility:
// the box of the point array, the valid points, colours, the grid's spacing,
// extent and cells, the scan direction and the grid axes.

#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "geometry/box3.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host_api/inax_grid_util.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

class ScanWriterQueries : public PagedTest {
protected:
    void SetUp() override {
        PagedTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }
};

// Rows 1..2, columns 1..3 at (column * 0.25, row * 0.5, 10); the cell (2, 3)
// holds a point that is not valid.
IPtr<StandInScan> smallGrid() {
    IPtr<StandInScan> scan(new StandInScan);
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 3; ++column)
            scan->addPoint(row, column, NaxVector(column * 0.25, row * 0.5, 10),
                           !(row == 2 && column == 3));
    return scan;
}

TEST_F(ScanWriterQueries, SpacingExtentCellsAndValidPoints) {
    IPtr<StandInScan> scan = smallGrid();
    IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
    double rowSpacing = 0, columnSpacing = 0;
    object->spacing(rowSpacing, columnSpacing);
    EXPECT_DOUBLE_EQ(rowSpacing, 0.5);
    EXPECT_DOUBLE_EQ(columnSpacing, 0.25);

    int rowMin, rowMax, columnMin, columnMax;
    ASSERT_TRUE(object->gridExtent(rowMin, rowMax, columnMin, columnMax));
    EXPECT_EQ((std::vector<int>{rowMin, rowMax, columnMin, columnMax}),
              (std::vector<int>{1, 2, 1, 3}));
    int row = 0, column = 0;
    ASSERT_TRUE(object->gridPosition(5, row, column));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);
    EXPECT_FALSE(object->gridPosition(7, row, column));

    BitVector valid;
    object->copyValidPoints(valid);
    EXPECT_EQ(valid.getNumSet(), 5);
    EXPECT_FALSE(valid.isSet(6));

    EXPECT_FALSE(object->hasColors());
    ASSERT_TRUE(scan->ensureColors());
    EXPECT_TRUE(object->hasColors());

    // A scan without cells: no extent, no spacing.
    IPtr<StandInScanObject> none(new StandInScanObject);
    EXPECT_FALSE(none->gridExtent(rowMin, rowMax, columnMin, columnMax));
    none->spacing(rowSpacing, columnSpacing);
    EXPECT_EQ(rowSpacing + columnSpacing, 0.0);
}

TEST_F(ScanWriterQueries, BoundsOfTheWholeArrayOrOfThePointsWithData) {
    IPtr<StandInScan> scan = smallGrid();
    BitVector gone;
    gone.set(scan->addPoint(3, 1, NaxVector(5, 5, 5)));
    scan->markPoints(gone, 0, nullptr);  // leaves the scan, keeps its cell for now
    IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
    Box3 all;
    ASSERT_TRUE(object->bounds(all, 1));
    EXPECT_EQ(all.min, NaxVector(0.25, 0.5, 5));
    EXPECT_EQ(all.max, NaxVector(5, 5, 10));
    Box3 withData;
    ASSERT_TRUE(object->bounds(withData, 0));
    EXPECT_EQ(withData.min, NaxVector(0.25, 0.5, 10));
    EXPECT_EQ(withData.max, NaxVector(0.75, 1.0, 10));
    IPtr<StandInScanObject> none(new StandInScanObject);
    Box3 empty;
    EXPECT_FALSE(none->bounds(empty, 1));
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(ScanWriterQueries, ScanDirectionAndGridAxes) {
    IPtr<INaxGridUtil> util = newHostObject<INaxGridUtil>();
    ASSERT_TRUE(util);
    EXPECT_EQ(util->scanDirection(), NaxVector());  // unbound

    // Seen from a centre at the origin: the mean of the viewing directions.
    IPtr<StandInScan> scan(new StandInScan);
    scan->addPoint(1, 1, NaxVector(-1, 0, 1));
    scan->addPoint(1, 2, NaxVector(1, 0, 1));
    ASSERT_TRUE(util->bind(scan.get(), nullptr));
    const NaxVector d = util->scanDirection();
    EXPECT_NEAR(d.x, 0.0, 1e-12);
    EXPECT_NEAR(d.z, 1.0, 1e-12);

    // Row step first, then column step.
    IPtr<StandInScan> grid = smallGrid();
    ASSERT_TRUE(util->bind(grid.get(), nullptr));
    NaxVector rowAxis, columnAxis;
    ASSERT_TRUE(util->gridAxes(rowAxis, columnAxis));
    EXPECT_EQ(rowAxis, NaxVector(0, 0.5, 0));
    EXPECT_EQ(columnAxis, NaxVector(0.25, 0, 0));
}

// The box is computed on every ask: prepareBounds is a recorded notice. A
// removal of no set still records the scan's step (a command folds its own
// steps into one through it) and takes no point out.
TEST_F(ScanWriterQueries, PrepareBoundsAndANullRemovalRecordAStepOnly) {
    IPtr<StandInScan> scan = smallGrid();
    IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
    object->setHistoryEnabled(true);
    object->prepareBounds();
    ASSERT_EQ(object->notices().size(), 1u);
    EXPECT_EQ(object->notices()[0].kind, ScanNotice::PrepareBounds);

    object->removePoints(nullptr, 0);
    EXPECT_EQ(object->history().undoCount(), 1);
    EXPECT_EQ(object->pointCount(), 6);

    // The step holds the scan as it was: points removed after it come back.
    BitVector gone;
    gone.set(2);
    scan->markPoints(gone, 0, nullptr);
    EXPECT_EQ(object->pointCount(), 5);
    ASSERT_TRUE(object->undo());
    EXPECT_EQ(object->pointCount(), 6);
}

}  // namespace
