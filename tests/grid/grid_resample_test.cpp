// The grid resampler and subdivider.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "data/grid/nax_grid_array.h"
#include "grid/grid_resampler.h"
#include "grid/grid_subdivider.h"
#include "grid_fixture.h"
#include "host/grid/stand_in_grid_sub_set.h"
#include "support/cancelling_progress.h"
#include "support/scan_fingerprint.h"

namespace {

class GridResamplerTest : public GridTest {};
class GridSubdividerTest : public GridTest {};

double plane(int r, int c) {
    return 0.3 * c + 0.2 * r + 1;
}

TEST_F(GridResamplerTest, StepsBelowOneOrNotFiniteChangeNothing) {
    IPtr<StandInScan> scan = lattice(6, 7, plane);
    IPtr<IGrid_Resampler> resampler = make<IGrid_Resampler>();
    ASSERT_TRUE(resampler->setScan(scan.get()));
    const ScanFingerprint before = fingerprintOf(*scan);
    for (double step : {0.0, 0.5, 0.999, -2.0, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
        resampler->resample(step);
        EXPECT_EQ(fingerprintOf(*scan), before) << step;
    }
}

TEST_F(GridResamplerTest, StepOneKeepsEveryPointRenumbered) {
    // A hole at (3, 4): that point is not in the mask and gives no sample.
    IPtr<StandInScan> scan = lattice(5, 6, plane, [](int r, int c) { return !(r == 3 && c == 4); });
    IPtr<IGrid_Resampler> resampler = make<IGrid_Resampler>();
    ASSERT_TRUE(resampler->setScan(scan.get()));
    resampler->resample(1.0);
    ASSERT_EQ(scan->points()->size(), 5 * 6 - 1);
    int k = 0;
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 6; ++c) {
            if (r == 3 && c == 4) continue;
            ++k;
            EXPECT_EQ(scan->pointArray()->point(k),
                      NaxVector(c, r, static_cast<float>(plane(r, c))))
                << k;
            EXPECT_EQ(scan->grid()->at(k), NaxGridPoint(r - 1, c - 1)) << k;
        }
    }
    EXPECT_EQ(scan->validPoints()->getNumSet(), k);
}

TEST_F(GridResamplerTest, StepTwoKeepsTheEvenCells) {
    IPtr<StandInScan> scan = lattice(31, 41, plane);
    IPtr<IGrid_Resampler> resampler = make<IGrid_Resampler>();
    ASSERT_TRUE(resampler->setScan(scan.get()));
    resampler->resample(2.0);
    ASSERT_EQ(scan->points()->size(), 21 * 16);
    for (int k = 1; k <= 21 * 16; ++k) {
        const int row = (k - 1) / 21, column = (k - 1) % 21;
        const int r = 1 + 2 * row, c = 1 + 2 * column;
        EXPECT_EQ(scan->pointArray()->point(k), NaxVector(c, r, static_cast<float>(plane(r, c))))
            << k;
        EXPECT_EQ(scan->grid()->at(k), NaxGridPoint(row, column)) << k;
    }
}

TEST_F(GridResamplerTest, TheLastRowAndColumnAreSampleLines) {
    // The samples lie at rmax - s j and cmax - s j, down to the first row
    // and column: the last grid row is kept like the last column.
    struct Case {
        int rows, columns;
        double step;
        int sampleRows, sampleColumns;
    };
    const Case cases[] = {{5, 5, 2, 3, 3}, {20, 30, 2, 10, 15}, {5, 5, 1.5, 3, 3},
                          {5, 5, 4, 2, 2}, {5, 5, 4.5, 1, 1},   {5, 5, 7, 1, 1},
                          {1, 6, 2, 1, 3}, {6, 1, 2.5, 3, 1},   {7, 9, 1.3, 5, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns << " at " << c.step);
        IPtr<StandInScan> scan = lattice(c.rows, c.columns, plane);
        IPtr<IGrid_Resampler> resampler = make<IGrid_Resampler>();
        ASSERT_TRUE(resampler->setScan(scan.get()));
        resampler->resample(c.step);
        ASSERT_EQ(scan->points()->size(), c.sampleRows * c.sampleColumns);
        for (int k = 1; k <= scan->points()->size(); ++k) {
            const int row = (k - 1) / c.sampleColumns, column = (k - 1) % c.sampleColumns;
            EXPECT_EQ(scan->grid()->at(k), NaxGridPoint(row, column)) << k;
            // Sample (row, column) lies at the lattice position counted back
            // from the last row and column.
            const double y = c.rows - c.step * (c.sampleRows - 1 - row);
            const double x = c.columns - c.step * (c.sampleColumns - 1 - column);
            const NaxVector p = scan->pointArray()->point(k);
            EXPECT_NEAR(p.x, x, 1e-6) << k;
            EXPECT_NEAR(p.y, y, 1e-6) << k;
            EXPECT_NEAR(p.z, 0.3 * x + 0.2 * y + 1, 1e-5) << k;
        }
        EXPECT_EQ(scan->validPoints()->getNumSet(), c.sampleRows * c.sampleColumns);
    }
}

