#include "host/search/stand_in_spacing_finder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"
#include "host/search/spacing_estimate.h"
#include "host/services/stand_in_progress.h"
#include "support/paged_fixture.h"

namespace {

class SpacingFinderTest : public PagedTest {};

// A grid of n x n points, `step` apart, in the plane z = 0.
IPtr<StandInPoints> squareGridPoints(int n, double step) {
    IPtr<StandInPoints> points(new StandInPoints);
    auto* array = new DoublePArray(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            array->append(NaxVector(i * step, j * step, 0.0));
    points->setPositions(array);
    return points;
}

TEST_F(SpacingFinderTest, MeanNearestNeighbourDistanceOfTheLivePoints) {
    IPtr<StandInPoints> points = squareGridPoints(40, 0.25);  // 1600 points: a sample of 1000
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
    IPtr<StandInPoints> points = squareGridPoints(2, 1.0);
    finder->setPoints(points.get());
    EXPECT_EQ(finder->spacing(1), 1.0);
    for (int i = 1; i <= 3; ++i)
        points->deletedBits()->set(i);
    EXPECT_EQ(finder->spacing(1), 0.0);
}

// The estimate reports through the point object's progress settings: at
// least once a block of points on a large object; a cancel at any report
// makes it answer 0 at once (no report after it). A command asks for it at
// every start, before any busy display, so this is how a Ctrl+C reaches it.
TEST_F(SpacingFinderTest, ReportsThroughThePointObjectAndStopsAtACancel) {
    IPtr<StandInPoints> points = squareGridPoints(300, 0.01);  // 90 000 points: the pass runs
    auto* progress = new StandInProgress;
    host().addService(INaxProgress::kInterfaceName, progress);
    points->setProgressSink(true);
    points->setRangePercent(0, 100);
    IPtr<StandInSpacingFinder> finder(new StandInSpacingFinder);
    finder->setPoints(points.get());
    EXPECT_NEAR(finder->spacing(1), 0.01, 1e-9);
    const int consulted = progress->updateCount() + progress->cancelPolls();
    EXPECT_GE(consulted, 90000 / SpacingEstimate::kBlock);
    points->endReport();

    for (const int cancelAt : {1, 3}) {
        SCOPED_TRACE(cancelAt);
        progress->clearRecord();
        progress->cancelAtUpdate(cancelAt);
        EXPECT_EQ(finder->spacing(1), 0.0);
        EXPECT_EQ(progress->updateCount(), cancelAt) << "no report after the cancel";
        // As the command does after asking.
        points->endReport();
        progress->cancelAtUpdate(0);
    }
}

}  // namespace
