/*
 * Checks a per-point attribute that stores floats as one of 256 codes over a value range, and the
 * operations built on it: whole-array arithmetic, distance from the boundary, blur, rounding to a
 * step and quality from normals. The tests build a small synthetic scan, attach attributes to it
 * by point number, run an operation and compare codes, often with an independent calculation. The
 * attribute must be attached to a scan before it has values to hold. Blur and computed normals
 * also need host services, which the fixture registers before a test body runs and which some
 * tests remove to reach the failure paths.
 */
#include "data/grid/nax_grid_attribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/grid/nax_grid_attribute_blur.h"
#include "data/grid/nax_grid_attribute_discretize.h"
#include "data/grid/nax_grid_boundary_distance.h"
#include "data/grid/nax_grid_normal_quality.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "support/paged_fixture.h"

namespace {

class GridAttributeTest : public PagedTest {
protected:
    void SetUp() override {
        // The base is set up first, so that its host() is ready when the grid services are added
        // to it.
        PagedTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // services.
        ASSERT_TRUE(addGridServices(host()));
    }
};

// A rows x columns grid of points on the plane z = 10 (spacing 1), seen from
// the origin; cells listed in `missing` hold no point, points listed in
// `invalid` are not valid.
IPtr<StandInScan> makeScan(int rows, int columns, const std::vector<std::pair<int, int>>& missing,
                           const std::vector<std::pair<int, int>>& invalid = {}) {
    IPtr<StandInScan> scan(new StandInScan);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            // A missing cell gets no point at all and uses up no point number; an invalid one is
            // still added and numbered, only flagged.
            bool skip = false, bad = false;
            for (const auto& m : missing)
                skip = skip || (m.first == r && m.second == c);
            for (const auto& m : invalid)
                bad = bad || (m.first == r && m.second == c);
            // Dividing by 2.0 keeps the half for odd sizes: with 7 columns, column 4 lies at x = 4
            // - 3.5 = 0.5, so the middle point is slightly off the axis.
            if (!skip) scan->addPoint(r, c, NaxVector(c - columns / 2.0, r - rows / 2.0, 10), !bad);
        }
    return scan;
}

