// The grid flipper: rows mirrored, normals turned round by the host, the
// carried sets moved to the new anchors of their quads.

#include <vector>

#include "data/points/typed_p_arrays.h"
#include "grid/grid_flipper.h"
#include "grid_fixture.h"
#include "support/scan_fingerprint.h"

namespace {

class GridFlipperTest : public GridTest {};

// A lattice with the normal (0, 0, i) at point i.
IPtr<StandInScan> withNormals(int rows, int columns) {
    IPtr<StandInScan> scan = lattice(rows, columns);
    auto* normals = new FloatPArray(rows * columns + 1);
    for (int i = 1; i <= rows * columns; ++i)
        normals->append(NaxVector(0, 0, i));
    scan->setNormals(normals);
    return scan;
}

TEST_F(GridFlipperTest, MirrorsTheRowsTurnsTheNormalsAndMovesSetsToTheirQuadsAnchors) {
    IPtr<StandInScan> scan = withNormals(4, 5);
    // The valid points anchor quads: every row but the last.
    BitVector anchors;
    anchors.setRange(1, 15);
    scan->setValidPoints(anchors);
    IPtr<IGrid_Flipper> flipper = make<IGrid_Flipper>();
    ASSERT_TRUE(flipper->setScan(scan.get()));
    // Point 18 (row 4) is not valid: the set loses it.
    BitVector carried = setOf({2, 7, 18});
    flipper->addSelection(&carried);
    EXPECT_EQ(members(carried), (std::vector<int>{2, 7}));
    flipper->flip();

    // Point k in cell (r, c) holds what cell (5 - r, c) held.
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c) {
            const int k = scan->pointAt(r, c);
            ASSERT_EQ(k, (r - 1) * 5 + c) << "points in grid order";
            double xyz[3], n[3];
            scan->points()->getDoubles(k, xyz);
            EXPECT_EQ(xyz[0], c);
            EXPECT_EQ(xyz[1], 5 - r);
            scan->normals()->getDoubles(k, n);
            EXPECT_EQ(n[2], -((5 - r - 1) * 5 + c)) << "the old point's normal, negated";
        }
    // The quad anchored at (1, 2) is now anchored at (3, 2), the one at
    // (2, 2) at (2, 2); the valid points are the anchors again.
    EXPECT_EQ(members(carried), (std::vector<int>{7, 12}));
    EXPECT_EQ(*scan->validPoints(), anchors);
    EXPECT_FALSE(carried.isSet(0));
}

TEST_F(GridFlipperTest, FlippingTwiceGivesTheScanBackAndOneRowStaysAsItIs) {
    IPtr<StandInScan> scan = withNormals(6, 7);
    BitVector anchors;
    anchors.setRange(1, 35);
    scan->setValidPoints(anchors);
    scan->selection()->set(9);
    const ScanFingerprint before = fingerprintOf(*scan);
    for (int k = 0; k < 2; ++k) {
        IPtr<IGrid_Flipper> flipper = make<IGrid_Flipper>();
        ASSERT_TRUE(flipper->setScan(scan.get()));
        BitVector selection(*scan->selection());
        flipper->addSelection(&selection);
        flipper->flip();
        *scan->selection() = selection;
    }
    EXPECT_EQ(fingerprintOf(*scan), before) << fingerprintDifference(fingerprintOf(*scan), before);

    IPtr<StandInScan> row = withNormals(1, 6);
    const ScanFingerprint one = fingerprintOf(*row);
    IPtr<IGrid_Flipper> flipper = make<IGrid_Flipper>();
    ASSERT_TRUE(flipper->setScan(row.get()));
    flipper->flip();
    EXPECT_EQ(fingerprintOf(*row), one) << "one row: only the two notices";
    IPtr<IGrid_Flipper> unbound = make<IGrid_Flipper>();
    unbound->flip();
}

}  // namespace
