// The sweep tool over the registered sampler: repeated values work once,
// the history holds one item, cancel gives the state at attach back, the
// boundary is kept, the search for a point count, and the secant rule.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_point_source.h"
#include "modifiers/sweep_sampler.h"
#include "modifiers/sweep_sampler_point_set_input.h"
#include "modifiers/sweep_sampler_point_set_output.h"
#include "tools/point_set_view.h"

#include "runtime/bit_vector.h"
#include "support/temp_files.h"
#include "tools/ipoint_sweep_sampler.h"
#include "tools/point_sweep_sampler.h"
#include "tools_fixture.h"

namespace {

class SweepSamplerToolTest : public ToolTest {
protected:
    // Cloud size for the in-memory tests. SampleToCountMeetsTheTarget also uses it as its largest
    // target, where the search has to keep practically the whole cloud.
    static constexpr int kCount = 4000;
};

TEST_F(SweepSamplerToolTest, RunsRecordOneItemAndCancelRestores) {
    IPtr<StandInPoints> points = cloud(kCount, true, true);
    // A start value other than 1 shows that a run multiplies the ratio already there: with 1 the
    // later check could not tell scaling from overwriting.
    points->info()->setSampleRatio(0.5);  // sampled before
    const PointFingerprint before = fingerprintOf(*points);
    const int live = points->liveCount();
    IPtr<IPointSweepSampler> sampler = make<IPointSweepSampler>();
    ASSERT_TRUE(sampler);
    EXPECT_FALSE(sampler->run(0.05, 0.0, 0.0, 0, 0)) << "not attached";
    ASSERT_TRUE(sampler->attach(points.get(), 0));
    EXPECT_FALSE(sampler->attach(points.get(), 0));
    PointSweepSampler* tool = asClass<PointSweepSampler>(sampler.get());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN needs its own case because each ordered comparison with it is false, so a plain "spacing
    // <= 0" test would let it through.
    for (double bad : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(sampler->run(bad, 0.0, 0.0, 0, 0));
    }
    // A refused run must leave no trace: neither the run counter nor the object's state may move.
    EXPECT_EQ(tool->runsDone(), 0);
    EXPECT_EQ(fingerprintOf(*points), before);

    ASSERT_TRUE(sampler->run(0.05, 0.0, 0.0, 0, 0));
    const int kept = points->liveCount();
    EXPECT_LT(kept, live);
    EXPECT_GT(kept, 0);
    // The repeated call still reports success; only the counter shows that no work was done.
    ASSERT_TRUE(sampler->run(0.05, 0.0, 0.0, 0, 0));
    EXPECT_EQ(tool->runsDone(), 1) << "the same values work once";
    ASSERT_TRUE(sampler->run(0.1, 0.5, 0.0, 0, 0));
    EXPECT_EQ(tool->runsDone(), 2);
    // The doubled spacing has to leave fewer points than the first run.
    EXPECT_LT(points->liveCount(), kept);
    // A second run replaces the first one's history item, so a single undo leads back to the state
    // at attach however many values were tried.
    EXPECT_EQ(points->history().size(), 1) << "only the last run's item";
    // The object records the thinning: the share of its points kept.
    EXPECT_DOUBLE_EQ(points->info()->sampleRatio(),
                     0.5 * points->liveCount() / static_cast<double>(live));

    sampler->cancel();
    EXPECT_EQ(fingerprintOf(*points), before);
    EXPECT_EQ(points->history().undoCount(), 0);
    // Compared with EXPECT_EQ on purpose: the old ratio has to be put back, since dividing the
    // scale out again could differ in the last bits.
    EXPECT_EQ(points->info()->sampleRatio(), 0.5) << "the ratio at attach, exactly";
}

TEST_F(SweepSamplerToolTest, KeepBoundaryDeletesNoBoundaryPoint) {
    IPtr<StandInPoints> points = cloud(kCount, false, false);
    IPtr<IPointSweepSampler> sampler = make<IPointSweepSampler>();
    ASSERT_TRUE(sampler->attach(points.get(), 1));
    ASSERT_TRUE(sampler->run(0.1, 0.0, 0.0, 1, 0));
    const BitVector& boundary = asClass<PointSweepSampler>(sampler.get())->boundary();
    // With an empty boundary the disjoint test below would hold trivially. The check for deleted
    // points at the end guards the other side in the same way.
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
        // On a surface the point count falls roughly with the square of the spacing, so the root
        // turns a count ratio into a spacing ratio. Example: target 400 with 441 points left gives
        // r = 20/21, about 0.952; r below 1 means too many points remain.
        const double r = std::sqrt(static_cast<double>(target) / points->liveCount());
        // The tolerance holds only for a search that stopped by itself; one that used up its runs
        // may end outside it.
        if (runs < PointSweepSampler::kMaxRuns) {
            EXPECT_LT(std::fabs(r - 1.0), PointSweepSampler::kCountTolerance);
        }
        // The variable starts at -1, so a positive value proves that the search wrote its result
        // back.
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
    // Each expected value is where the line through two (s, r) records reaches r = 1. Fourth case:
    // from (2, 0.95) and (3, 1.2), 2 + 0.05 / 0.25 = 2.2. Fifth case: from (2, 1.1) and (1, 1.2)
    // the slope is -0.1, which leads to 2 + 1 = 3, beyond both records.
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
        // NaN equals nothing, itself included, so the cases without a secant step need their own
        // check.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_NEAR(got, c.expected, 1e-12);
    }
    // Without a secant step the spacing moves by s / r pushed on by 30 %.
    const double s[] = {1.0, 2.0};
    const double r[] = {0.9, 0.9};
    // The two equal ratios rule out a secant. The plain step goes from 2 to 2 / 0.9 = 2.222; 30 %
    // further gives about 2.289.
    const double next = PointSweepSampler::nextSpacing(2.0, 0.9, s, r, 2);
    EXPECT_TRUE(std::isfinite(next));
    EXPECT_NEAR(next, 1.3 * (2.0 / 0.9) - 0.3 * 2.0, 1e-12);
}