TEST_F(GridResamplerTest, FractionalStepsInterpolateOnlyBetweenPoints) {
    // On a plane every interpolated sample lies on the plane; a sample that
    // leaned on an empty cell would not.
    const auto hole = [](int r, int c) { return !(r >= 5 && r <= 7 && c >= 6 && c <= 9); };
    IPtr<StandInScan> full = lattice(16, 20, plane);
    IPtr<StandInScan> holed = lattice(16, 20, plane, hole);
    for (StandInScan* scan : {full.get(), holed.get()}) {
        IPtr<Grid_Resampler> resampler(new Grid_Resampler);
        ASSERT_TRUE(resampler->setScan(scan));
        // The count of a walk changes nothing and is what the resampling
        // makes.
        const ScanFingerprint before = fingerprintOf(*scan);
        const int count = resampler->sampleCount(1.5);
        EXPECT_EQ(resampler->sampleCount(0.5), 0) << "a step resample leaves alone";
        EXPECT_TRUE(resampler->keepsAPoint(1.5));
        EXPECT_FALSE(resampler->keepsAPoint(0.5));
        EXPECT_EQ(fingerprintOf(*scan), before);
        resampler->resample(1.5);
        EXPECT_EQ(scan->points()->size(), count);
        for (int k = 1; k <= scan->points()->size(); ++k) {
            const NaxVector p = scan->pointArray()->point(k);
            EXPECT_NEAR(p.z, 0.3 * p.x + 0.2 * p.y + 1, 1e-5) << k;
        }
    }
    // 15 / 1.5 = 10 steps, 11 sample rows; 19 / 1.5 -> 12 steps, 13 samples
    // a row.
    EXPECT_EQ(full->points()->size(), 11 * 13);
    EXPECT_LT(holed->points()->size(), full->points()->size());
    EXPECT_GT(holed->points()->size(), 100);
    // 3 x 3 without its corners: above step 1 no sample has its points
    // around it, and the walk that stops at the first sample finds none
    // either.
    IPtr<StandInScan> plus = lattice(3, 3, plane, [](int r, int c) { return r == 2 || c == 2; });
    IPtr<Grid_Resampler> resampler(new Grid_Resampler);
    ASSERT_TRUE(resampler->setScan(plus.get()));
    for (double step : {1.0, 1.5, 2.0}) {
        EXPECT_EQ(resampler->sampleCount(step), step == 1.0 ? 5 : 0) << step;
        EXPECT_EQ(resampler->keepsAPoint(step), step == 1.0) << step;
    }
}

TEST_F(GridSubdividerTest, MapSelectionOfAnEmptyCoarseSetIsEmpty) {
    IPtr<StandInScan> scan = lattice(3, 3);
    IPtr<IGrid_Subdivider> subdivider = make<IGrid_Subdivider>();
    ASSERT_TRUE(subdivider->setScan(scan.get()));
    IPtr<StandInGridSubSet> coarse(new StandInGridSubSet);
    ASSERT_TRUE(coarse->bind(scan.get()));
    BitVector out = setOf({1, 2});
    subdivider->mapSelection(out, coarse.get());
    EXPECT_EQ(out.getNumSet(), 0);
    subdivider->mapSelection(out, nullptr);
    EXPECT_EQ(out.getNumSet(), 0);
}

}  // namespace

