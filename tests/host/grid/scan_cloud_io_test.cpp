// Scans to and from scan-file records: a made-by-name scan saves exactly its
// cells and points; a record with a grid loads as a scan seen from its
// scanner and saves back to the same record; a scan seen along one
// direction keeps its direction both ways.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/grid/scan_cloud_io.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "support/paged_fixture.h"
#include "support/synthetic_scanner.h"

namespace {

using ScanCloudIoTest = PagedTest;

TEST_F(ScanCloudIoTest, AScanMadeByNameSavesExactlyItsCellsAndPoints) {
    ASSERT_TRUE(addGridServices(host()));
    IPtr<INaxScan> made = newHostObject<INaxScan>();
    ASSERT_TRUE(made);
    // Cells (5, 7), (5, 9), (6, 8), (8, 7) out of order; positions far out.
    const NaxGridPoint cells[] = {{6, 8}, {5, 9}, {8, 7}, {5, 7}};
    auto* positions = new DoublePArray(4);
    auto* grid = new NaxGridArray;
    for (int k = 0; k < 4; ++k) {
        positions->append(NaxVector(1e6 + k, 0.1 * k, -k));
        grid->append(cells[k]);
    }
    ASSERT_TRUE(made->setData(positions, grid, 0));
    made->update(1, 0, 0);
    EXPECT_EQ(made->pointCount(), 4);
    void* found = nullptr;
    ASSERT_TRUE(made->queryInterface(StandInScanObject::kClassName, &found, false));
    ScanCloud cloud;
    saveScanToCloud(static_cast<StandInScanObject*>(found)->scan(), cloud);
    EXPECT_EQ(cloud.grid.rows, 4);     // rows 5 to 8
    EXPECT_EQ(cloud.grid.columns, 3);  // columns 7 to 9
    EXPECT_FALSE(cloud.grid.hasScanner) << "seen along one direction";
    // In grid order: (5, 7), (5, 9), (6, 8), (8, 7).
    EXPECT_EQ(cloud.grid.cells, (std::vector<uint32_t>{0, 2, 4, 9}));
    const int order[] = {3, 1, 0, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cloud.positions[3 * i], 1e6 + order[i]);
        EXPECT_EQ(cloud.positions[3 * i + 1], 0.1 * order[i]);
    }
}

TEST_F(ScanCloudIoTest, ARecordLoadsAsAScanAndSavesBack) {
    SyntheticScan s;
    s.rows = 7;
    s.columns = 9;
    s.centre = NaxVector(1, 2, 3);
    s.holes.push_back({3, 3, 2, 2});
    s.colours = true;
    s.normals = true;
    ScanCloud record = toScanCloud(generateScan(s));
    record.grid.axes[1] = 1;  // X axis (1, 1, 0)
    IPtr<StandInScan> scan(new StandInScan);
    ASSERT_TRUE(loadScanFromCloud(*scan, record));
    EXPECT_EQ(scan->scanType(), 1);
    EXPECT_EQ(scan->centre(), NaxVector(1, 2, 3));
    ScannerFrame frame;
    scan->scannerFrame(frame);
    EXPECT_EQ(frame.axes.element(1, 0), 1.0);
    EXPECT_STREQ(scan->pointArray()->className(), "FloatPArray");
    EXPECT_EQ(scan->validPoints()->getNumSet(), 59);
    EXPECT_EQ(scan->grid()->at(1), NaxGridPoint(1, 1));
    ScanCloud back;
    saveScanToCloud(*scan, back);
    EXPECT_EQ(back.grid.cells, record.grid.cells);
    EXPECT_EQ(back.positions, record.positions);
    EXPECT_EQ(back.colours, record.colours);
    EXPECT_EQ(back.normals.size(), record.normals.size());
    EXPECT_TRUE(back.grid.hasScanner);
    EXPECT_EQ(back.grid.scanner[2], 3.0);

    ScanCloud noGrid;
    noGrid.positions = {1, 2, 3};
    EXPECT_FALSE(loadScanFromCloud(*scan, noGrid));
    EXPECT_EQ(scan->validPoints()->getNumSet(), 59);
}