// ---- out of core ---------------------------------------------------------------

class SweepSourceTest : public SweepSamplerToolTest {
protected:
    void TearDown() override {
        std::remove(path_.c_str());
        sources_.clear();
        positions_.reset();
        SweepSamplerToolTest::TearDown();
    }
    // n points on a sheet, ordered along x, written as a source file.
    StandInPointSource* source(int n) {
        std::vector<std::array<double, 3>> points;
        // The fixed seed gives the same points in each run. Unsigned arithmetic wraps by
        // definition, and the upper 24 bits divided by 2^24 lie in [0, 1).
        unsigned state = 99;
        auto next = [&] {
            state = state * 1103515245u + 12345u;
            return (state >> 8) / 16777216.0;
        };
        // A braced list is evaluated left to right, so x takes the first number and y the second.
        // The sheet measures 4 by 1 at z = 0.
        for (int i = 0; i < n; ++i)
            points.push_back({4.0 * next(), next(), 0.0});
        // Arrays compare by x first, which gives the order along axis 0 that the chunked runs
        // sweep.
        std::sort(points.begin(), points.end());
        positions_ = std::make_unique<FloatPArray>();
        for (const auto& p : points)
            positions_->appendDoubles(p.data());
        // One file per test: the tests of this fixture run side by side.
        path_ = tempPath(std::string("sweep-source-test-") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cops");
        std::string error;
        EXPECT_TRUE(StandInPointSource::write(path_, *positions_, nullptr, true, error)) << error;
        StandInPointSource* s = StandInPointSource::open(path_, error);
        EXPECT_TRUE(s) << error;
        sources_.emplace_back(s);
        return s;
    }
    // Reads back what the source holds now, sorted, so that comparisons do not depend on the
    // stored order.
    static std::vector<std::array<float, 3>> pointsOf(StandInPointSource& s) {
        FloatPArray all;
        EXPECT_TRUE(s.seek(0));
        EXPECT_TRUE(s.read(&all, nullptr, s.pointCount()));
        std::vector<std::array<float, 3>> out(static_cast<size_t>(all.size()));
        // Point indices start at 1, the vector's at 0.
        for (int i = 1; i <= all.size(); ++i)
            all.getFloats(i, out[static_cast<size_t>(i - 1)].data());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string path_;
    // In-memory twin of the last file written; each call of source() replaces it.
    std::unique_ptr<FloatPArray> positions_;
    std::vector<IPtr<StandInPointSource>> sources_;
};

TEST_F(SweepSourceTest, OneChunkEqualsTheInMemoryRun) {
    const int n = 5000;
    StandInPointSource* s = source(n);
    IPtr<IPointSweepSampler> tool = make<IPointSweepSampler>();
    // The refused calls come first because the real run uses the same source, which must still
    // hold all n points.
    EXPECT_FALSE(tool->sampleSource(s, 0, 0, 0.05, 0.0, 0.0, 0.0, 0)) << "chunk size 0";
    EXPECT_FALSE(tool->sampleSource(s, 0, n, 0.0, 0.0, 0.0, 0.0, 0)) << "spacing 0";
    EXPECT_EQ(s->pointCount(), n) << "nothing written";
    ASSERT_TRUE(tool->sampleSource(s, 0, n, 0.05, 0.0, 0.0, 0.0, 0));

    // The same points in memory: sweep axis x, slab axis the longest other
    // side (y), one thread.
    BitVector dropped(10);
    // The run marks the points it removes in dropped, while positions_ stays whole for the
    // comparison.
    PointSetView view(positions_.get(), &dropped);
    IPtr<SweepSampler_Input_Complex0D_Spacing> input(new SweepSampler_Input_Complex0D_Spacing());
    IPtr<SweepSampler_Output_Complex0D_Curvature> output(
        new SweepSampler_Output_Complex0D_Curvature());
    IPtr<SweepSampler> sampler(new SweepSampler());
    input->setInput(view.set(), 0.05);
    output->setOutput(view.set());
    sampler->setAxes(0, 1);
    ASSERT_TRUE(sampler->initialize(input.get(), output.get()));
    ASSERT_TRUE(sampler->run());
    std::vector<std::array<float, 3>> expected;
    for (int i = 1; i <= n; ++i) {
        if (dropped.isSet(i)) continue;
        std::array<float, 3> p;
        positions_->getFloats(i, p.data());
        expected.push_back(p);
    }
    std::sort(expected.begin(), expected.end());
    // Exact float comparison without tolerance: sampling selects points and must not move them.
    EXPECT_EQ(pointsOf(*s), expected);
}

TEST_F(SweepSourceTest, SmallChunksEndAndCoverEveryPoint) {
    const int n = 6000;
    StandInPointSource* s = source(n);
    const std::vector<std::array<double, 3>> all = [&] {
        std::vector<std::array<double, 3>> out;
        for (int i = 1; i <= n; ++i) {
            std::array<double, 3> p;
            positions_->getDoubles(i, p.data());
            out.push_back(p);
        }
        return out;
    }();
    IPtr<IPointSweepSampler> tool = make<IPointSweepSampler>();
    const double spacing = 0.1;
    // 700 of 6000 points span about 0.47 in x, several spacings of 0.1, so the run has to carry
    // its result across many chunk seams.
    ASSERT_TRUE(tool->sampleSource(s, 0, 700, spacing, 0.0, 0.0, 0.0, 0));
    const auto kept = pointsOf(*s);
    // Both bounds matter: keeping every point would pass the coverage test below without any
    // sampling.
    ASSERT_GT(kept.size(), 10u);
    ASSERT_LT(kept.size(), static_cast<size_t>(n));
    // Brute-force coverage: each original point needs a kept one within 0.2, twice the spacing.
    for (const auto& p : all) {
        double best = 1e300;
        for (const auto& q : kept)
            best = std::min(best, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        ASSERT_LE(best, 2 * spacing);
    }
    SCOPED_TRACE("a chunk wholly within one spacing still moves on");
    // Spacing 100 exceeds the sheet's diagonal of about 4.1, so no chunk of three points ever
    // reaches past one spacing. The main check is that the call returns at all. This second
    // source() also replaces positions_.
    StandInPointSource* dense = source(200);
    ASSERT_TRUE(tool->sampleSource(dense, 0, 3, 100.0, 0.0, 0.0, 0.0, 0));
    EXPECT_GE(dense->pointCount(), 1);
}

}  // namespace
