// The grid sampler and the boundary selector.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "grid/grid_boundary_selector.h"
#include "grid/grid_sampler.h"
#include "grid_fixture.h"
#include "support/scan_fingerprint.h"

namespace {

class GridSamplerTest : public GridTest {};
class GridBoundaryTest : public GridTest {};

TEST_F(GridSamplerTest, StepOneKeepsCellsAndStepsBelowOneChangeNothing) {
    IPtr<StandInScan> scan = lattice(5, 6);
    BitVector selection = setOf({8});
    IPtr<IGrid_Sampler> sampler = make<IGrid_Sampler>();
    ASSERT_TRUE(sampler->setScan(scan.get(), &selection));
    const ScanFingerprint before = fingerprintOf(*scan);
    for (int step : {0, -3}) {
        sampler->sample(step);
        EXPECT_EQ(fingerprintOf(*scan), before) << step;
    }
    sampler->sample(1);
    // Every point is a corner of some block: all kept, each in its cell.
    ASSERT_EQ(scan->points()->size(), 30);
    EXPECT_EQ(fingerprintOf(*scan).cells, before.cells);
    EXPECT_EQ(fingerprintOf(*scan).positions, before.positions);
    EXPECT_EQ(sampler->keptPoints()->getNumSet(), 30);
}

TEST_F(GridSamplerTest, StepTwoOnANineByNineGrid) {
    IPtr<StandInScan> scan = lattice(9, 9);
    auto* normals = new FloatPArray(81);
    for (int i = 1; i <= 81; ++i)
        normals->append(NaxVector(0, 0, i));
    scan->setNormals(normals);
    // Point (3, 5) is a new anchor; point (9, 9) is kept but no anchor.
    BitVector selection = setOf({(3 - 1) * 9 + 5, 81});
    IPtr<IGrid_Sampler> sampler = make<IGrid_Sampler>();
    ASSERT_TRUE(sampler->setScan(scan.get(), &selection));
    BitVector* valid = scan->validPoints();
    sampler->sample(2);

    // Kept: rows and columns 1, 3, 5, 7, 9; renumbered row by row.
    std::vector<int> kept;
    for (int r = 1; r <= 9; r += 2)
        for (int c = 1; c <= 9; c += 2)
            kept.push_back((r - 1) * 9 + c);
    EXPECT_EQ(members(*sampler->keptPoints()), kept);
    ASSERT_EQ(scan->points()->size(), 25);
    ASSERT_EQ(scan->normals()->size(), 25);
    for (int k = 1; k <= 25; ++k) {
        const int r = 1 + 2 * ((k - 1) / 5), c = 1 + 2 * ((k - 1) % 5);
        EXPECT_EQ(scan->grid()->at(k), NaxGridPoint(r / 2, c / 2)) << k;
        EXPECT_EQ(scan->pointArray()->point(k), NaxVector(c, r, 0)) << k;
        EXPECT_EQ(scan->normalArray()->point(k).z, (r - 1) * 9 + c) << k;
    }
    // The anchors: the lower-left corners of the passing blocks, rows and
    // columns 1, 3, 5, 7 of the old grid.
    std::vector<int> anchors;
    for (int ri = 0; ri < 4; ++ri)
        for (int ci = 0; ci < 4; ++ci)
            anchors.push_back(ri * 5 + ci + 1);
    EXPECT_EQ(scan->validPoints(), valid);
    EXPECT_EQ(members(*valid), anchors);
    EXPECT_EQ(members(selection), std::vector<int>{8});
    EXPECT_EQ(scan->dataCount(), 25);
}

// On a whole grid the walk keeps the first corner (r, c) of every block of
// n + 1 rows and columns that starts at a multiple of n from the first row
// and column and ends on the grid: (rows - 1) / n x (columns - 1) / n
// points, never the last row or column. A block with an empty cell among
// those it tests keeps none; at step 2 it tests (r, c), (r, c + 1),
// (r + 1, c) and (r + 1, c + 2).
TEST_F(GridSamplerTest, KeepsTheFirstCornerOfEveryWholeBlockWhoseTestedCellsHoldPoints) {
    using RowColumn = std::pair<int, int>;  // row, column, counted from 0
    struct Case {
        int step;
        std::vector<RowColumn> empty;  // cells of the 30 x 40 lattice without a point
        std::vector<RowColumn> lost;   // block corners that keep no point then
        size_t kept;
    };
    const Case cases[] = {
        {2, {}, {}, 14 * 19},         {3, {}, {}, 9 * 13},    {2, {{1, 4}}, {{0, 2}, {0, 4}}, 264},
        {2, {{0, 5}}, {{0, 4}}, 265}, {2, {{1, 5}}, {}, 266},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + ", " + std::to_string(c.empty.size()) +
                     " cells empty");
        const auto present = [&c](int r, int col) {
            return std::find(c.empty.begin(), c.empty.end(), RowColumn(r - 1, col - 1)) ==
                   c.empty.end();
        };
        IPtr<StandInScan> scan = lattice(30, 40, nullptr, present);
        BitVector selection(10);
        IPtr<IGrid_Sampler> sampler = make<IGrid_Sampler>();
        ASSERT_TRUE(sampler->setScan(scan.get(), &selection));
        sampler->sample(c.step);
        std::vector<RowColumn> expected;
        for (int r = 0; r + c.step <= 29; r += c.step)
            for (int col = 0; col + c.step <= 39; col += c.step)
                if (std::find(c.lost.begin(), c.lost.end(), RowColumn(r, col)) == c.lost.end())
                    expected.emplace_back(r, col);
        std::vector<RowColumn> kept;  // the input cells of the valid points left
        for (int k : members(*scan->validPoints())) {
            const NaxVector p = scan->pointArray()->point(k);
            kept.emplace_back(static_cast<int>(p.y) - 1, static_cast<int>(p.x) - 1);
        }
        EXPECT_EQ(kept.size(), c.kept);
        EXPECT_EQ(kept, expected);
    }
}

