// The sweep tool over the registered sampler: repeated values work once,
// the history holds one item, cancel gives the state at attach back, the
// boundary is kept, the search for a point count, and the secant rule.

#include <cmath>
#include <limits>

#include "runtime/bit_vector.h"
#include "tools/ipoint_sweep_sampler.h"
#include "tools/point_sweep_sampler.h"
#include "tools_fixture.h"

namespace {

class SweepSamplerToolTest : public ToolTest {
protected:
    static constexpr int kCount = 4000;
};

TEST_F(SweepSamplerToolTest, RunsRecordOneItemAndCancelRestores) {
    IPtr<StandInPoints> points = cloud(kCount, true, true);
    const PointFingerprint before = fingerprintOf(*points);
    const int live = points->liveCount();
    IPtr<IPointSweepSampler> sampler = make<IPointSweepSampler>();
    ASSERT_TRUE(sampler);
    EXPECT_FALSE(sampler->run(0.05, 0.0, 0.0, 0, 0)) << "not attached";
    ASSERT_TRUE(sampler->attach(points.get(), 0));
    EXPECT_FALSE(sampler->attach(points.get(), 0));
    PointSweepSampler* tool = asClass<PointSweepSampler>(sampler.get());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(sampler->run(bad, 0.0, 0.0, 0, 0));
    }
    EXPECT_EQ(tool->runsDone(), 0);
    EXPECT_EQ(fingerprintOf(*points), before);

    ASSERT_TRUE(sampler->run(0.05, 0.0, 0.0, 0, 0));
    const int kept = points->liveCount();
    EXPECT_LT(kept, live);
    EXPECT_GT(kept, 0);
    ASSERT_TRUE(sampler->run(0.05, 0.0, 0.0, 0, 0));
    EXPECT_EQ(tool->runsDone(), 1) << "the same values work once";
    ASSERT_TRUE(sampler->run(0.1, 0.5, 0.0, 0, 0));
    EXPECT_EQ(tool->runsDone(), 2);
    EXPECT_LT(points->liveCount(), kept);
    EXPECT_EQ(points->history().size(), 1) << "only the last run's item";

    sampler->cancel();
    EXPECT_EQ(fingerprintOf(*points), before);
    EXPECT_EQ(points->history().undoCount(), 0);
}

TEST_F(SweepSamplerToolTest, KeepBoundaryDeletesNoBoundaryPoint) {
    IPtr<StandInPoints> points = cloud(kCount, false, false);
    IPtr<IPointSweepSampler> sampler = make<IPointSweepSampler>();
    ASSERT_TRUE(sampler->attach(points.get(), 1));
    ASSERT_TRUE(sampler->run(0.1, 0.0, 0.0, 1, 0));
    const BitVector& boundary = asClass<PointSweepSampler>(sampler.get())->boundary();
    ASSERT_GT(boundary.getNumSet(), 0);
    EXPECT_TRUE(points->deletedBits()->isDisjoint(boundary));
    EXPECT_GT(points->deletedBits()->getNumSet(), 0);
}

TEST_F(SweepSamplerToolTest, SampleToCountMeetsTheTarget) {
    for (int target : {400, 1500, kCount}) {
        SCOPED_TRACE(target);
        IPtr<StandInPoints> points = cloud(kCount, false, false);
        IPtr<IPointSweepSampler> sampler = make<IPointSweepSampler>();
        ASSERT_TRUE(sampler->attach(points.get(), 0));
        double spacing = -1.0;
        ASSERT_TRUE(sampler->sampleToCount(target, &spacing, 0.0, 0.0, 0));
        const int runs = asClass<PointSweepSampler>(sampler.get())->searchRuns();
        EXPECT_LE(runs, PointSweepSampler::kMaxRuns);
        const double r = std::sqrt(static_cast<double>(target) / points->liveCount());
        if (runs < PointSweepSampler::kMaxRuns) {
            EXPECT_LT(std::fabs(r - 1.0), PointSweepSampler::kCountTolerance);
        }
        EXPECT_GT(spacing, 0.0);
        EXPECT_EQ(points->history().size(), 1);
    }
    IPtr<IPointSweepSampler> idle = make<IPointSweepSampler>();
    double spacing = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(idle->sampleToCount(10, &spacing, 0.0, 0.0, 0));
}

TEST(SweepSecantRule, Cases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> s, r;
        double expected;
    };
    const Case cases[] = {
        {{1.0}, {0.5}, nan},                       // one record: none
        {{1.0, 2.0}, {0.8, 1.0}, 2.0},             // a ratio of exactly 1
        {{1.0, 2.0}, {0.5, 1.5}, 1.5},             // both sides
        {{1.0, 2.0, 3.0}, {0.9, 0.95, 1.2}, 2.2},  // the nearest of each side
        {{1.0, 2.0}, {1.2, 1.1}, 3.0},             // one side: the other nearest stands in
        {{1.0, 2.0}, {0.9, 0.9}, nan},             // the same ratio twice: no divisor
    };
    for (const Case& c : cases) {
        const double got =
            PointSweepSampler::secantSpacing(c.s.data(), c.r.data(), static_cast<int>(c.s.size()));
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_NEAR(got, c.expected, 1e-12);
    }
    // Without a secant step the spacing moves by s / r pushed on by 30 %.
    const double s[] = {1.0, 2.0};
    const double r[] = {0.9, 0.9};
    const double next = PointSweepSampler::nextSpacing(2.0, 0.9, s, r, 2);
    EXPECT_TRUE(std::isfinite(next));
    EXPECT_NEAR(next, 1.3 * (2.0 / 0.9) - 0.3 * 2.0, 1e-12);
}

}  // namespace
