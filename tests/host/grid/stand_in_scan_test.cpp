#include "host/grid/stand_in_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "geometry/plane_fit.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/services/user_stop.h"
#include "host_api/igrid_normal_calculator.h"
#include "host_api/inax_grid_iter.h"
#include "host_api/inax_grid_util.h"
#include "support/paged_fixture.h"

namespace {

class StandInScanTest : public PagedTest {
protected:
    void SetUp() override {
        PagedTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }
};

// 3 x 3 cells, the centre cell empty, point 8 (cell (3, 3)) not valid:
//   1 2 3
//   4 . 5
//   6 7 8
IPtr<StandInScan> ringScan() {
    IPtr<StandInScan> scan(new StandInScan);
    int k = 0;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (r != 2 || c != 2) scan->addPoint(r, c, NaxVector(c, r, 5), ++k != 8);
    return scan;
}

TEST_F(StandInScanTest, NeighbourDirectionsAndFlags) {
    IPtr<StandInScan> scan = ringScan();
    EXPECT_EQ(scan->points()->size(), 8);
    EXPECT_EQ(scan->grid()->size(), 8);
    // Point 2 is cell (1, 2); point 7 is cell (3, 2).
    EXPECT_EQ(scan->neighbour(2, 0, 0), 0);  // previous row: outside
    EXPECT_EQ(scan->neighbour(2, 1, 0), 3);  // next column
    EXPECT_EQ(scan->neighbour(2, 2, 0), 0);  // next row: the empty centre
    EXPECT_EQ(scan->neighbour(2, 3, 0), 1);  // previous column
    EXPECT_EQ(scan->nextColumnNeighbour(2, 0), 3);
    EXPECT_EQ(scan->prevColumnNeighbour(2, 0), 1);
    EXPECT_EQ(scan->nextRowNeighbour(4, 0), 6);
    EXPECT_EQ(scan->prevRowNeighbour(4, 0), 1);
    EXPECT_EQ(scan->neighbour(7, 1, 0), 0);  // point 8 is not valid
    EXPECT_EQ(scan->neighbour(7, 1, 1), 8);  // ... but counts with flag 1
    EXPECT_EQ(scan->neighbour(0, 1, 0), 0);
    EXPECT_EQ(scan->neighbour(2, 4, 0), 0);
    EXPECT_EQ(scan->hasPointAt(NaxGridPoint(3, 3), nullptr), 8);
    EXPECT_EQ(scan->hasPointAt(NaxGridPoint(3, 3), scan->validPoints()), 0);
    EXPECT_EQ(scan->hasPointAt(NaxGridPoint(2, 2), nullptr), 0);

    EXPECT_EQ(scan->edgePoint(2 * 8 + 4), 2);
    EXPECT_EQ(scan->edgePoint(7), 0);
    int a = -1, b = -1;
    scan->edgeEndPoints(2 * 8 + 4, &a, &b);  // towards the empty centre
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    scan->edgeEndPoints(2 * 8 + 2, &a, &b);  // towards point 3 (valid)
    EXPECT_EQ(b, 3);

    // Cells edited in place are seen after a refresh.
    scan->grid()->set(1, NaxGridPoint(2, 2));
    scan->refreshCells();
    EXPECT_EQ(scan->hasPointAt(NaxGridPoint(2, 2), nullptr), 1);
    void* found = nullptr;
    EXPECT_TRUE(scan->queryInterface("IScan", &found, false));
}

TEST_F(StandInScanTest, GridUtilityBoundaryEdgesAndViewDirection) {
    IPtr<StandInScan> scan = ringScan();
    SPtr<INaxGridUtil> util;
    ASSERT_TRUE(util);
    IterStack<int> edges;
    EXPECT_EQ(util->boundaryEdges(edges, nullptr), 0);  // unbound
    ASSERT_TRUE(util->bind(scan.get(), nullptr));
    // Two sides for points 1, 2, 3, 4 and 6; three for 5 and 7, whose
    // sides towards point 8 (not valid) count too.
    EXPECT_EQ(util->boundaryEdges(edges, nullptr), 16);
    EXPECT_EQ(edges.item(1), 1 * 8 + 0);
    EXPECT_EQ(edges.item(2), 1 * 8 + 6);
    std::vector<int> codes(edges.data() + 1, edges.data() + 1 + edges.count());
    EXPECT_NE(std::find(codes.begin(), codes.end(), 7 * 8 + 2), codes.end());  // next to 8
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 8 * 8 + 0), codes.end());  // 8 not in region

    scan->setCentre(NaxVector(1, 1, 2));
    double d[3];
    ASSERT_TRUE(util->viewDirection(1, d));
    EXPECT_DOUBLE_EQ(d[2], 1.0);
    EXPECT_FALSE(util->viewDirection(9, d));
}

