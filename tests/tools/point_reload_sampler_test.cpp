// The reload sampler tool on a host point object: sampleCount's count and
// resolution schedule, that it only deletes (kept points were live), a set
// with every point deleted, the sample ratio it scales, the pass-throughs
// and the refusals of attach.

#include <cmath>

#include "tools/ipoint_reload_sampler.h"
#include "tools/point_reload_sampler.h"
#include "tools_fixture.h"

namespace {

class ReloadSamplerToolTest : public ToolTest {};

TEST_F(ReloadSamplerToolTest, SampleCountKeepsAboutTheTarget) {
    for (const int target : {1, 50, 500, 3000}) {
        SCOPED_TRACE(target);
        IPtr<StandInPoints> points = cloud(5000, false, false);
        IPtr<IPointReloadSampler> sampler = make<IPointReloadSampler>();
        ASSERT_TRUE(sampler->attach(points.get()));
        EXPECT_FALSE(sampler->attach(points.get()));
        sampler->sampleCount(target);
        const int kept = points->liveCount();
        const int r = asClass<PointReloadSampler>(sampler.get())->sampler()->resolution();
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 1024);
        // Every cell occupied at the final resolution keeps a point, and
        // about target - cells more are spread over the rest.
        sampler->invalidate();
        IPtr<StandInPoints> fresh = cloud(5000, false, false);
        IPtr<IPointReloadSampler> probe = make<IPointReloadSampler>();
        ASSERT_TRUE(probe->attach(fresh.get()));
        probe->fitBox();
        const int cells = (probe->setResolution(r), probe->markOccupiedCells());
        EXPECT_LE(cells, std::max(target, 1) * 8) << "the resolution grew past the target";
        EXPECT_NEAR(kept, std::max(target, cells), 1) << "cells " << cells;
    }
}

// A sampling like any sampler's: the sample ratio follows the share kept
// (of the live points), so that a reload knows what to bring back.
TEST_F(ReloadSamplerToolTest, SampleCountScalesTheSampleRatioByTheShareKept) {
    IPtr<StandInPoints> points = cloud(4000, false, false);
    for (int i = 1; i <= 1000; ++i)
        points->deletedBits()->set(i);
    points->info()->setSampleRatio(0.5);
    IPtr<IPointReloadSampler> sampler = make<IPointReloadSampler>();
    ASSERT_TRUE(sampler->attach(points.get()));
    sampler->sampleCount(300);
    const int kept = points->liveCount();
    ASSERT_LT(kept, 3000);
    EXPECT_DOUBLE_EQ(points->info()->sampleRatio(), 0.5 * kept / 3000);

    // A set with every point deleted is not sampled: the ratio stays.
    points->deletedBits()->setAll(4000);
    sampler->sampleCount(100);
    EXPECT_DOUBLE_EQ(points->info()->sampleRatio(), 0.5 * kept / 3000);
}

TEST_F(ReloadSamplerToolTest, DeletedPointsStayDeletedAndAllDeletedDoesNothing) {
    IPtr<StandInPoints> points = cloud(2000, false, false);
    for (int i = 2; i <= 2000; i += 2)
        points->deletedBits()->set(i);
    IPtr<IPointReloadSampler> sampler = make<IPointReloadSampler>();
    ASSERT_TRUE(sampler->attach(points.get()));
    sampler->sampleCount(200);
    for (int i = 2; i <= 2000; i += 2)
        ASSERT_TRUE(points->deletedBits()->isSet(i)) << i;
    EXPECT_GT(points->liveCount(), 0);
    EXPECT_LT(points->liveCount(), 1000);

    points->deletedBits()->setAll(2000);
    const BitVector before = *points->deletedBits();
    sampler->sampleCount(100);
    EXPECT_EQ(*points->deletedBits(), before);
}

TEST_F(ReloadSamplerToolTest, PassThroughsAndNoAttach) {
    IPtr<IPointReloadSampler> idle = make<IPointReloadSampler>();
    EXPECT_FALSE(idle->attach(nullptr));
    EXPECT_EQ(idle->setResolution(10), 0);
    EXPECT_EQ(idle->markOccupiedCells(), 0);
    idle->sampleCount(10);  // nothing attached: nothing happens

    IPtr<StandInPoints> points = cloud(1000, false, false);
    IPtr<IPointReloadSampler> sampler = make<IPointReloadSampler>();
    ASSERT_TRUE(sampler->attach(points.get()));
    sampler->fitBox();
    sampler->setResolution(4);
    const int cells = sampler->markOccupiedCells();
    EXPECT_GT(cells, 1);
    BitVector out;
    sampler->sample(cells, &out);
    EXPECT_EQ(out.getNumSet(), cells);
    ReloadBox box;
    sampler->getBoxAndResolution(box);
    EXPECT_EQ(box.resolution, 4);
    box.resolution = 0;  // a damaged record acts as resolution 1
    sampler->setBoxAndResolution(box);
    EXPECT_EQ(sampler->markOccupiedCells(), 1);
}

}  // namespace
