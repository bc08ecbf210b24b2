// The best data of overlapping scans as the large-data triangulation keeps
// it: each place once, from one scan, without a gap along the seams, the
// kept points moved onto the mean of the surfaces; nothing dropped without
// a tolerance or a second scan; the same answer on any number of threads.

#include "host/mesh/best_data_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frame/iptr.h"
#include "host/grid/stand_in_scan.h"
#include "host/search/point_index.h"
#include "support/paged_fixture.h"
#include "support/synthetic_scanner.h"

namespace {

// The points on the plane are this far apart: 5 units away, 0.01 rad.
constexpr double kSpacing = 0.05;

class BestDataMergeTest : public PagedTest {
protected:
    // Two 30 x 30 scans of the plane z = 5, noisy along their rays, seen
    // from centres 0.6 apart: their points and views.
    void SetUp() override {
        PagedTest::SetUp();
        for (int k = 0; k < 2; ++k) {
            SyntheticScan settings;
            settings.rows = settings.columns = 30;
            settings.centre = NaxVector(0.6 * k, 0, 0);
            settings.noise = 0.002;
            settings.seed = static_cast<uint32_t>(k + 1);
            scans_[k] = makeStandInScan(generateScan(settings));
            ASSERT_TRUE(scoreScanPoints(scans_[k].get(), k + 1, points_));
            views_.push_back(scannerViewOf(scans_[k].get()));
        }
        ASSERT_EQ(points_.size(), 2u * 900u);
    }
    void TearDown() override {
        for (IPtr<StandInScan>& scan : scans_)
            scan.release();
        PagedTest::TearDown();
    }

    IPtr<StandInScan> scans_[2];
    BestDataPoints points_;
    std::vector<ScannerView> views_;
};

std::vector<double> keptOf(const BestDataPoints& points, const std::vector<char>& kept, int scan) {
    std::vector<double> xyz;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (kept[i] && (scan == 0 || points.scan[i] == scan))
            xyz.insert(xyz.end(), &points.xyz[3 * i], &points.xyz[3 * i] + 3);
    return xyz;
}

double nearestDistance(const PointIndex& index, const double* p) {
    const NearestPoint q = index.nearest(p);
    return q.found() ? std::sqrt(q.squaredDistance) : INFINITY;
}

TEST_F(BestDataMergeTest, ScoresCellsAndViewsComeFromTheScans) {
    EXPECT_TRUE(views_[0].fromCentre);
    EXPECT_NEAR(views_[1].centre.x, 0.6, 1e-12);
    // Points at the grid's border score next to nothing (the least distance
    // from the boundary), those well inside, seen nearly square on, almost 1.
    for (std::size_t i = 0; i < 900; ++i) {
        const bool border = points_.row[i] == 1 || points_.row[i] == 30 || points_.column[i] == 1 ||
                            points_.column[i] == 30;
        if (border) {
            EXPECT_LT(points_.score[i], 0.01f) << i;
        }
        if (points_.row[i] == 15 && points_.column[i] == 15) {
            EXPECT_GT(points_.score[i], 0.9f);
        }
        const float n[3] = {points_.normals[3 * i], points_.normals[3 * i + 1],
                            points_.normals[3 * i + 2]};
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-3) << i;
    }
}