TEST_F(GridAttributeTest, QuantisationAndConstruction) {
    NaxGridAttribute fresh;
    EXPECT_EQ(fresh.size(), 0);
    EXPECT_EQ(fresh.scan(), nullptr);
    EXPECT_EQ(fresh.value(1), 0.0f);

    IPtr<StandInScan> scan = makeScan(2, 3, {});
    // A refused null scan must leave the attribute unattached, or the next init would fail as a
    // second attachment.
    EXPECT_FALSE(fresh.init(nullptr, 0, 1));
    ASSERT_TRUE(fresh.init(scan.get(), 0.0f, 1.0f));
    EXPECT_FALSE(fresh.init(scan.get(), 0.0f, 1.0f));  // attached once
    EXPECT_EQ(fresh.size(), 6);
    EXPECT_EQ(fresh.scan(), scan.get());
    EXPECT_EQ(fresh.attachedScan(), scan.get());

    struct Case {
        float v;
        int code;
    };
    // With the range 0 to 1 the scale is 255 codes. 0.5 gives 127.5 and is stored as 127, 0.1
    // gives 25.5 and is stored as 25, so a half is not rounded up. Values outside the range go to
    // its nearer end and NaN goes to code 0.
    const Case cases[] = {{0.5f, 127},
                          {0.1f, 25},
                          {-1.0f, 0},
                          {2.0f, 255},
                          {1.0f, 255},
                          {0.0f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        fresh.setValue(3, c.v);
        EXPECT_EQ(fresh.code(3), c.code) << c.v;
    }
    fresh.setValue(3, 0.5f);
    // Reading back shows the loss from storing a code: 127 / 255 is about 0.498, not 0.5.
    EXPECT_NEAR(fresh.value(3), 0.498f, 0.001f);
    // Marking writes code 1, the smallest one that differs from the initial 0.
    fresh.markPoint(2);
    EXPECT_EQ(fresh.code(2), 1);
    EXPECT_EQ(fresh.value(99), 0.0f);  // past the end: the minimum
    fresh.setValue(99, 1.0f);          // ignored
    EXPECT_EQ(fresh.code(99), 0);

    NaxGridAttribute ranged(scan.get(), -2.0f, 3.0f);
    EXPECT_EQ(ranged.size(), 6);
    // Code 0 stands for the minimum of the range, so an untouched point reads as -2 here and not
    // as 0.
    EXPECT_EQ(ranged.value(1), -2.0f);
    ranged.setValue(1, 3.0f);
    EXPECT_EQ(ranged.value(1), 3.0f);
    const NaxGridAttribute copy(ranged);
    EXPECT_EQ(copy.value(1), 3.0f);
    EXPECT_EQ(copy.scan(), scan.get());
    void* found = nullptr;
    EXPECT_TRUE(ranged.queryInterface("INaxGridAttribute", &found, false));
    EXPECT_TRUE(ranged.queryInterface("NaxGridAttribute", &found, false));
}

TEST_F(GridAttributeTest, ArithmeticOverWholeAttributes) {
    IPtr<StandInScan> scan = makeScan(1, 4, {});
    NaxGridAttribute a(scan.get(), 0.0f, 1.0f);
    NaxGridAttribute b(scan.get(), 0.0f, 1.0f);
    a.fill(0.4f);
    b.fill(0.2f);
    ASSERT_TRUE(a.add(b));
    // The sum is formed from the stored codes of both operands and then quantised again. Expecting
    // quantise(0.4f + 0.2f) instead would ignore the rounding already done by fill.
    EXPECT_EQ(a.code(1), a.quantise(a.quantise(0.4f) * a.step() + b.quantise(0.2f) * b.step()));
    a.fill(0.8f);
    a.scale(0.5f);
    EXPECT_EQ(a.code(4), a.quantise(a.value(4) * 0.0f + a.quantise(0.8f) * a.step() * 0.5f));
    a.fill(0.5f);
    ASSERT_TRUE(a.multiply(b));
    // The tolerance is about one code step, 1 / 255 or 0.0039, because both factors and the
    // product are each rounded to a code.
    EXPECT_NEAR(a.value(2), 0.1f, 0.004f);
    a.setValue(1, 0.1f);
    a.setValue(2, 0.9f);
    a.clamp(0.2f, 0.6f);
    EXPECT_NEAR(a.value(1), 0.2f, 0.003f);
    EXPECT_NEAR(a.value(2), 0.6f, 0.003f);

    IPtr<StandInScan> other = makeScan(1, 3, {});
    NaxGridAttribute small(other.get(), 0.0f, 1.0f);
    // Attributes of different sizes (4 and 3 points) cannot be combined point by point; the call
    // must refuse before it changes a value.
    const uint8_t before = a.code(2);
    EXPECT_FALSE(a.add(small));
    EXPECT_FALSE(a.multiply(small));
    EXPECT_EQ(a.code(2), before);
}

// Breadth-first grid steps from the boundary of the valid points (a valid
// point with a side cell that holds no valid point), over valid points.
std::map<int, int> stepsFromBoundary(StandInScan& scan) {
    // The map serves as the visited set too. All boundary points are queued with 0 before the walk
    // starts, so the first visit to a point comes by a shortest path and its count is never
    // revised. Invalid points get no entry.
    std::map<int, int> steps;
    std::queue<int> queue;
    const int n = scan.points()->size();
    for (int p = 1; p <= n; ++p) {
        if (!scan.validPoints()->isSet(p)) continue;
        for (int d = 0; d < 4; ++d)
            if (scan.neighbour(p, d, 0) == 0 && !steps.count(p)) {
                steps[p] = 0;
                queue.push(p);
            }
    }
    while (!queue.empty()) {
        const int p = queue.front();
        queue.pop();
        for (int d = 0; d < 4; ++d) {
            const int q = scan.neighbour(p, d, 0);
            if (q > 0 && !steps.count(q)) {
                steps[q] = steps[p] + 1;
                queue.push(q);
            }
        }
    }
    return steps;
}

TEST_F(GridAttributeTest, BoundaryDistanceOnASyntheticGrid) {
    // 30 x 30 with a missing block and an invalid point in the middle region.
    std::vector<std::pair<int, int>> missing;
    for (int r = 5; r <= 7; ++r)
        for (int c = 5; c <= 6; ++c)
            missing.push_back({r, c});
    IPtr<StandInScan> scan = makeScan(30, 30, missing, {{20, 20}});
    NaxGridBoundaryDistance distance(scan.get());
    ASSERT_TRUE(distance.compute());

    // Level k: boundary points hold code 1, each step adds 0.1 and is
    // quantised again; from the tenth step on the value is 1.
    std::vector<int> level{1};
    // Each level is derived from the previous code and not from 0.1 * k, because the rounding of
    // one step carries into the next. The cap at 1.0 keeps the later levels at the top code.
    for (int k = 1; k <= 20; ++k)
        level.push_back(distance.quantise(static_cast<float>(std::min(
            double(distance.minimum() + distance.step() * float(level.back())) + 0.1, 1.0))));
    EXPECT_EQ(level[10], 255);
    EXPECT_LT(level[9], 255);
    for (int k = 1; k <= 9; ++k)
        EXPECT_NEAR(level[k] * distance.step(), 0.1 * k, 0.01) << k;

    const std::map<int, int> steps = stepsFromBoundary(*scan);
    // The grid still finds an invalid point by its cell, which is what lets the test ask for its
    // code.
    const int invalid = scan->hasPointAt(NaxGridPoint(20, 20), nullptr);
    ASSERT_GT(invalid, 0);
    EXPECT_EQ(distance.code(invalid), 0);  // outside the valid region
    // The table ends at index 20. Capping k there loses nothing, since the levels from 10 on are
    // all 255.
    for (const auto& [point, k] : steps)
        ASSERT_EQ(distance.code(point), level[static_cast<size_t>(std::min(k, 20))]) << point;
    // A straight run from the outer border inwards along row 15.
    EXPECT_EQ(distance.code(scan->hasPointAt(NaxGridPoint(15, 1), nullptr)), 1);
    EXPECT_EQ(distance.code(scan->hasPointAt(NaxGridPoint(15, 2), nullptr)), level[1]);
    // Column 11 is ten steps from column 1. The other boundaries are farther away: the missing
    // block is 12 steps off at (8, 6), the invalid point 13 at (19, 20), so the outer border
    // decides the value.
    EXPECT_EQ(distance.code(scan->hasPointAt(NaxGridPoint(15, 11), nullptr)), 255);
}

TEST_F(GridAttributeTest, BlurKernel) {
    const NaxGridAttributeBlur blur(1);
    // The centre and its four side cells make up the whole kernel of radius 1: 1/3 + 4 * 1/6 = 1.
    // The diagonal cells add nothing.
    EXPECT_NEAR(blur.weight(0, 0), 1.0 / 3.0, 1e-7);
    EXPECT_NEAR(blur.weight(0, 1), 1.0 / 6.0, 1e-7);
    EXPECT_NEAR(blur.weight(-1, 0), 1.0 / 6.0, 1e-7);
    EXPECT_EQ(blur.weight(1, 1), 0.0f);
    const NaxGridAttributeBlur wide(3);
    double sum = 0.0;
    for (int i = -3; i <= 3; ++i)
        for (int k = -3; k <= 3; ++k)
            sum += wide.weight(i, k);
    EXPECT_NEAR(sum, 1.0, 1e-6);
    EXPECT_EQ(wide.weight(3, 3), 0.0f);
}

TEST_F(GridAttributeTest, BlurOfAConstantIsUnchanged) {
    // Near the holes and the border part of the kernel falls on empty cells. The constant survives
    // only if the sum is divided by the weights of the cells that do hold points; otherwise the
    // values would drop there.
    IPtr<StandInScan> scan = makeScan(9, 7, {{3, 3}, {5, 1}, {9, 7}});
    for (int r : {1, 2}) {
        NaxGridAttribute a(scan.get(), 0.0f, 1.0f);
        a.fill(0.6f);
        const uint8_t code = a.code(1);
        NaxGridAttributeBlur(r).apply(a);
        for (int i = 1; i <= a.size(); ++i)
            ASSERT_EQ(a.code(i), code) << "radius " << r << " point " << i;
    }
}

TEST_F(GridAttributeTest, BlurMatchesABruteForceReference) {
    // An irregular grid: holes, a ragged border and cells in no particular
    // order.
    IPtr<StandInScan> scan(new StandInScan);
    std::mt19937 rng(7);
    std::vector<std::pair<int, int>> cells;
    // The rows start at 3 and the columns at 2, so nothing may assume a grid that begins at 1. The
    // remainder test cuts the holes: in row 3 it drops columns 3, 8 and 13.
    for (int r = 3; r <= 14; ++r)
        for (int c = 2; c <= 13; ++c)
            if ((r * 7 + c * 3) % 5 != 0) cells.push_back({r, c});
    // Shuffling breaks the link between point number and grid position, so a blur that took
    // consecutive numbers for neighbours would fail.
    std::shuffle(cells.begin(), cells.end(), rng);
    for (const auto& cell : cells)
        scan->addPoint(cell.first, cell.second, NaxVector(cell.second, cell.first, 0));

    for (int r : {1, 2, 3}) {
        NaxGridAttribute a(scan.get(), 0.0f, 1.0f);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int i = 1; i <= a.size(); ++i)
            a.setValue(i, u(rng));
        // The blur overwrites its input, so the reference needs the values from before.
        const NaxGridAttribute before(a);
        NaxGridAttributeBlur blur(r);
        blur.apply(a);

        int exact = 0;
        for (int i = 1; i <= a.size(); ++i) {
            const NaxGridPoint p = scan->grid()->at(i);
            double sum = 0.0, weights = 0.0;
            for (int di = -r; di <= r; ++di)
                for (int dk = -r; dk <= r; ++dk) {
                    // Cells without a point give 0 and are left out of both sums, which makes the
                    // result a mean over existing neighbours only.
                    const int q = scan->hasPointAt(NaxGridPoint(p.row + di, p.col + dk), nullptr);
                    if (q == 0) continue;
                    sum += blur.weight(di, dk) * before.value(q);
                    weights += blur.weight(di, dk);
                }
            const int expected = before.quantise(static_cast<float>(sum / weights));
            // One code of difference is allowed, as the two sums may be rounded differently just
            // at the border between codes. The count below keeps this rare: at most two points may
            // differ.
            ASSERT_LE(std::abs(a.code(i) - expected), 1) << "radius " << r << " point " << i;
            exact += a.code(i) == expected;
        }
        EXPECT_GE(exact, a.size() - 2);
    }
}

