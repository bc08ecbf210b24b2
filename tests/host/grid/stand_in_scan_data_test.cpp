// The stand-in scan's model: points leaving the scan, edge pairing, quads,
// the canonical form, snapshots, the grid utility's regions and loops, the
// edge set, the locators and scans made by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host_api/igrid_edge_set.h"
#include "host_api/igrid_locator_calculator.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_grid_util.h"
#include "support/paged_fixture.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"

namespace {

class ScanDataTest : public PagedTest {
protected:
    void SetUp() override {
        PagedTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }
};

// A full grid of rows x columns on the plane z = 5 with a hole of cells.
IPtr<StandInScan> latticeScan(int rows, int columns, SyntheticScan::Rect hole = {0, 0, 0, 0}) {
    SyntheticScan s;
    s.rows = rows;
    s.columns = columns;
    s.fromCentre = false;
    s.step = 1;
    if (hole.rows > 0) s.holes.push_back(hole);
    return makeStandInScan(generateScan(s));
}

BitVector setOf(std::initializer_list<int> members) {
    BitVector out;
    for (int m : members)
        out.set(m);
    return out;
}

TEST_F(ScanDataTest, MarkedPointsLeaveEverySetAndEveryLookUp) {
    IPtr<StandInScan> scan = latticeScan(3, 3);  // points 1..9 row by row
    scan->selection()->set(5);
    scan->selection()->set(6);
    scan->otherSet(1)->set(5);
    BitVector removed;
    scan->markPoints(setOf({5, 12}), 0, &removed);
    EXPECT_EQ(removed.getNumSet(), 1);
    EXPECT_TRUE(removed.isSet(5));
    for (BitVector* set :
         {scan->dataPoints(), scan->validPoints(), scan->selection(), scan->otherSet(1)})
        EXPECT_FALSE(set->isSet(5));
    EXPECT_TRUE(scan->selection()->isSet(6));
    EXPECT_EQ(scan->dataCount(), 8);
    EXPECT_EQ(scan->points()->size(), 9);  // the cell stays until the canonical form
    EXPECT_EQ(scan->hasPointAt(NaxGridPoint(2, 2), nullptr), 0);
    EXPECT_EQ(scan->neighbour(4, 1, 1), 0);

    int corners[4];
    scan->quadCorners(1, corners);  // 1, below (4), below-right (5: gone), right (2)
    EXPECT_EQ(corners[0], 1);
    EXPECT_EQ(corners[1], 4);
    EXPECT_EQ(corners[2], 0);
    EXPECT_EQ(corners[3], 2);
    scan->quadCorners(5, corners);
    EXPECT_EQ(corners[0] + corners[1] + corners[2] + corners[3], 0);
    scan->quadCorners(9, corners);  // the last cell: no quad beyond the grid
    EXPECT_EQ(corners[1] + corners[2] + corners[3], 0);

    // Edge pairing: across a side to a valid point, else the code itself.
    int paired = 0;
    EXPECT_EQ(*scan->pairedEdge(&paired, 1 * 8 + 2), 2 * 8 + 7);  // 1's right side: 2's left
    EXPECT_EQ(*scan->pairedEdge(&paired, 2 * 8 + 4), 2 * 8 + 4);  // below 2: the gone point
    EXPECT_EQ(*scan->pairedEdge(&paired, 1 * 8 + 0), 1 * 8 + 0);  // above the grid

    // Valid points stay points with data, also when given their own set.
    scan->setValidPoints(setOf({1, 5, 7}));
    EXPECT_EQ(scan->validPoints()->getNumSet(), 2);
    scan->validPoints()->set(5);
    scan->setValidPoints(*scan->validPoints());
    EXPECT_FALSE(scan->validPoints()->isSet(5));
}

TEST_F(ScanDataTest, CanonicalFormDropsAndRenumbersAndSnapshotsRestoreExactly) {
    SyntheticScan s;
    s.rows = 6;
    s.columns = 7;
    s.colours = true;
    s.normals = true;
    IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
    IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
    scan->selection()->set(3);
    scan->selection()->set(8);
    scan->otherSet(2)->set(41);
    const ScanFingerprint before = fingerprintOf(*scan);
    const NaxVector p20 = scan->pointArray()->point(20);

    object->removeSelected(0);  // points 3 and 8 leave; a snapshot goes first
    EXPECT_EQ(object->history().size(), 1);
    EXPECT_TRUE(scan->needsCanonicalForm());
    object->canonicalize();
    EXPECT_FALSE(scan->needsCanonicalForm());
    EXPECT_EQ(scan->points()->size(), 40);
    EXPECT_EQ(scan->normals()->size(), 40);
    EXPECT_EQ(scan->pointArray()->point(18), p20);  // two fewer before it
    EXPECT_TRUE(scan->otherSet(2)->isSet(39));
    EXPECT_EQ(scan->selection()->getNumSet(), 0);
    const ScanFingerprint after = fingerprintOf(*scan);

    RealPArray* points = scan->pointArray();
    BitVector* valid = scan->validPoints();
    ASSERT_TRUE(object->undo());
    EXPECT_EQ(fingerprintOf(*scan), before) << fingerprintDifference(fingerprintOf(*scan), before);
    EXPECT_EQ(scan->pointArray(), points);  // the same objects, other contents
    EXPECT_EQ(scan->validPoints(), valid);
    ASSERT_TRUE(object->redo());
    EXPECT_EQ(fingerprintOf(*scan), after);

    // Points out of grid order are put back in it.
    IPtr<StandInScan> shuffled(new StandInScan);
    shuffled->addPoint(2, 1, NaxVector(0, 2, 0));
    shuffled->addPoint(1, 2, NaxVector(2, 1, 0));
    shuffled->addPoint(1, 1, NaxVector(1, 1, 0));
    shuffled->selection()->set(1);
    shuffled->canonicalize();
    EXPECT_EQ(shuffled->pointArray()->point(1), NaxVector(1, 1, 0));
    EXPECT_EQ(shuffled->pointArray()->point(3), NaxVector(0, 2, 0));
    EXPECT_TRUE(shuffled->selection()->isSet(3));
    EXPECT_EQ(shuffled->selection()->getNumSet(), 1);
}

TEST_F(ScanDataTest, LoopsKeepTheRegionOnOneSideAndOnlyAHoleEndsInDirectionZero) {
    IPtr<StandInScan> scan = latticeScan(20, 20, {8, 8, 4, 4});
    SPtr<INaxGridUtil> util;
    ASSERT_TRUE(util && util->bind(scan.get(), nullptr));
    SPtr<IGrid_EdgeSet> edges;
    ASSERT_TRUE(edges);
    EXPECT_EQ(util->boundaryEdges(*edges, nullptr), 4 * 20 + 4 * 4);
    EXPECT_EQ(edges->size(), 96);

    IterStack<int> loop;
    int loops = 0, holes = 0;
    for (int code = edges->nextEdge(); code >= 8; code = edges->nextEdge()) {
        const int length = util->traceLoop(code, loop);
        ASSERT_GT(length, 0);
        EXPECT_EQ(loop[1], code);
        int highest = 0;
        for (int k = 1; k <= length; ++k) {
            EXPECT_TRUE(edges->remove(loop[k])) << loop[k];
            highest = std::max(highest, loop[k]);
        }
        // Consecutive edges share a corner: same point or cells side by side.
        ++loops;
        if ((highest & 6) == 0) {
            ++holes;
            EXPECT_EQ(length, 16);
        } else {
            EXPECT_EQ(length, 80);
        }
    }
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(holes, 1);
    EXPECT_EQ(util->traceLoop(45 * 8 + 2, loop), 0);  // an inner side: no loop

    // A region touching another only at a corner is a region of its own;
    // a single point's loop is its four sides.
    IPtr<StandInScan> corners = latticeScan(3, 3);
    BitVector diagonal = setOf({1, 5, 9});
    BitVector region;
    SPtr<INaxGridUtil> cornerUtil;
    cornerUtil->bind(corners.get(), &diagonal);
    EXPECT_EQ(cornerUtil->regionInMask(5, region), 1);
    EXPECT_EQ(cornerUtil->traceLoop(5 * 8, loop), 4);
    EXPECT_EQ(cornerUtil->connectedRegion(1, *corners->validPoints(), region), 9);
    EXPECT_EQ(cornerUtil->connectedRegion(2, diagonal, region), 0);
}

TEST_F(ScanDataTest, AxesSelectionRewriteAndEdgeSet) {
    IPtr<StandInScan> scan = latticeScan(4, 5);
    SPtr<INaxGridUtil> util;
    NaxVector columnAxis, rowAxis;
    EXPECT_FALSE(util->scanAxes(columnAxis, rowAxis));
    util->bind(scan.get(), nullptr);
    ASSERT_TRUE(util->scanAxes(columnAxis, rowAxis));
    EXPECT_EQ(columnAxis, NaxVector(1, 0, 0));
    EXPECT_EQ(rowAxis, NaxVector(0, 1, 0));
    scan->validPoints()->clear(3);
    BitVector selection = setOf({2, 3, 30});
    util->rewriteSet(selection, 0);
    EXPECT_EQ(selection.getNumSet(), 1);

    SPtr<IGrid_EdgeSet> set;
    EXPECT_EQ(set->nextEdge(), 0);
    EXPECT_FALSE(set->add(5));
    EXPECT_TRUE(set->add(40));
    EXPECT_TRUE(set->add(17));
    EXPECT_FALSE(set->add(17));
    IPtr<IGrid_EdgeSet> twin(set->copy());
    EXPECT_TRUE(set->remove(17));
    EXPECT_FALSE(set->remove(17));
    EXPECT_EQ(set->nextEdge(), 40);
    EXPECT_EQ(twin->size(), 2);
    EXPECT_EQ(twin->edgeAfter(0), 17);
    EXPECT_EQ(twin->edgeAfter(17), 40);
    EXPECT_EQ(twin->edgeAfter(40), 0);
    EXPECT_TRUE(twin->contains(40));
    twin->clear();
    EXPECT_EQ(twin->size(), 0);
}

TEST_F(ScanDataTest, LocatorsScannerValuesAndScansMadeByName) {
    SyntheticScan s;
    s.rows = s.columns = 5;
    IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
    SPtr<IGrid_LocatorCalculator> calculator;
    ASSERT_TRUE(calculator && calculator->setScan(scan.get()));
    EXPECT_TRUE(scan->hasLocator(1));
    EXPECT_FALSE(calculator->compute(2));  // seen from a centre: stays spherical
    EXPECT_FALSE(scan->hasLocator(2));
    EXPECT_EQ(scan->locator()->kind(), 1);

    NaxVector d;
    ASSERT_TRUE(scan->viewDirection(d, 3, 3));
    EXPECT_NEAR(d.z, 1.0, 1e-12);
    double least = 0, greatest = 0;
    scan->valueRange(least, greatest);
    EXPECT_NEAR(least, 5.0, 1e-6);
    EXPECT_GT(greatest, least);
    EXPECT_NEAR(scan->distanceScale(), 0.05, 1e-3);
    double box[6];
    scan->bounds(box);
    EXPECT_NEAR(box[2], 5.0, 1e-6);
    EXPECT_NEAR(box[5], 5.0, 1e-6);

    // A scan made by name: empty, along one direction, no scanner.
    const LumCString name = LumCString::borrowed("INaxScan");
    void* found = nullptr;
    lookupHostService(&name, &found);
    IPtr<INaxScan> made(static_cast<INaxScan*>(found));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->pointCount(), 0);
    auto* positions = new DoublePArray(3);
    auto* grid = new NaxGridArray;
    for (int c = 1; c <= 3; ++c) {
        positions->append(NaxVector(c, 0, 0));
        grid->append(NaxGridPoint(1, c));
    }
    ASSERT_TRUE(made->setData(positions, grid, 0));
    made->update(1, 0, 0);
    EXPECT_EQ(made->pointCount(), 3);
    void* data = nullptr;
    made->scanData()->queryInterface("IScan", &data, false);
    auto* madeScan = static_cast<IScan*>(data);
    EXPECT_EQ(madeScan->scanType(), 0);
    EXPECT_EQ(madeScan->validPoints()->getNumSet(), 3);
    ASSERT_TRUE(madeScan->viewDirection(d, 7, 7));
    EXPECT_EQ(d, NaxVector(0, 0, 1));
    EXPECT_FALSE(madeScan->hasLocator(2));
    calculator->setScan(madeScan);
    EXPECT_TRUE(calculator->compute(2));
    EXPECT_TRUE(madeScan->hasLocator(2));
    EXPECT_EQ(madeScan->secondLocator()->kind(), 2);
    EXPECT_FALSE(made->setViewDirection(NaxVector()));
    EXPECT_TRUE(made->setViewDirection(NaxVector(0, 3, 4)));
    madeScan->viewDirection(d, 1, 1);
    EXPECT_NEAR(d.y, 0.6, 1e-12);