TEST_F(StandInScanTest, NormalCalculatorFacesTheScanner) {
    // A full 3 x 3 grid on a plane z = 5, seen from above.
    IPtr<StandInScan> scan(new StandInScan);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            scan->addPoint(r, c, NaxVector(c, r, 5 + 0.5 * c));
    scan->setCentre(NaxVector(2, 2, 50));
    SPtr<IGrid_NormalCalculator> calculator;
    ASSERT_TRUE(calculator);
    EXPECT_FALSE(calculator->compute());
    IPtr<IRealPArray> out(new FloatPArray(2));
    ASSERT_TRUE(calculator->setScan(scan.get()));
    ASSERT_TRUE(calculator->setOutput(out.get()));
    const NaxVector expected = NaxVector(-0.5, 0, 1).normalized();
    for (bool quads : {false, true}) {
        ASSERT_TRUE(quads ? calculator->computeFromQuads() : calculator->compute());
        ASSERT_EQ(out->size(), 9);
        for (int i = 1; i <= 9; ++i) {
            NaxVector n;
            out->get(i, n);
            EXPECT_NEAR(n.x, expected.x, 1e-6) << i;
            EXPECT_NEAR(n.z, expected.z, 1e-6) << i;
        }
    }

    // On the ring, point 2 has neighbours in one row only: no normal.
    IPtr<StandInScan> ring = ringScan();
    IPtr<IRealPArray> ringOut(new FloatPArray(8));
    calculator->setScan(ring.get());
    calculator->setOutput(ringOut.get());
    ASSERT_TRUE(calculator->compute());
    double n[3];
    ringOut->getDoubles(2, n);
    EXPECT_EQ(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 0.0);
    ringOut->getDoubles(1, n);
    EXPECT_NEAR(n[2], -1.0, 1e-6);  // the scanner sits at the origin, below
}

// The planes of the grid lines: each row's and each column's plane is the
// least-squares plane of exactly its valid points, as over a set of its own.
// A user's stop, answered before the first line, ends the fits: asked once,
// no planes, no locator.
TEST_F(StandInScanTest, LinePlanesFitEachLineAndAStopEndsThem) {
    const auto bumpyScan = [] {
        IPtr<StandInScan> scan(new StandInScan);
        int k = 0;
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 5; ++c)
                scan->addPoint(r, c, NaxVector(c, r, 0.1 * ((r * 7 + c * 3) % 5)), ++k != 9);
        return scan;
    };
    IPtr<StandInScan> scan = bumpyScan();
    ASSERT_TRUE(scan->makeLinePlanes());
    EXPECT_TRUE(scan->hasLocator(0));
    std::map<int, BitVector> rows, columns;
    scan->validPoints()->forEachMember(1, [&](int p) {
        const NaxGridPoint cell = scan->grid()->at(p);
        rows[cell.row].set(p);
        columns[cell.col].set(p);
        return true;
    });
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(columns.size(), 5u);
    for (const auto& [row, members] : rows) {
        ASSERT_TRUE(scan->linePlane(0, row).isValid()) << row;
        EXPECT_EQ(scan->linePlane(0, row), fitPlane(*scan->points(), &members)) << row;
    }
    for (const auto& [column, members] : columns)
        EXPECT_EQ(scan->linePlane(1, column), fitPlane(*scan->points(), &members)) << column;

    IPtr<StandInScan> stopped = bumpyScan();
    static int asked;
    asked = 0;
    setUserStop([] { return ++asked >= 1; });
    EXPECT_FALSE(stopped->makeLinePlanes());
    setUserStop(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(stopped->hasLocator(0));
    for (const auto& [row, members] : rows)
        EXPECT_FALSE(stopped->linePlane(0, row).isValid()) << row;
}

}  // namespace
