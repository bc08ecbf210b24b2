// The grid angle filter: thresholds, refinement ("Avoid Holes"), commit and
// restore, incomplete quads, and a cancelled run.

#include <cmath>
#include <numbers>

#include "grid/grid_angle_filter.h"
#include "grid_fixture.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;

class GridAngleFilterTest : public GridTest {
protected:
    IPtr<IGrid_AngleFilter> filterOn(StandInScan* scan, bool precompute) {
        IPtr<IGrid_AngleFilter> filter = make<IGrid_AngleFilter>();
        EXPECT_TRUE(filter->setScan(scan, precompute));
        return filter;
    }
};

TEST_F(GridAngleFilterTest, APlaneSeventyDegreesFromFacingIsRemovedAtSixtyKeptAtSeventyFive) {
    SyntheticScan s;
    s.rows = s.columns = 20;
    s.step = 0.002;  // 2.3 degrees across
    s.planeNormal = NaxVector(std::sin(70 * kDegree), 0, std::cos(70 * kDegree));
    for (bool precompute : {false, true}) {
        SCOPED_TRACE(precompute);
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        IPtr<IGrid_AngleFilter> filter = filterOn(scan.get(), precompute);
        EXPECT_EQ(*filter->viewDirection(), NaxVector(1, 0, 0));  // seen from a centre
        filter->setAngle(75 * kDegree, false);
        ASSERT_TRUE(filter->apply());
        EXPECT_EQ(scan->validPoints()->getNumSet(), 400);
        filter->setAngle(60 * kDegree, false);
        ASSERT_TRUE(filter->apply());
        // Removed: the anchors of quads with an edge across the tilt; the
        // last column keeps only its edge down the rows, which is not.
        BitVector removed(400);
        removed.setAll(400);
        removed.andNot(*scan->validPoints());
        std::vector<int> expected;
        for (int i = 1; i <= 400; ++i)
            if (scan->grid()->at(i).row < 20 && scan->grid()->at(i).col < 20) expected.push_back(i);
        EXPECT_EQ(members(removed), expected);
        EXPECT_EQ(members(*filter->changedPoints()), expected);
        EXPECT_EQ(asClass<Grid_AngleFilter>(filter.get())->hasMeasures(), precompute);
    }
}

TEST_F(GridAngleFilterTest, RatioAndLengthOnAStretchedRowAndHeadOnQuads) {
    // Rows 1 to 5 one apart, rows 6 to 8 three further down: the quads of
    // row 5 are 1 wide and 3 high.
    auto scan = lattice(8, 6, nullptr, nullptr);
    for (int i = 1; i <= scan->points()->size(); ++i) {
        const NaxGridPoint cell = scan->grid()->at(i);
        if (cell.row >= 6) scan->pointArray()->set(i, NaxVector(cell.col, cell.row + 2, 0));
    }
    std::vector<int> rowFive, rowFiveButLast;
    for (int c = 1; c <= 6; ++c) {
        rowFive.push_back(4 * 6 + c);
        if (c < 6) rowFiveButLast.push_back(4 * 6 + c);
    }
    struct Case {
        double angle, ratio, length;
        std::vector<int> removed;
    };
    const Case cases[] = {
        // Head on: every edge perpendicular to the view; cos2 0, never removed.
        {0, -1, -1, {}},
        {-1, -1, -1, {}},
        // The last column's quad has one edge (3 long): ratio 1.
        {-1, 2, -1, rowFiveButLast},
        {-1, -1, 2, rowFive},
        {-1, 4, 4, {}},
    };
    IPtr<IGrid_AngleFilter> filter = filterOn(scan.get(), false);
    EXPECT_EQ(*filter->viewDirection(), NaxVector(0, 0, 1));  // along one direction
    EXPECT_TRUE(scan->hasLocator(2));
    for (const Case& c : cases) {
        filter->setAngle(c.angle, false);
        filter->setMaxEdgeRatio(c.ratio);
        filter->setMaxEdgeLength(c.length);
        ASSERT_TRUE(filter->apply());
        ASSERT_TRUE(filter->apply());  // twice: the same
        BitVector removed(48);
        removed.setAll(48);
        removed.andNot(*scan->validPoints());
        EXPECT_EQ(members(removed), c.removed) << c.angle << " " << c.ratio << " " << c.length;
    }
}

TEST_F(GridAngleFilterTest, QuadsWithMissingCornersCountOnlyTheirEdges) {
    // Far from the origin, with a hole: a missing corner read as point 0
    // would make edges about 100 long.
    auto scan = lattice(
        8, 8, nullptr, [](int r, int c) { return !(r >= 4 && r <= 5 && c >= 4 && c <= 5); }, 100);
    IPtr<IGrid_AngleFilter> filter = filterOn(scan.get(), true);
    filter->setMaxEdgeLength(1.5);
    filter->setMaxEdgeRatio(1.5);
    ASSERT_TRUE(filter->apply());
    EXPECT_EQ(scan->validPoints()->getNumSet(), 60);
}