// The blur keeps no copy of the values (best data selection blurs its
// quality while saving memory): it reads the attribute itself as the window
// moves on, each point's value once and before that point is written, so
// that reads of later rows follow writes of earlier ones.
class WatchedAttribute : public NaxGridAttribute {
public:
    using NaxGridAttribute::NaxGridAttribute;
    // The blur must read and write through these two overrides for the log to be complete. This
    // one is const, which is why the read logs are mutable.
    float value(int i) const override {
        ++reads[i];
        readAfterWrite = readAfterWrite || written.count(i) > 0;
        readAfterAnyWrite = readAfterAnyWrite || !written.empty();
        return NaxGridAttribute::value(i);
    }
    void setValue(int i, float v) override {
        ++writes[i];
        written.insert(i);
        NaxGridAttribute::setValue(i, v);
    }
    mutable std::map<int, int> reads;
    mutable bool readAfterWrite = false;
    mutable bool readAfterAnyWrite = false;
    std::map<int, int> writes;
    std::set<int> written;
};

TEST_F(GridAttributeTest, BlurReadsEachValueOnceBeforeItIsWritten) {
    IPtr<StandInScan> scan = makeScan(12, 9, {{1, 1}, {4, 5}, {7, 2}, {12, 9}});
    for (int r : {1, 3}) {
        WatchedAttribute a(scan.get(), 0.0f, 1.0f);
        // The qualified call goes past the override, so filling the attribute does not count as
        // writing by the blur.
        for (int i = 1; i <= a.size(); ++i)
            a.NaxGridAttribute::setValue(i, static_cast<float>(i % 7) / 7.0f);
        NaxGridAttributeBlur(r).apply(a);
        EXPECT_FALSE(a.readAfterWrite) << "radius " << r;
        // Reads must go on after the first write. This fails if the blur first copies all values,
        // even though the check above would still hold.
        EXPECT_TRUE(a.readAfterAnyWrite) << "radius " << r << ": every value read up front";
        for (int i = 1; i <= a.size(); ++i) {
            // A point the blur never touched gets a 0 from operator[] and fails here as well.
            EXPECT_EQ(a.reads[i], 1) << "radius " << r << " point " << i;
            EXPECT_EQ(a.writes[i], 1) << "radius " << r << " point " << i;
        }
    }
}