    // A scan made from lines: its grid axes give its one viewing direction
    // (column x row) and its planar locators.
    IPtr<StandInScanObject> lined(new StandInScanObject);
    lined->scanData()->queryInterface("IScan", &data, false);
    auto* linedScan = static_cast<IScan*>(data);
    EXPECT_FALSE(lined->setRowAxis(0, 0, 0, 1, 0));      // no direction
    EXPECT_FALSE(lined->setRowAxis(0, 2, 0, 0, 0));      // no cell size
    EXPECT_TRUE(lined->setRowAxis(0, 2, 0, 0.5, -3));    // rows grow along y
    EXPECT_FALSE(linedScan->hasLocator(2));              // one axis: no frame yet
    EXPECT_TRUE(lined->setColumnAxis(1, 0, 0, 0.5, 7));  // columns along x
    linedScan->viewDirection(d, 1, 1);
    EXPECT_EQ(d, NaxVector(0, 0, 1));
    EXPECT_TRUE(linedScan->hasLocator(2));
    EXPECT_TRUE(lined->setColumnAxis(-1, 0, 0, 0.5, 7));  // the other way round
    linedScan->viewDirection(d, 1, 1);
    EXPECT_EQ(d, NaxVector(0, 0, -1));
    EXPECT_EQ(lined->rowAxis().direction, NaxVector(0, 1, 0));
    EXPECT_EQ(lined->rowAxis().offset, -3.0);
    EXPECT_EQ(lined->columnAxis().cellSize, 0.5);
}

}  // namespace