TEST_F(BestDataMergeTest, TheOverlapIsKeptOnceWithoutAGapAndOnTheMeanSurface) {
    const BestDataPoints before = points_;
    std::vector<char> kept;
    ASSERT_TRUE(mergeBestData(points_, views_, 3 * kSpacing, 1, kept));
    ASSERT_EQ(kept.size(), before.size());
    std::size_t count = 0;
    for (char k : kept)
        count += k ? 1 : 0;
    EXPECT_LT(count, before.size() * 8 / 10) << "the overlap went once";
    EXPECT_GT(count, before.size() / 2);

    // No gap: every place a scan saw has a kept point within a spacing.
    PointIndex all;
    const std::vector<double> xyz = keptOf(points_, kept, 0);
    all.build(xyz.data(), static_cast<int>(xyz.size() / 3));
    double farthest = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        farthest = std::max(farthest, nearestDistance(all, &before.xyz[3 * i]));
    EXPECT_LT(farthest, 1.05 * kSpacing);

    // Once: hardly a kept point has a kept point of the other scan closer
    // than half a spacing (only along the seam).
    PointIndex ofScan[2];
    const std::vector<double> a = keptOf(points_, kept, 1), b = keptOf(points_, kept, 2);
    ofScan[0].build(a.data(), static_cast<int>(a.size() / 3));
    ofScan[1].build(b.data(), static_cast<int>(b.size() / 3));
    int doubled = 0;
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (kept[i] && nearestDistance(ofScan[points_.scan[i] == 1 ? 1 : 0], &points_.xyz[3 * i]) <
                           0.5 * kSpacing)
            ++doubled;
    EXPECT_LT(doubled, static_cast<int>(count) / 20);

    // The kept points moved along their normals (here z) only, closer to the
    // plane on average than the noisy scans.
    double before2 = 0, after2 = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (!kept[i]) continue;
        EXPECT_NEAR(points_.xyz[3 * i], before.xyz[3 * i], 1e-3) << i;
        before2 += std::pow(before.xyz[3 * i + 2] - 5, 2);
        after2 += std::pow(points_.xyz[3 * i + 2] - 5, 2);
    }
    EXPECT_LT(after2, before2);
}

TEST_F(BestDataMergeTest, WithoutAToleranceOrASecondScanEveryPointStays) {
    struct Case {
        double tolerance;
        int scans;
    };
    for (const Case& c : {Case{0.0, 2}, Case{-1.0, 2}, Case{3 * kSpacing, 1}}) {
        BestDataPoints points = points_;
        const std::vector<ScannerView> views(views_.begin(), views_.begin() + c.scans);
        std::vector<char> kept;
        ASSERT_TRUE(mergeBestData(points, views, c.tolerance, 2, kept));
        EXPECT_EQ(std::count(kept.begin(), kept.end(), 1), static_cast<long>(points.size()));
        EXPECT_EQ(points.xyz, points_.xyz);
    }
}

TEST_F(BestDataMergeTest, TheAnswerDoesNotDependOnTheThreadsAndAStopChangesNothing) {
    BestDataPoints one = points_, four = points_;
    std::vector<char> keptOne, keptFour;
    ASSERT_TRUE(mergeBestData(one, views_, 3 * kSpacing, 1, keptOne));
    ASSERT_TRUE(mergeBestData(four, views_, 3 * kSpacing, 4, keptFour));
    EXPECT_EQ(keptOne, keptFour);
    EXPECT_EQ(one.xyz, four.xyz);

    // A stop at the first ask, as the scans are rebuilt (before any point
    // is merged), changes nothing.
    BestDataPoints stopped = points_;
    std::vector<char> kept;
    static std::vector<double> asked;
    asked.clear();
    EXPECT_FALSE(mergeBestData(stopped, views_, 3 * kSpacing, 2, kept, [](double done) {
        asked.push_back(done);
        return false;
    }));
    EXPECT_EQ(asked, std::vector<double>{0.0});
    EXPECT_EQ(stopped.xyz, points_.xyz);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), 1), static_cast<long>(points_.size()));
}

// The scoring asks its stop between its passes and as they go (the blur
// every few rows): a stop answered at any of its asks ends the scoring
// there, with nothing appended, and it is not asked again.
TEST_F(BestDataMergeTest, AStopAtAnyAskEndsTheScoringThere) {
    static int asked, stopAt;
    asked = 0;
    stopAt = 0;
    const auto stop = [] { return ++asked == stopAt; };
    BestDataPoints full;
    ASSERT_TRUE(scoreScanPoints(scans_[0].get(), 1, full, stop));
    EXPECT_EQ(full.score, std::vector<float>(points_.score.begin(), points_.score.begin() + 900));
    const int asks = asked;
    ASSERT_GE(asks, 5) << "the blur over 30 rows asks more than once";
    for (stopAt = 1; stopAt <= asks; ++stopAt) {
        SCOPED_TRACE(stopAt);
        asked = 0;
        BestDataPoints stopped;
        EXPECT_FALSE(scoreScanPoints(scans_[0].get(), 1, stopped, stop));
        EXPECT_EQ(asked, stopAt);
        EXPECT_EQ(stopped.size(), 0u);
    }
}

}  // namespace