// A record with neither a scanner position nor a viewing direction loads
// as a scan seen from the origin that knows the origin was assumed: it
// saves back without a scanner position, and the assumption goes with the
// scanner's frame (undo snapshots, an exchange of data) until a known
// frame replaces it.
TEST_F(ScanCloudIoTest, AnAssumedScannerPositionIsNotSaved) {
    SyntheticScan s;
    s.rows = 4;
    s.columns = 5;
    ScanCloud record = toScanCloud(generateScan(s));
    record.grid.hasScanner = false;
    IPtr<StandInScan> scan(new StandInScan);
    ASSERT_TRUE(loadScanFromCloud(*scan, record));
    EXPECT_EQ(scan->scanType(), IScan::kFromCentre);
    EXPECT_EQ(scan->centre(), NaxVector(0, 0, 0));
    EXPECT_TRUE(scan->centreAssumed());
    ScanCloud back;
    saveScanToCloud(*scan, back);
    EXPECT_FALSE(back.grid.hasScanner);
    EXPECT_FALSE(back.grid.hasViewDirection);
    EXPECT_EQ(back.positions, record.positions);

    IPtr<StandInScan> saved(new StandInScan);
    scan->copyFrameInto(*saved);
    EXPECT_TRUE(saved->centreAssumed());
    record.grid.hasScanner = true;
    IPtr<StandInScan> known(new StandInScan);
    ASSERT_TRUE(loadScanFromCloud(*known, record));
    EXPECT_FALSE(known->centreAssumed());
    scan->exchangeWith(*known);
    EXPECT_FALSE(scan->centreAssumed());
    EXPECT_TRUE(known->centreAssumed());
    scan->swapFrame(*saved);
    EXPECT_TRUE(scan->centreAssumed());
}

// A scan made of lines is seen along the lines' view (column axis x row
// axis): saved, it gives that direction instead of a scanner, and loaded
// back it is seen along it again, every point's view the same.
TEST_F(ScanCloudIoTest, AScanSeenAlongADirectionKeepsItThroughARecord) {
    ASSERT_TRUE(addGridServices(host()));
    IPtr<INaxScan> made = newHostObject<INaxScan>();
    ASSERT_TRUE(made);
    auto* positions = new DoublePArray(4);
    auto* grid = new NaxGridArray;
    for (int k = 0; k < 4; ++k) {
        positions->append(NaxVector(k % 2, k / 2, 5.0));
        grid->append(NaxGridPoint(1 + k / 2, 1 + k % 2));
    }
    ASSERT_TRUE(made->setData(positions, grid, 0));
    made->update(1, 0, 0);
    ASSERT_TRUE(made->setRowAxis(1, 0, 0, 1, 0));
    ASSERT_TRUE(made->setColumnAxis(0, 0.6, 0.8, 1, 0));
    void* found = nullptr;
    ASSERT_TRUE(made->queryInterface(StandInScanObject::kClassName, &found, false));
    StandInScan& lined = static_cast<StandInScanObject*>(found)->scan();
    const NaxVector view(0, 0.8, -0.6);  // (0, 0.6, 0.8) x (1, 0, 0)
    ASSERT_EQ(lined.scanType(), IScan::kAlongDirection);
    ScanCloud cloud;
    saveScanToCloud(lined, cloud);
    EXPECT_FALSE(cloud.grid.hasScanner);
    ASSERT_TRUE(cloud.grid.hasViewDirection);
    EXPECT_NEAR(cloud.grid.viewDirection[1], 0.8, 1e-15);
    EXPECT_NEAR(cloud.grid.viewDirection[2], -0.6, 1e-15);

    IPtr<StandInScan> back(new StandInScan);
    ASSERT_TRUE(loadScanFromCloud(*back, cloud));
    EXPECT_EQ(back->scanType(), IScan::kAlongDirection);
    EXPECT_TRUE(back->hasLocator(INaxGridLocator::kPlanar));
    for (int k = 0; k < 4; ++k) {
        NaxVector seen, before;
        ASSERT_TRUE(back->viewDirection(seen, 1 + k / 2, 1 + k % 2));
        ASSERT_TRUE(lined.viewDirection(before, 1 + k / 2, 1 + k % 2));
        EXPECT_EQ(seen, before);
        EXPECT_NEAR((seen - view).length(), 0.0, 1e-15);
    }
    ScanCloud again;
    saveScanToCloud(*back, again);
    EXPECT_TRUE(again.grid.hasViewDirection);
    EXPECT_TRUE(std::equal(again.grid.viewDirection, again.grid.viewDirection + 3,
                           cloud.grid.viewDirection));
}

}  // namespace