// keepsAPoint walks as sample does and stops at the first block that keeps
// a valid point: on every grid and step it answers whether the whole walk
// finds one (what sample then leaves valid), changing nothing. None where
// the grid has fewer than n + 1 rows or columns, or no block of n + 1 with
// points along its sides.
TEST_F(GridSamplerTest, KeepsAPointIsWhetherSampleLeavesAValidPoint) {
    const auto plus = [](int r, int c) { return r == 2 || c == 2; };
    const auto checkerboard = [](int r, int c) { return (r + c) % 2 == 0; };
    const auto lastBlock = [](int r, int c) { return r >= 7 && c >= 7; };
    const auto firstBlock = [](int r, int c) { return r <= 3 && c <= 3; };
    struct Case {
        int rows, columns;
        std::function<bool(int, int)> present;
        int counts[3];  // valid points sample leaves at steps 1, 2, 3
    };
    const Case cases[] = {
        {9, 9, nullptr, {72, 16, 4}},   {3, 3, nullptr, {6, 1, 0}},
        {3, 60, nullptr, {120, 29, 0}}, {2, 60, nullptr, {60, 0, 0}},
        {60, 2, nullptr, {118, 0, 0}},  {1, 1, nullptr, {0, 0, 0}},
        {1, 60, nullptr, {0, 0, 0}},    {60, 1, nullptr, {59, 0, 0}},
        {2, 2, nullptr, {2, 0, 0}},     {6, 6, checkerboard, {0, 0, 0}},
        {3, 3, plus, {2, 0, 0}},        {9, 9, lastBlock, {6, 1, 0}},
        {9, 9, firstBlock, {6, 1, 0}},
    };
    for (const Case& c : cases) {
        for (int step = 1; step <= 3; ++step) {
            SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns) +
                         (c.present ? " (some cells empty)" : "") + ", step " +
                         std::to_string(step));
            IPtr<StandInScan> scan = lattice(c.rows, c.columns, nullptr, c.present);
            BitVector selection(10);
            IPtr<Grid_Sampler> sampler(new Grid_Sampler);
            ASSERT_TRUE(sampler->setScan(scan.get(), &selection));
            const ScanFingerprint before = fingerprintOf(*scan);
            const bool keeps = sampler->keepsAPoint(step);
            EXPECT_EQ(fingerprintOf(*scan), before) << "nothing changed";
            sampler->sample(step);
            const int count = scan->validPoints()->getNumSet();
            EXPECT_EQ(count, c.counts[step - 1]);
            EXPECT_EQ(keeps, count > 0);
        }
    }
    // Nothing bound, or a step below 1: nothing kept.
    IPtr<Grid_Sampler> idle(new Grid_Sampler);
    EXPECT_FALSE(idle->keepsAPoint(2));
    IPtr<StandInScan> scan = lattice(3, 3);
    BitVector selection(10);
    ASSERT_TRUE(idle->setScan(scan.get(), &selection));
    EXPECT_FALSE(idle->keepsAPoint(0));
}

