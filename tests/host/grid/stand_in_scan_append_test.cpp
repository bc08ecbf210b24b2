// Points appended to a stand-in scan: pointsChanged takes them in, sortByGrid
// brings them into grid order and renumbers every set it is given and the
// scan's own, and an edge set follows the permutation.

#include <gtest/gtest.h>

#include <memory>

#include "data/points/ireal_p_array.h"
#include "host/grid/stand_in_grid_edge_set.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "support/paged_fixture.h"
#include "support/synthetic_scanner.h"

namespace {

class ScanAppendTest : public PagedTest {
protected:
    void SetUp() override {
        PagedTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }
};

// A 4 x 4 lattice on z = 5 whose cells (2, 2) and (3, 3) hold no point.
IPtr<StandInScan> holedScan(bool normals) {
    SyntheticScan s;
    s.rows = 4;
    s.columns = 4;
    s.fromCentre = false;
    s.step = 1;
    s.normals = normals;
    s.holes = {{2, 2, 1, 1}, {3, 3, 1, 1}};
    return makeStandInScan(generateScan(s));
}

// Appends a point and its cell as an algorithm does: straight to the arrays.
int append(StandInScan& scan, int row, int column, const NaxVector& at) {
    const int p = scan.pointArray()->append(at);
    scan.gridArray()->append(NaxGridPoint(row, column));
    return p;
}

TEST_F(ScanAppendTest, PointsChangedTakesInTheAppendedPointsWithNormals) {
    for (bool normals : {false, true}) {
        IPtr<StandInScan> scan = holedScan(normals);
        const int n = scan->points()->size();  // 14
        const int p = append(*scan, 2, 2, NaxVector(1, 1, 5));
        EXPECT_EQ(scan->hasPointAt(NaxGridPoint(2, 2), nullptr), 0);  // not in yet
        scan->pointsChanged(1, 0, 0);
        EXPECT_EQ(p, n + 1);
        EXPECT_TRUE(scan->dataPoints()->isSet(p));
        EXPECT_TRUE(scan->validPoints()->isSet(p));
        EXPECT_EQ(scan->hasPointAt(NaxGridPoint(2, 2), nullptr), p);
        if (normals) {
            ASSERT_EQ(scan->normals()->size(), p);
            double nz[3];
            scan->normals()->getDoubles(p, nz);
            // The plane z = 5 seen along +z from the origin's side: (0, 0, -1).
            EXPECT_NEAR(nz[2], -1.0, 1e-9);
        }
        // A second call takes in nothing more.
        scan->pointsChanged(1, 0, 0);
        EXPECT_EQ(scan->dataCount(), p);
    }
}

TEST_F(ScanAppendTest, SortByGridRenumbersEveryListedAndOwnSetOnce) {
    IPtr<StandInScan> scan = holedScan(true);
    const int n = scan->points()->size();
    const int a = append(*scan, 3, 3, NaxVector(2, 2, 5));  // appended after (2, 2)
    const int b = append(*scan, 2, 2, NaxVector(1, 1, 5));
    const int last = n;  // (4, 4)
    scan->selection()->set(last);
    BitVector carried;
    carried.set(a);
    carried.set(b);
    carried.set(1);
    DynArray<BitVector*> sets(3);
    sets.push(&carried);
    sets.push(&carried);           // listed twice: renumbered once
    sets.push(nullptr);            // skipped
    sets.push(scan->selection());  // the scan's own: renumbered once
    NaxMM::IntArray* permutation = nullptr;
    INaxUnknown* remapping = reinterpret_cast<INaxUnknown*>(1);
    ASSERT_TRUE(scan->sortByGrid(&sets, &permutation, &remapping));
    std::unique_ptr<NaxMM::IntArray> held(permutation);
    EXPECT_EQ(remapping, nullptr);
    ASSERT_NE(permutation, nullptr);
    EXPECT_TRUE(scan->gridArray()->isSorted());
    const int newB = scan->hasPointAt(NaxGridPoint(2, 2), nullptr);
    const int newA = scan->hasPointAt(NaxGridPoint(3, 3), nullptr);
    const int newLast = scan->hasPointAt(NaxGridPoint(4, 4), nullptr);
    EXPECT_EQ(permutation->get(a), newA);
    EXPECT_EQ(permutation->get(b), newB);
    EXPECT_EQ(permutation->get(last), newLast);
    EXPECT_EQ(newB, 6);  // row 1: 1..4, row 2: (2, 1) then (2, 2)
    EXPECT_EQ(newLast, n + 2);
    // Appended points are points with data, not valid until the caller says.
    EXPECT_TRUE(scan->dataPoints()->isSet(newA));
    EXPECT_FALSE(scan->validPoints()->isSet(newA));
    EXPECT_EQ(carried.getNumSet(), 3);
    EXPECT_TRUE(carried.isSet(newA) && carried.isSet(newB) && carried.isSet(1));
    EXPECT_EQ(scan->selection()->getNumSet(), 1);
    EXPECT_TRUE(scan->selection()->isSet(newLast));
    double xyz[3];
    scan->points()->getDoubles(newB, xyz);
    EXPECT_EQ(xyz[0], 1.0);
    scan->normals()->getDoubles(newB, xyz);
    EXPECT_NEAR(xyz[2], -1.0, 1e-9);

    // An edge set follows the permutation; edges of points it drops go.
    StandInGridEdgeSet edges;
    edges.add(a * 8 + 2);
    edges.add(last * 8 + 5);
    NaxMM::IntArray shortMap(3);
    StandInGridEdgeSet beyond;
    beyond.add(a * 8);
    beyond.remap(shortMap);
    EXPECT_EQ(beyond.size(), 0);
    edges.remap(*permutation);
    EXPECT_EQ(edges.size(), 2);
    EXPECT_TRUE(edges.contains(newA * 8 + 2));
    EXPECT_TRUE(edges.contains(newLast * 8 + 5));
}

}  // namespace
