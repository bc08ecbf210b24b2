// The curvature sampler over the stand-in host's octree and fitters: the
// ranking (survivors first, curved points surviving more often than flat
// ones, sparse points always), the percentages 100, 0 and the suggested
// one, restore, the failures of setInput, and the same ranking for the same
// thread count.

#include "modifiers/complex0d_curvature_sampler.h"

#include <gtest/gtest.h>

#include "shape_set_test.h"

#include <vector>

namespace {

// A small tight sphere (curved) beside a wide plane (flat), and three far
// points with too few neighbours to be scored.
NormalShape mixedShape() {
    NormalShape shape = sphereShape(1500, 0.05, 0, 0, 0, 0.0);
    shape.add(planeShape(1500, 2.0, 0.0), 0, 0, 1.0);
    NormalShape far;
    far.xyz = {50, 50, 50, 50.001, 50, 50, 50, 50.001, 50};
    far.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    shape.add(far, 0, 0, 0);
    return shape;
}

class CurvatureSamplerTest : public ShapeSetTest {
protected:
    // A fresh host set over the shape, every point a candidate.
    IComplex0D* freshSet(const NormalShape& shape) {
        exclusion_.clearAll();
        candidates_ = BitVector(shape.size());
        candidates_.setAll(shape.size());
        return setOf(shape);
    }

    // The points at ranking positions [from, to).
    static std::vector<int> ranked(const Complex0D_CurvatureSampler& s, int from, int to) {
        std::vector<int> points;
        for (int i = from; i < to; ++i)
            points.push_back(s.rankedPoint(i));
        return points;
    }

    BitVector candidates_;
};

TEST_F(CurvatureSamplerTest, RankingAndPercentages) {
    const NormalShape shape = mixedShape();
    const int n = shape.size();
    Complex0D_CurvatureSampler sampler;
    EXPECT_EQ(sampler.percentage(), -1.0f);
    ASSERT_TRUE(sampler.setInput(freshSet(shape), &candidates_));
    EXPECT_FALSE(sampler.setInput(set_.get(), &candidates_));
    ASSERT_EQ(sampler.rankTotal(), n);
    const int passed = sampler.rankPassed();
    EXPECT_FLOAT_EQ(sampler.percentage(), passed * 100.0f / n);
    // The survivors are the candidates left, and the dropped ones excluded.
    const BitVector survivors = candidates_;
    EXPECT_EQ(survivors.getNumSet(), passed);
    EXPECT_EQ(exclusion_.getNumSet(), n - passed);
    for (int p : ranked(sampler, 0, passed))
        ASSERT_TRUE(survivors.isSet(p)) << p;
    for (int p : ranked(sampler, passed, n))
        ASSERT_TRUE(exclusion_.isSet(p)) << p;
    // Sparse points always survive; curved points survive more often.
    for (int p = n - 2; p <= n; ++p)
        EXPECT_TRUE(survivors.isSet(p)) << p;
    int curved = 0;
    int flat = 0;
    for (int p = 1; p <= 1500; ++p)
        curved += survivors.isSet(p);
    for (int p = 1501; p <= 3000; ++p)
        flat += survivors.isSet(p);
    EXPECT_GT(curved, 4 * flat + 100);

    sampler.setPercentage(100.0f);
    EXPECT_EQ(candidates_.getNumSet(), n);
    EXPECT_EQ(exclusion_.getNumSet(), 0);
    sampler.setPercentage(0.0f);
    EXPECT_EQ(candidates_.getNumSet(), 0);
    EXPECT_EQ(exclusion_.getNumSet(), n);
    sampler.setPercentage(sampler.percentage());
    EXPECT_EQ(candidates_, survivors);
    EXPECT_EQ(exclusion_.getNumSet(), n - passed);
    sampler.setPercentage(50.0f);
    EXPECT_EQ(candidates_.getNumSet(), static_cast<int>(0.5 * n + 0.5));

    sampler.restore();
    EXPECT_EQ(exclusion_.getNumSet(), 0);
    EXPECT_EQ(candidates_.getNumSet(), n);
}

TEST_F(CurvatureSamplerTest, FailuresLeaveTheSetAlone) {
    const NormalShape shape = planeShape(200, 1.0, 0.0);
    {
        Complex0D_CurvatureSampler sampler;
        IComplex0D* set = freshSet(shape);
        candidates_.clearAll();
        EXPECT_FALSE(sampler.setInput(set, &candidates_));
        EXPECT_EQ(sampler.percentage(), -1.0f);
        sampler.setPercentage(0.0f);
        EXPECT_EQ(exclusion_.getNumSet(), 0);
    }
    {
        Complex0D_CurvatureSampler sampler;
        EXPECT_FALSE(sampler.setInput(nullptr, &candidates_));
        sampler.setPercentage(0.0f);
        sampler.restore();
        EXPECT_EQ(sampler.percentage(), -1.0f);
    }
}

TEST_F(CurvatureSamplerTest, SameRankingForTheSameThreadCount) {
    const NormalShape shape = mixedShape();
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        thread_seam::setProcessorCount(threads);
        std::vector<int> rankings[2];
        for (std::vector<int>& ranking : rankings) {
            Complex0D_CurvatureSampler sampler;
            ASSERT_TRUE(sampler.setInput(freshSet(shape), &candidates_));
            ranking = ranked(sampler, 0, sampler.rankTotal());
            ranking.push_back(sampler.rankPassed());
        }
        EXPECT_EQ(rankings[0], rankings[1]);
    }
}

}  // namespace