// 20 x 20 with the hole of rows and columns 8 to 11.
IPtr<StandInScan> holedScan() {
    return lattice(20, 20, nullptr,
                   [](int r, int c) { return r < 8 || r > 11 || c < 8 || c > 11; });
}

TEST_F(GridBoundaryTest, LoopsByKindWithAndWithoutRegions) {
    IPtr<StandInScan> scan = holedScan();
    BitVector result;
    IPtr<IGrid_BoundarySelector> selector = make<IGrid_BoundarySelector>();
    ASSERT_TRUE(selector->setScan(scan.get(), &result));
    for (bool perRegion : {false, true}) {
        selector->selectLoops(1, perRegion);
        EXPECT_EQ(result.getNumSet(), 76);  // the grid's border
        EXPECT_TRUE(result.isSet(1));
        selector->selectLoops(2, perRegion);
        EXPECT_EQ(result.getNumSet(), 16);  // side by side with the hole
        EXPECT_FALSE(result.isSet(1));
        selector->selectLoops(0, perRegion);
        EXPECT_EQ(result.getNumSet(), 92);
    }

    // Two regions, the right one holed: per region each outer loop is the
    // longest of its region.
    IPtr<StandInScan> two = lattice(10, 20, nullptr, [](int r, int c) {
        return c <= 8 || (c >= 11 && !(r >= 4 && r <= 6 && c >= 14 && c <= 16));
    });
    BitVector twoResult;
    IPtr<IGrid_BoundarySelector> twoSelector = make<IGrid_BoundarySelector>();
    ASSERT_TRUE(twoSelector->setScan(two.get(), &twoResult));
    twoSelector->selectLoops(1, true);
    const int outers = 2 * 8 + 2 * 8 + 2 * 10 + 2 * 8;  // 8 x 10 and 10 x 10 borders
    EXPECT_EQ(twoResult.getNumSet(), outers);
    twoSelector->selectLoops(2, true);
    EXPECT_EQ(twoResult.getNumSet(), 12);
    twoSelector->selectLoops(1, false);
    EXPECT_EQ(twoResult.getNumSet(), 2 * 10 + 2 * 8);  // the right region's outer loop
    twoSelector->selectLoops(2, false);
    EXPECT_EQ(twoResult.getNumSet(), 2 * 8 + 2 * 8 + 12);
}

TEST_F(GridBoundaryTest, GrowThenShrinkAndToggle) {
    IPtr<StandInScan> scan = lattice(20, 20);
    BitVector result;
    for (int r = 9; r <= 11; ++r)
        for (int c = 9; c <= 11; ++c)
            result.set((r - 1) * 20 + c);
    const std::vector<int> block = members(result);
    IPtr<IGrid_BoundarySelector> selector = make<IGrid_BoundarySelector>();
    ASSERT_TRUE(selector->setScan(scan.get(), &result));
    selector->grow();
    EXPECT_EQ(result.getNumSet(), 9 + 12);
    selector->shrink();
    EXPECT_EQ(members(result), block);

    // At the border: beyond the first column counts as present for shrink.
    BitVector edge = setOf({1, 21});
    IPtr<IGrid_BoundarySelector> edgeSelector = make<IGrid_BoundarySelector>();
    ASSERT_TRUE(edgeSelector->setScan(scan.get(), &edge));
    edgeSelector->shrink();  // above 1 is outside, below 21 is not selected
    EXPECT_TRUE(edge.getNumSet() == 0);

    IPtr<StandInScan> holed = holedScan();
    BitVector toggled;
    IPtr<IGrid_BoundarySelector> toggler = make<IGrid_BoundarySelector>();
    ASSERT_TRUE(toggler->setScan(holed.get(), &toggled));
    const BitVector inner = setOf({(4 - 1) * 20 + 4});
    toggler->toggleLoops(&inner, true);
    EXPECT_EQ(toggled.getNumSet(), 0);                     // not on the boundary
    const BitVector nearHole = setOf({(7 - 1) * 20 + 7});  // diagonal to the hole
    toggler->toggleLoops(&nearHole, true);
    EXPECT_EQ(toggled.getNumSet(), 6 * 6 - 4 * 4);  // the ring around the hole
    const BitVector corner = setOf({1});
    toggler->toggleLoops(&corner, true);
    EXPECT_EQ(toggled.getNumSet(), 20 + 76);
    toggler->toggleLoops(&nearHole, false);
    EXPECT_EQ(toggled.getNumSet(), 76);
}

}  // namespace
