// The grid attribute algorithms: the evaluator's fill, boundary and levels;
// dithering constant attributes; curvature on a flat grid and a bump; the
// curvature sampler's empty cases and duplicate points.

#include <cmath>

#include "data/grid/nax_grid_attribute.h"
#include "data/grid/nax_grid_attribute_discretize.h"
#include "data/grid/nax_grid_boundary_distance.h"
#include "grid/igrid_attribute_algorithms.h"
#include "grid_fixture.h"

namespace {

using GridAttributeAlgorithmsTest = GridTest;

// Checks the evaluator from its simplest result to its most processed one: a refusal when unbound,
// a plain fill of 1, then the boundary distance rounded to levels, compared with a distance
// computed separately.
TEST_F(GridAttributeAlgorithmsTest, EvaluatorFillsRoundsAndTakesTheBoundaryDistance) {
    IPtr<StandInScan> scan = lattice(30, 30);
    IPtr<NaxGridAttribute> target(new NaxGridAttribute(scan.get(), 0.0f, 1.0f));
    IPtr<IGrid_Evaluator> unbound = make<IGrid_Evaluator>();
    EXPECT_FALSE(unbound->evaluate(false, false, 0));
    IPtr<IGrid_Evaluator> evaluator = make<IGrid_Evaluator>();
    ASSERT_TRUE(evaluator->setScan(scan.get(), target.get()));
    for (int levels : {0, 4}) {
        // The stray 0.3 makes each pass prove that every point is rewritten; without it the second
        // pass would find the ones left by the first.
        target->setValue(5, 0.3f);
        ASSERT_TRUE(evaluator->evaluate(false, false, levels));
        for (int i = 1; i <= 900; ++i)
            ASSERT_EQ(target->value(i), 1.0f) << levels << " " << i;
    }
    // With the first flag set, the values follow the distance to the grid's boundary; 4 levels
    // mean steps of 0.25, so a distance of 0.3 becomes 0.25.
    ASSERT_TRUE(evaluator->evaluate(true, false, 4));
    NaxGridBoundaryDistance distance(scan.get());
    ASSERT_TRUE(distance.compute());
    for (int i = 1; i <= 900; ++i) {
        const float want = NaxGridAttributeDiscretize::roundToStep(distance.value(i), 0.25f);
        // The target holds 256 levels over 0 to 1, so 0.25 is stored as 64/255 = 0.251; the
        // tolerance covers half such a step, about 0.002.
        EXPECT_NEAR(target->value(i), want, 0.003) << i;
    }
    // The corner lies on the boundary and rounds to 0, while the middle of the 30 by 30 grid is
    // deep enough to reach the full 1.
    EXPECT_LT(target->value(scan->pointAt(1, 1)), 0.01f);
    EXPECT_FLOAT_EQ(target->value(scan->pointAt(15, 15)), 1.0f);
}

TEST_F(GridAttributeAlgorithmsTest, DitherOfHalfZeroAndOne) {
    IPtr<StandInScan> scan = lattice(6, 8);
    IPtr<IGrid_AttributeDither> dither = make<IGrid_AttributeDither>();
    ASSERT_TRUE(dither->setScan(scan.get(), nullptr));
    IPtr<NaxGridAttribute> values(new NaxGridAttribute(scan.get(), 0.0f, 1.0f));
    // Made for 10 bits although the scan has 48 points: the count of 48 below needs bits beyond
    // that first size.
    BitVector out(10);
    values->fill(0.0f);
    dither->dither(out, *values);
    EXPECT_EQ(out.getNumSet(), 0);
    values->fill(1.0f);
    dither->dither(out, *values);
    EXPECT_EQ(out.getNumSet(), 48);
    // Levels of 1/256: 0.5 is held exactly.
    IPtr<NaxGridAttribute> half(new NaxGridAttribute(scan.get(), 0.0f, 255.0f / 256));
    // 0.5 is 128 steps of 1/256; over a range of 0 to 1 it would fall between 127/255 and 128/255.
    half->fill(0.5f);
    ASSERT_EQ(half->value(1), 0.5f);
    dither->dither(out, *half);
    // Only the first row's pattern is pinned: columns 1, 3, 5 and 7 are set. The later rows are
    // held just to the total, half of 48 give or take 2.
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(out.isSet(scan->pointAt(1, c)), c % 2 == 1) << c;
    EXPECT_NEAR(out.getNumSet(), 24, 2);
}

TEST_F(GridAttributeAlgorithmsTest, CurvatureIsZeroOnAFlatGridAndRisesOnABump) {
    // A tilted plane, so that slope alone must not count as curvature.
    IPtr<StandInScan> flat = lattice(12, 12, [](int r, int c) { return 0.2 * r - 0.1 * c; });
    IPtr<NaxGridAttribute> out(new NaxGridAttribute(flat.get(), 0.0f, 1.0f));
    // Starts away from 0, so the zeros expected below must have been written by the calculator.
    out->fill(0.7f);
    IPtr<IGrid_CurvatureCalculator> calculator = make<IGrid_CurvatureCalculator>();
    ASSERT_TRUE(calculator->setScan(flat.get(), nullptr));
    calculator->setOutput(out.get());
    calculator->compute(2);
    for (int i = 1; i <= 144; ++i)
        ASSERT_EQ(out->value(i), 0.0f) << i;

    // One point raised by 0.5 on a flat grid; row 11 is missing, which leaves the point at (12, 1)
    // without neighbours.
    IPtr<StandInScan> bump = lattice(
        12, 12, [](int r, int c) { return r == 6 && c == 6 ? 0.5 : 0; },
        [](int r, int c) { return r <= 10 || (r == 12 && c == 1); });
    IPtr<NaxGridAttribute> bumpOut(new NaxGridAttribute(bump.get(), 0.0f, 1.0f));
    IPtr<IGrid_CurvatureCalculator> onBump = make<IGrid_CurvatureCalculator>();
    ASSERT_TRUE(onBump->setScan(bump.get(), nullptr));
    onBump->setOutput(bumpOut.get());
    onBump->compute(1);
    EXPECT_GT(bumpOut->value(bump->pointAt(6, 6)), 0.3f);
    EXPECT_EQ(bumpOut->value(bump->pointAt(12, 1)), 0.0f);  // 3 or fewer cells: 0
}

TEST_F(GridAttributeAlgorithmsTest, CurvatureSamplerEmptyCasesAndDuplicatePoints) {
    // A paraboloid with its lowest point at (10, 10), curved everywhere, so that sampling has
    // something to pick.
    IPtr<StandInScan> dome = lattice(
        20, 20, [](int r, int c) { return 0.05 * ((r - 10) * (r - 10) + (c - 10) * (c - 10)); });
    IPtr<IGrid_CurvatureSampler> sampler = make<IGrid_CurvatureSampler>();
    IPtr<IGrid_CurvatureSampler> unbound = make<IGrid_CurvatureSampler>();
    // Even without a scan the result is an empty set, not null.
    EXPECT_EQ(unbound->result()->getNumSet(), 0);
    ASSERT_TRUE(sampler->setScan(dome.get()));
    for (int n : {0, -5}) {
        sampler->sample(n);
        EXPECT_EQ(sampler->result()->getNumSet(), 0);
    }
    sampler->sample(20);
    const int picked = sampler->result()->getNumSet();
    EXPECT_GT(picked, 5);
    EXPECT_LE(picked, 60);
    // A second call keeps the earlier picks, so the count may stay the same but not fall.
    sampler->sample(20);  // adds
    EXPECT_GE(sampler->result()->getNumSet(), picked);

    // One row only: no point has four neighbours.
    IPtr<StandInScan> row = lattice(1, 30);
    IPtr<IGrid_CurvatureSampler> onRow = make<IGrid_CurvatureSampler>();
    ASSERT_TRUE(onRow->setScan(row.get()));
    onRow->sample(10);
    EXPECT_EQ(onRow->result()->getNumSet(), 0);

    // Every second row repeats the one before: neighbours at a point's own
    // position are skipped, the others weigh normally.
    IPtr<StandInScan> twice = lattice(20, 20, [](int r, int c) { return 0.01 * (r / 2) * c; });
    // The integer division gives rows 2 and 3 the same y of 1 and the same height, so each pair
    // coincides; rows 1 and 20 stay single. Heights are linear along rows and columns.
    for (int i = 1; i <= 400; ++i) {
        const NaxGridPoint cell = twice->grid()->at(i);
        twice->pointArray()->set(
            i, NaxVector(cell.col, cell.row / 2, 0.01 * (cell.row / 2) * cell.col));
    }
    IPtr<IGrid_CurvatureSampler> onTwice = make<IGrid_CurvatureSampler>();
    ASSERT_TRUE(onTwice->setScan(twice.get()));
    // Asks for as many samples as there are points, so an empty result cannot come from a small
    // request.
    onTwice->sample(400);
    EXPECT_EQ(onTwice->result()->getNumSet(), 0);
}

}  // namespace