// A stop answered at the blur's first question (after the first eight rows
// of its walk) ends it there: false, asked once, no point of the grid's
// later rows read or written. A stop that never answers true changes
// nothing of the blur.
TEST_F(GridAttributeTest, BlurEndsAtAStopAnsweredAtItsFirstQuestion) {
    IPtr<StandInScan> scan = makeScan(40, 9, {});
    const auto rowOf = [&](int i) { return scan->grid()->at(i).row; };
    WatchedAttribute stopped(scan.get(), 0.0f, 1.0f);
    int asked = 0;
    // The counter is raised before the comparison, so the first question is already answered with
    // true.
    EXPECT_FALSE(NaxGridAttributeBlur(1).apply(stopped, [&] { return ++asked > 0; }));
    EXPECT_EQ(asked, 1);
    // The limit of 12 leaves some room beyond the eight walked rows, because the window reads rows
    // ahead of the one it writes. It still lies far below row 40.
    for (const auto& [i, n] : stopped.reads)
        EXPECT_LE(rowOf(i), 12) << i;
    for (const auto& [i, n] : stopped.writes)
        EXPECT_LE(rowOf(i), 12) << i;

    NaxGridAttribute plain(scan.get(), 0.0f, 1.0f), asking(scan.get(), 0.0f, 1.0f);
    for (int i = 1; i <= plain.size(); ++i) {
        plain.setValue(i, static_cast<float>(i % 5) / 5.0f);
        asking.setValue(i, plain.value(i));
    }
    NaxGridAttributeBlur(2).apply(plain);
    asked = 0;
    // The count is never negative, so the answer is always false; more than one question shows
    // that the blur keeps asking along the 40 rows.
    EXPECT_TRUE(NaxGridAttributeBlur(2).apply(asking, [&] { return ++asked < 0; }));
    EXPECT_GT(asked, 1);
    for (int i = 1; i <= plain.size(); ++i)
        ASSERT_EQ(asking.code(i), plain.code(i)) << i;
}

