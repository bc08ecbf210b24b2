// GridLineIndex answers, through its bounded search over runs of lines, the
// line that measuring every line's plane gives; GridLine's fallback plane
// and refit rule.

#include "modifiers/grid_line_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "data/points/typed_p_arrays.h"
#include "modifier_fakes.h"

namespace {

// The index by measuring every line in ascending order (the first of equal
// offsets stays), with the neighbour-normal rule for weak lines.
class GridDetectorLines : public ModifierTest {};

int indexByEveryLine(const GridLineIndex& index, const IRealPArray& points, int point,
                     double spacing) {
    NaxVector x;
    points.get(point, x);
    double best = std::numeric_limits<double>::infinity();
    double c = 0.0;
    for (int j = index.lowest(); j <= index.highest(); ++j) {
        const GridLine* own = index.line(j);
        if (!own || !own->hasValidPlane()) continue;
        Plane p = own->plane();
        if (own->support() < 40.0) {
            for (int k : {j - 1, j + 1, j - 2, j + 2, j - 3, j + 3}) {
                const GridLine* near = index.line(k);
                if (near && near->support() > 2.0 * own->support()) {
                    p = Plane(near->plane().normal(),
                              dotProduct(near->plane().normal(), own->centroid()));
                    break;
                }
            }
        }
        const double o = p.signedDistance(x) / spacing;
        if (std::fabs(o) < best) {
            best = std::fabs(o);
            c = j + o;
        }
    }
    const double r = std::trunc(std::fabs(c) + 0.5);
    return static_cast<int>(c < 0.0 ? -r : r);
}

TEST_F(GridDetectorLines, BoundedSearchAnswersWhatMeasuringEveryLineAnswers) {
    // A curved, noisy sheet of 120 x 30 points taken in a shuffled order, so
    // that lines on both sides of 0 grow unevenly.
    FloatPArray points;
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.03);
    for (int i = -60; i < 60; ++i)
        for (int j = 0; j < 30; ++j)
            points.append(NaxVector(i * 0.5 + noise(random), j * 0.5 + noise(random),
                                    0.002 * i * i + noise(random)));
    std::vector<int> order(static_cast<size_t>(points.size()));
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k) + 1;
    std::swap(order[0], order[60 * 30]);  // the first point in the middle
    std::shuffle(order.begin() + 1, order.end(), random);

    const NaxVector along(1.0, 0.0, 0.0);
    const NaxVector across(0.0, 1.0, 0.0);
    GridLineIndex index(&points, along, 0.5, across);
    index.add(order[0], 0, true);
    int mismatches = 0;
    for (int w : order) {
        const int fast = index.indexOf(w);
        if (fast != indexByEveryLine(index, points, w, 0.5)) ++mismatches;
        index.add(w, fast, true);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_LT(index.lowest(), -50);
    EXPECT_GT(index.highest(), 50);
    index.refitAll();
    for (int w : {1, 700, 3599})
        EXPECT_EQ(index.indexOf(w), indexByEveryLine(index, points, w, 0.5));
}

TEST_F(GridDetectorLines, NewAndStraightLinesFallBackToThePlaneAcrossTheirDirection) {
    FloatPArray points;
    for (int k = 0; k < 5; ++k)
        points.append(NaxVector(2.0, k * 1.0, 0.0));  // a straight line x = 2
    GridLine line(&points, NaxVector(1.0, 0.0, 0.0), NaxVector(0.0, 1.0, 0.0), 1.0);
    EXPECT_FALSE(line.hasValidPlane()) << "a new line has no plane";
    line.add(1, true);
    ASSERT_TRUE(line.hasValidPlane()) << "a new line is refitted at once";
    EXPECT_EQ(line.plane(), Plane(NaxVector(1.0, 0.0, 0.0), 2.0));
    EXPECT_EQ(line.support(), 1.0);
    for (int k = 2; k <= 5; ++k)
        line.add(k, true);
    EXPECT_EQ(line.plane(), Plane(NaxVector(1.0, 0.0, 0.0), 2.0)) << "straight: the fallback";
    EXPECT_DOUBLE_EQ(line.offset(1), 0.0);
    EXPECT_EQ(line.count(), 5);
    EXPECT_EQ(line.centroid(), NaxVector(2.0, 2.0, 0.0));
}

}  // namespace
