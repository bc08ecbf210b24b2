#include "host/search/stand_in_spacing_finder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"
#include "support/paged_fixture.h"

namespace {

class SpacingFinderTest : public PagedTest {};

// A grid of n x n points, `step` apart, in the plane z = 0.
IPtr<StandInPoints> grid(int n, double step) {
    IPtr<StandInPoints> points(new StandInPoints);
    auto* array = new DoublePArray(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            array->append(NaxVector(i * step, j * step, 0.0));
    points->setPositions(array);
    return points;
}

TEST_F(SpacingFinderTest, MeanNearestNeighbourDistanceOfTheLivePoints) {
    IPtr<StandInPoints> points = grid(40, 0.25);  // 1600 points: a sample of 1000
    IPtr<StandInSpacingFinder> finder(new StandInSpacingFinder);
    finder->setPoints(points.get());
    EXPECT_NEAR(finder->spacing(1), 0.25, 1e-12);

    // Deleting every other row doubles the spacing along x, not along y.
    for (int i = 1; i < 40; i += 2)
        for (int j = 0; j < 40; ++j)
            points->deletedBits()->set(i * 40 + j + 1);
    EXPECT_NEAR(finder->spacing(1), 0.25, 1e-12);
    for (int i = 0; i < 40; ++i)
        for (int j = 1; j < 40; j += 2)
            points->deletedBits()->set(i * 40 + j + 1);
    EXPECT_NEAR(finder->spacing(1), 0.5, 1e-12);
}

TEST_F(SpacingFinderTest, FewerThanTwoPointsGiveZero) {
    IPtr<StandInSpacingFinder> finder(new StandInSpacingFinder);
    EXPECT_EQ(finder->spacing(1), 0.0);  // no points set
    IPtr<StandInPoints> points = grid(2, 1.0);
    finder->setPoints(points.get());
    EXPECT_EQ(finder->spacing(1), 1.0);
    for (int i = 1; i <= 3; ++i)
        points->deletedBits()->set(i);
    EXPECT_EQ(finder->spacing(1), 0.0);
}

}  // namespace