TEST_F(GridAttributeTest, BlurRefusesARadiusBelowOneAndNeedsTheIterator) {
    IPtr<StandInScan> scan = makeScan(3, 3, {});
    NaxGridAttribute a(scan.get(), 0.0f, 1.0f);
    // Only the middle point of the 3 x 3 grid is set. A blur of radius 1 would raise its left
    // neighbour, point 4, to (1/6) / (5/6) = 0.2, so a code of 0 there shows that nothing ran.
    a.setValue(5, 1.0f);
    NaxGridAttributeBlur(0).apply(a);
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "radius_ >= 1");
    EXPECT_EQ(a.code(5), 255);
    EXPECT_EQ(a.code(4), 0);

    // Without the iterator service the blur cannot walk the grid and must leave the values as they
    // are.
    host().removeService("INaxGridIter");
    NaxGridAttributeBlur(1).apply(a);
    EXPECT_EQ(a.code(5), 255);
    // An attribute with no scan has no points; the call only has to return.
    NaxGridAttribute unattached;
    NaxGridAttributeBlur(1).apply(unattached);
}

TEST_F(GridAttributeTest, Discretize) {
    EXPECT_EQ(NaxGridAttributeDiscretize::roundToStep(0.3f, 0.25f), 0.25f);
    EXPECT_EQ(NaxGridAttributeDiscretize::roundToStep(0.4f, 0.25f), 0.5f);
    // 0.375 / 0.25 is exactly 1.5 and both numbers are exact in binary, so this tests the tie
    // itself and not a rounding error.
    EXPECT_EQ(NaxGridAttributeDiscretize::roundToStep(0.375f, 0.25f), 0.5f);  // halves up
    IPtr<StandInScan> scan = makeScan(1, 2, {});
    NaxGridAttribute a(scan.get(), 0.0f, 1.0f);
    a.setValue(1, 0.3f);
    a.setValue(2, 0.4f);
    NaxGridAttributeDiscretize(0.25f).apply(a);
    EXPECT_EQ(a.code(1), a.quantise(0.25f));
    EXPECT_EQ(a.code(2), a.quantise(0.5f));
    // A step of 0 is reported as one assertion and leaves the values from the previous call in
    // place.
    NaxGridAttributeDiscretize(0.0f).apply(a);
    EXPECT_EQ(asserts().count(), 1u);
    EXPECT_EQ(a.code(2), a.quantise(0.5f));
}

