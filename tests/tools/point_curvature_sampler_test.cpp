// The curvature sampler tool over the registered algorithm: the suggested
// percentage and what a percentage keeps, that reset gives the state at
// attach back and leaves no item in the history, that finish keeps the
// sample, and the answers when nothing is attached.

#include "tools/point_curvature_sampler.h"
#include "tools/ipoint_curvature_sampler.h"
#include "tools_fixture.h"

namespace {

class CurvatureSamplerToolTest : public ToolTest {
protected:
    static constexpr int kCount = 3000;
};

TEST_F(CurvatureSamplerToolTest, PercentagesResetAndFinish) {
    IPtr<StandInPoints> points = cloud(kCount, true, true);
    const int live = points->liveCount();
    const PointFingerprint before = fingerprintOf(*points);
    IPtr<IPointCurvatureSampler> sampler = make<IPointCurvatureSampler>();
    ASSERT_TRUE(sampler);
    EXPECT_EQ(sampler->percentage(), 0.0);
    EXPECT_FALSE(sampler->setPercentage(50.0f));
    ASSERT_TRUE(sampler->attach(points.get()));
    EXPECT_FALSE(sampler->attach(points.get()));
    EXPECT_EQ(points->history().size(), 1);
    const double suggested = sampler->percentage();
    EXPECT_GT(suggested, 0.0);
    EXPECT_LE(suggested, 100.0);

    ASSERT_TRUE(sampler->setPercentage(100.0f));
    EXPECT_EQ(points->liveCount(), live);
    ASSERT_TRUE(sampler->setPercentage(10.0f));
    EXPECT_EQ(points->liveCount(), static_cast<int>(0.1 * live + 0.5));
    EXPECT_TRUE(asClass<PointCurvatureSampler>(sampler.get())->done());

    sampler->reset();
    EXPECT_EQ(fingerprintOf(*points), before);
    EXPECT_EQ(points->history().undoCount(), 0);
    EXPECT_EQ(sampler->percentage(), 0.0);

    IPtr<StandInPoints> other = cloud(kCount, true, true);
    IPtr<IPointCurvatureSampler> second = make<IPointCurvatureSampler>();
    ASSERT_TRUE(second->attach(other.get()));
    ASSERT_TRUE(second->setPercentage(25.0f));
    second->finish();
    EXPECT_EQ(other->liveCount(), static_cast<int>(0.25 * live + 0.5));
    EXPECT_FALSE(second->setPercentage(50.0f));
}

}  // namespace