// A plane z = 0 with a pyramid whose faces rise at 70 degrees from the
// view direction (+z): inside the grid (rows and columns 8 to 11) and at
// the left border (columns 1 to 4).
double pyramids(int r, int c) {
    const double k = std::tan(70 * kDegree);
    const int rise = std::min(r - 7, 12 - r);
    if (rise <= 0) return 0;
    if (c >= 8 && c <= 11) return k * std::min({rise, c - 7, 12 - c});
    if (c <= 4) return k * std::min({rise, c, 5 - c});
    return 0;
}

TEST_F(GridAngleFilterTest, AvoidHolesPutsBackEnclosedRegionsOnly) {
    for (bool precompute : {false, true}) {
        SCOPED_TRACE(precompute);
        auto scan = lattice(20, 20, pyramids);
        IPtr<IGrid_AngleFilter> filter = filterOn(scan.get(), precompute);
        filter->setAngle(60 * kDegree, false);
        ASSERT_TRUE(filter->apply());
        const BitVector plain(*scan->validPoints());
        auto removedIn = [&](const BitVector& valid, int firstColumn, int lastColumn) {
            int n = 0;
            for (int i = 1; i <= 400; ++i) {
                const int c = scan->grid()->at(i).col;
                if (c >= firstColumn && c <= lastColumn && !valid.isSet(i)) ++n;
            }
            return n;
        };
        EXPECT_GT(removedIn(plain, 7, 12), 0);
        EXPECT_GT(removedIn(plain, 1, 5), 0);
        EXPECT_EQ(removedIn(plain, 6, 6) + removedIn(plain, 13, 20), 0);

        filter->setAngle(60 * kDegree, true);
        ASSERT_TRUE(filter->apply());
        EXPECT_EQ(removedIn(*scan->validPoints(), 7, 12), 0);  // enclosed: back
        EXPECT_EQ(removedIn(*scan->validPoints(), 1, 5), removedIn(plain, 1, 5));

        // With the angle lowered to 40 degrees the faces are strong
        // (cos2 0.88 > t2 = 0.82): nothing comes back.
        filter->setAngle(40 * kDegree, true);
        ASSERT_TRUE(filter->apply());
        EXPECT_GT(removedIn(*scan->validPoints(), 7, 12), 0);
    }
}

TEST_F(GridAngleFilterTest, RestoreAndCommitStartLaterRunsFromThePointsInForce) {
    auto scan = lattice(20, 20, pyramids);
    const BitVector atBinding(*scan->validPoints());
    IPtr<IGrid_AngleFilter> filter = filterOn(scan.get(), false);
    filter->setAngle(60 * kDegree, false);
    ASSERT_TRUE(filter->apply());
    const BitVector filtered(*scan->validPoints());
    EXPECT_LT(filtered.getNumSet(), 400);

    // All off: nothing removed; the change is the difference from before.
    filter->setAngle(-1, false);
    ASSERT_TRUE(filter->apply());
    EXPECT_TRUE(*scan->validPoints() == atBinding);
    BitVector difference(atBinding);
    difference.andNot(filtered);
    EXPECT_TRUE(*filter->changedPoints() == difference);

    filter->setAngle(60 * kDegree, false);
    filter->apply();
    filter->restore();
    EXPECT_TRUE(*scan->validPoints() == atBinding);

    filter->apply();
    BitVector handed;
    filter->commit(0, &handed);
    EXPECT_TRUE(handed == difference);
    EXPECT_EQ(scan->dataCount(), filtered.getNumSet());
    // Later runs and restores start from the points in force after commit.
    filter->setAngle(-1, false);
    ASSERT_TRUE(filter->apply());
    EXPECT_TRUE(*scan->validPoints() == filtered);
    filter->restore();
    EXPECT_TRUE(*scan->validPoints() == filtered);
}

TEST_F(GridAngleFilterTest, ACancelledRunLeavesTheValidPointsAsTheyWere) {
    for (bool precompute : {false, true}) {
        // Enough points for a report from kept measures too.
        auto scan = lattice(7000, 10, pyramids);
        scan->setProgressSink(true);
        IPtr<IGrid_AngleFilter> filter = filterOn(scan.get(), precompute);
        filter->setMaxEdgeLength(0.5);
        ASSERT_TRUE(filter->apply());
        const BitVector before(*scan->validPoints());
        progress().setCancelling(true);
        filter->setMaxEdgeLength(-1);
        EXPECT_FALSE(filter->apply());
        EXPECT_TRUE(*scan->validPoints() == before) << precompute;
        progress().setCancelling(false);
        EXPECT_FALSE(progress().updates().empty());
    }
}

}  // namespace