TEST_F(GridAttributeTest, NormalQualityWithGivenAndComputedNormals) {
    IPtr<StandInScan> scan = makeScan(7, 7, {});
    const int n = scan->points()->size();
    IPtr<IRealPArray> normals(new FloatPArray(n));
    // One normal for each point, in point order, facing back along z towards the origin.
    for (int i = 1; i <= n; ++i)
        normals->appendXYZ(0, 0, -1);
    NaxGridNormalQuality given(scan.get(), normals.get());
    ASSERT_TRUE(given.compute());
    for (int i = 1; i <= n; ++i) {
        double p[3];
        scan->points()->getDoubles(i, p);
        // The viewing direction is p / |p| and the normal is (0, 0, -1), so only z = 10 remains in
        // the product. The quality is the cube: the corner at (-2.5, -2.5) has c = 10 /
        // sqrt(112.5) = 0.943 and a quality of about 0.84.
        const double c = 10.0 / std::sqrt(p[0] * p[0] + p[1] * p[1] + 100.0);  // |n . d|
        ASSERT_EQ(given.code(i), given.quantise(static_cast<float>(c * c * c))) << i;
    }
    const int centre = scan->hasPointAt(NaxGridPoint(4, 4), nullptr);
    // The middle point is at (0.5, 0.5), which gives about 0.9926, just above the limit.
    EXPECT_GT(given.value(centre), 0.99f);

    // The host calculator finds the same plane in both modes.
    for (int mode : {0, 1}) {
        NaxGridNormalQuality computed(scan.get(), mode);
        ASSERT_TRUE(computed.compute());
        for (int i = 1; i <= n; ++i)
            ASSERT_LE(std::abs(computed.code(i) - given.code(i)), 1) << "mode " << mode;
    }

    // Computed normals depend on this service. Without it compute reports failure and the codes
    // stay at their initial 0.
    host().removeService("IGrid_NormalCalculator");
    NaxGridNormalQuality without(scan.get(), 0);
    EXPECT_FALSE(without.compute());
    EXPECT_EQ(without.code(centre), 0);
}

}  // namespace
