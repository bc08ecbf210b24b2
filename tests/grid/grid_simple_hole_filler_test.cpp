// The simple hole filler: single empty cells with four neighbours.

#include "data/points/real_p_array.h"
#include "grid/igrid_simple_hole_filler.h"
#include "grid_fixture.h"

namespace {

// Checks which empty lattice cells a fill turns into points, and what those points carry. One
// lattice holds a cell that qualifies and four that do not, so a pass must append exactly one
// point, numbered n + 1. Its position and colour are compared with the means of its four
// neighbours, read back from the scan after the fill.
class GridSimpleHoleFillerTest : public GridTest {};

TEST_F(GridSimpleHoleFillerTest, FillsSingleCellsWithFourNeighboursAwayFromTheEdgeColumns) {
    // 5 x 6 lattice; empty cells: (3, 3) inner single cell, (2, 1) first
    // column, (4, 6) last column, (2, 5) and (3, 5) a two-cell gap.
    const auto present = [](int r, int c) {
        return !((r == 3 && c == 3) || (r == 2 && c == 1) || (r == 4 && c == 6) ||
                 (c == 5 && (r == 2 || r == 3)));
    };
    // The heights are linear in r and c, so the neighbours of (3, 3) average (1.75 + 2.75 + 2.0 +
    // 2.5) / 4 = 2.25, the plane's own height there.
    IPtr<StandInScan> scan = lattice(
        5, 6, [](int r, int c) { return r * 0.5 + c * 0.25; }, present);
    ASSERT_TRUE(scan->ensureColors());
    RealPArray* points = scan->pointArray();
    const int n = points->size();
    // Red and blue vary with the point number, so a colour copied from one neighbour can be told
    // from the mean.
    for (int i = 1; i <= n; ++i) {
        const double rgb[3] = {0.1 * (i % 5), 0.5, 1.0 - 0.05 * (i % 7)};
        points->setColorDoubles(i, rgb);
    }
    IPtr<IGrid_SimpleHoleFiller> filler = make<IGrid_SimpleHoleFiller>();
    ASSERT_TRUE(filler->setScan(scan.get()));
    filler->fill();
    ASSERT_EQ(points->size(), n + 1);
    const int p = scan->hasPointAt(NaxGridPoint(3, 3), nullptr);
    ASSERT_EQ(p, n + 1);
    EXPECT_TRUE(scan->validPoints()->isSet(p));
    double expected[3] = {0, 0, 0}, rgbWanted[3] = {0, 0, 0};
    for (const auto& [r, c] : {std::pair{2, 3}, {4, 3}, {3, 2}, {3, 4}}) {
        const int q = scan->pointAt(r, c);
        double xyz[3], rgb[3];
        points->getDoubles(q, xyz);
        points->getColorDoubles(q, rgb);
        for (int k = 0; k < 3; ++k) {
            expected[k] += 0.25 * xyz[k];
            rgbWanted[k] += 0.25 * rgb[k];
        }
    }
    double xyz[3], rgb[3];
    points->getDoubles(p, xyz);
    points->getColorDoubles(p, rgb);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(xyz[k], expected[k], 1e-6);
        EXPECT_NEAR(rgb[k], rgbWanted[k], 1e-2);  // colours are stored in bytes or floats
    }
    // Point numbers start at 1, so 0 means the cell is still empty.
    for (const auto& [r, c] : {std::pair{2, 1}, {4, 6}, {2, 5}, {3, 5}})
        EXPECT_EQ(scan->hasPointAt(NaxGridPoint(r, c), nullptr), 0) << r << "," << c;

    // A second pass finds nothing more; an unbound filler does nothing.
    filler->fill();
    EXPECT_EQ(points->size(), n + 1);
    IPtr<IGrid_SimpleHoleFiller> unbound = make<IGrid_SimpleHoleFiller>();
    unbound->fill();
    EXPECT_FALSE(unbound->setScan(nullptr));
}

}  // namespace