namespace {

TEST_F(GridSubdividerTest, TwoByTwoPointsGetTheirQuadsMidpointsAndCentre) {
    IPtr<StandInScan> scan = lattice(2, 2, [](int r, int c) { return r * 10.0 + c; });
    IPtr<IGrid_Subdivider> subdivider = make<IGrid_Subdivider>();
    ASSERT_TRUE(subdivider->setScan(scan.get()));
    subdivider->subdivide();
    // The old points at doubled cells, then the five new ones: the quad has
    // no neighbour, so its right and lower midpoints come too.
    const NaxGridPoint cells[] = {{2, 2}, {2, 4}, {4, 2}, {4, 4}, {2, 3},
                                  {3, 2}, {3, 3}, {3, 4}, {4, 3}};
    ASSERT_EQ(scan->points()->size(), 9);
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(scan->grid()->at(k), cells[k - 1]) << k;
    const auto z = [&](int k) { return scan->pointArray()->point(k).z; };
    EXPECT_DOUBLE_EQ(z(5), (z(1) + z(2)) / 2);
    EXPECT_DOUBLE_EQ(z(6), (z(1) + z(3)) / 2);
    EXPECT_NEAR(z(7), (z(1) + z(2) + z(3) + z(4)) / 4, 1e-5);
    EXPECT_EQ(scan->dataCount(), 9) << "the new points belong to the scan";
}

TEST_F(GridSubdividerTest, SharedEdgesGetOneMidpointAndLooseQuadsNone) {
    IPtr<StandInScan> scan = lattice(30, 40);
    IPtr<IGrid_Subdivider> subdivider = make<IGrid_Subdivider>();
    ASSERT_TRUE(subdivider->setScan(scan.get()));
    subdivider->subdivide();
    scan->canonicalize();
    // 40 x 30 becomes 79 x 59 with every cell of it filled once.
    ASSERT_EQ(scan->dataCount(), 79 * 59);
    for (int k = 1; k <= 79 * 59; ++k) {
        const NaxGridPoint cell = scan->grid()->at(k);
        EXPECT_EQ(cell, NaxGridPoint(2 + (k - 1) / 79, 2 + (k - 1) % 79)) << k;
        EXPECT_EQ(scan->pointArray()->point(k), NaxVector(cell.col / 2.0, cell.row / 2.0, 0)) << k;
    }

    // The second row numbered backwards: the quad's rows are not numbered
    // consecutively and it gets nothing.
    IPtr<StandInScan> apart(new StandInScan);
    apart->setScanType(0);
    apart->addPoint(1, 1, NaxVector(1, 1, 0));
    apart->addPoint(1, 2, NaxVector(2, 1, 0));
    apart->addPoint(2, 2, NaxVector(2, 2, 0));
    apart->addPoint(2, 1, NaxVector(1, 2, 0));
    IPtr<IGrid_Subdivider> loose = make<IGrid_Subdivider>();
    ASSERT_TRUE(loose->setScan(apart.get()));
    loose->subdivide();
    EXPECT_EQ(apart->points()->size(), 4);
}

TEST_F(GridSubdividerTest, MapSelectionTakesTheFineCellsOfTheCoarseOnes) {
    IPtr<StandInScan> scan = lattice(3, 3);
    IPtr<StandInGridSubSet> coarse(new StandInGridSubSet);
    ASSERT_TRUE(coarse->bind(scan.get()));
    coarse->setPoints(setOf({5}));  // cell (2, 2)
    IPtr<IGrid_Subdivider> subdivider = make<IGrid_Subdivider>();
    ASSERT_TRUE(subdivider->setScan(scan.get()));
    subdivider->subdivide();
    BitVector out;
    subdivider->mapSelection(out, coarse.get());
    std::vector<NaxGridPoint> cells;
    for (int p : members(out))
        cells.push_back(scan->grid()->at(p));
    std::sort(cells.begin(), cells.end());
    const std::vector<NaxGridPoint> expected = {{4, 4}, {4, 5}, {5, 4}, {5, 5}};
    EXPECT_EQ(cells, expected);
}

// A cancel ends the refinement in the pass that sees it: answered at the
// first report of the quad search, or of the pass that makes the quads'
// points, it is followed by the closing report alone, and the scan is as it
// was.
TEST_F(GridSubdividerTest, ACancelEndsThePassThatSeesIt) {
    struct Case {
        const char* pass;
        size_t from;  // the update answered "cancel"
    };
    // 300 x 300 points: the opening 0, one report as the quads are found
    // (0.07), one as their points are made (0.76), the closing 1.
    for (const Case& c : {Case{"quads found", 2}, Case{"points made", 3}}) {
        SCOPED_TRACE(c.pass);
        auto* shown = new CancellingFrom(c.from);
        ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
        IPtr<StandInScan> scan = lattice(300, 300);
        scan->setProgressSink(true);
        const ScanFingerprint before = fingerprintOf(*scan);
        IPtr<IGrid_Subdivider> subdivider = make<IGrid_Subdivider>();
        ASSERT_TRUE(subdivider->setScan(scan.get()));
        subdivider->subdivide();
        EXPECT_TRUE(asClass<Grid_Subdivider>(subdivider.get())->isAborted());
        EXPECT_EQ(fingerprintOf(*scan), before);
        const std::vector<float> updates = shown->updates();
        ASSERT_EQ(updates.size(), c.from + 1) << ::testing::PrintToString(updates);
        EXPECT_LT(updates[1], 0.1f) << "the quad search reports first";
        EXPECT_EQ(updates.back(), 1.0f);
    }
}

// A refinement cancelled while it finds the quads leaves the scan exactly as
// it was and says so (the aborted flag, for the tool that carries the point
// sets); a stop while the document renumbers the refined points in grid
// order ends that work too (the scan's snapshot is then put back).
TEST_F(GridSubdividerTest, ACancelStopsTheRefinementAndItsRenumbering) {
    // Enough points for a report while the quads are found.
    IPtr<StandInScan> scan = lattice(300, 300);
    scan->setProgressSink(true);
    const ScanFingerprint before = fingerprintOf(*scan);
    IPtr<IGrid_Subdivider> subdivider = make<IGrid_Subdivider>();
    ASSERT_TRUE(subdivider->setScan(scan.get()));
    progress().setCancelling(true);
    subdivider->subdivide();
    progress().setCancelling(false);
    EXPECT_TRUE(asClass<Grid_Subdivider>(subdivider.get())->isAborted());
    EXPECT_EQ(fingerprintOf(*scan), before);

    subdivider->subdivide();
    EXPECT_FALSE(asClass<Grid_Subdivider>(subdivider.get())->isAborted());
    ASSERT_TRUE(scan->needsCanonicalForm());
    int asked = 0;
    EXPECT_FALSE(scan->canonicalize([&] { return ++asked > 2; }));
    EXPECT_EQ(asked, 3) << "asked between the stages and within the moves";
}

}  // namespace
