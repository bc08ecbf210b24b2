// The uniform sampler tool over the registered algorithm: each sample
// starts from the state at attach (also for the colours the algorithm
// averages), a failed or cancelled run leaves the state at attach, reset
// gives it back, and the host's undo after finish the original.

#include "tools/point_uniform_sampler.h"
#include "host/services/stand_in_progress.h"
#include "host_api/inax_progress.h"
#include "tools/ipoint_uniform_sampler.h"
#include "tools/point_uniform_sample_history.h"
#include "tools_fixture.h"

namespace {

// Drives the uniform sampler over a generated cloud and judges each outcome by comparing
// fingerprints of the cloud. A test gets a cloud with a sampler bound to it from attached(), thins
// it with sample(), and then checks what a further sample, a failure, reset() or finish() with the
// host's undo leaves behind. The cloud is built by a fixed formula, so runs with equal arguments
// start alike and their results can be compared across separate objects.
class UniformSamplerTest : public ToolTest {
protected:
    // With deletion on, cloud() marks points 3, 10, 17 and so on up to 2999, which is 429 points,
    // so 2571 remain before sampling. The bound kCount / 2 = 1500 lies below that, so only real
    // thinning can meet it.
    static constexpr int kCount = 3000;

    struct Run {
        IPtr<StandInPoints> points;
        IPtr<IPointUniformSampler> sampler;
    };

    // A fresh cloud with a sampler attached.
    Run attached(bool coloured) {
        // The cloud has deleted points before the sampler sees it, so a restore that merely
        // cleared every deleted bit would not match the state at attach.
        Run run{cloud(kCount, coloured, true), make<IPointUniformSampler>()};
        // ASSERT macros return without a value and so cannot be used in a function that returns a
        // Run; EXPECT can.
        EXPECT_TRUE(run.sampler);
        EXPECT_TRUE(run.sampler->attach(run.points.get()));
        return run;
    }
};

TEST_F(UniformSamplerTest, EachSampleStartsFromTheStateAtAttach) {
    for (bool coloured : {false, true}) {
        SCOPED_TRACE(coloured ? "coloured" : "plain");
        Run alone = attached(coloured);
        ASSERT_TRUE(alone.sampler->sample(0.1));
        const PointFingerprint expected = fingerprintOf(*alone.points);
        EXPECT_LT(alone.points->liveCount(), kCount / 2) << "the spacing thins the cloud";

        Run twice = attached(coloured);
        ASSERT_TRUE(twice.sampler->sample(0.05));
        // Thinning the 0.05 result further, or averaging its colours again, could end in a
        // different cloud than 0.1 applied alone.
        ASSERT_TRUE(twice.sampler->sample(0.1));
        const PointFingerprint got = fingerprintOf(*twice.points);
        EXPECT_EQ(got, expected) << fingerprintDifference(got, expected);
        // Still 1 after two successful samples, so the value does not add up over repeated runs.
        EXPECT_EQ(asClass<PointUniformSampler>(twice.sampler.get())->done(), 1);

        // A coarser spacing first, then a finer one: the finer one keeps
        // points the coarser one removed.
        Run back = attached(coloured);
        ASSERT_TRUE(back.sampler->sample(0.2));
        ASSERT_TRUE(back.sampler->sample(0.1));
        EXPECT_EQ(fingerprintOf(*back.points), expected);
    }
}

TEST_F(UniformSamplerTest, AFailedRunLeavesTheStateAtAttach) {
    for (bool coloured : {false, true}) {
        SCOPED_TRACE(coloured ? "coloured" : "plain");
        Run run = attached(coloured);
        const PointFingerprint atAttach = fingerprintOf(*run.points);
        // A successful run first makes the cloud differ from the attach state, so the failure has
        // to go back past that result, not just leave the cloud alone.
        ASSERT_TRUE(run.sampler->sample(0.1));
        // The algorithm refuses the spacing after clearing deleted bits.
        EXPECT_FALSE(run.sampler->sample(-1.0));
        EXPECT_EQ(fingerprintOf(*run.points), atAttach)
            << fingerprintDifference(fingerprintOf(*run.points), atAttach);
    }
}

TEST_F(UniformSamplerTest, ACancelledRunLeavesTheStateAtAttachWithItsColours) {
    auto* progress = new StandInProgress();
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress));

    Run run = attached(true);
    run.points->setProgressSink(true);
    const PointFingerprint atAttach = fingerprintOf(*run.points);
    ASSERT_TRUE(run.sampler->sample(0.05));
    // Cancel late, while the cells are thinned and their colours averaged:
    // that pass reports on the last fifth of the run, after the sort.
    progress->clearRecord();
    // 0.9 falls inside the last fifth, 0.8 to 1.0, so colours may already have been changed when
    // the run stops.
    progress->cancelAtFraction(0.9f);
    EXPECT_FALSE(run.sampler->sample(0.1));
    ASSERT_TRUE(progress->isCancelled());
    const std::vector<StandInProgress::Update> updates = progress->updates();
    EXPECT_LT(updates.back().fraction, 1.0f) << "cancelled before the end";
    const PointFingerprint after = fingerprintOf(*run.points);
    EXPECT_EQ(after, atAttach) << fingerprintDifference(after, atAttach);
    progress->cancelAtFraction(-1.0f);
}

TEST_F(UniformSamplerTest, ResetGivesBackTheStateAtAttachAndDropsTheAlgorithm) {
    Run run = attached(true);
    const PointFingerprint atAttach = fingerprintOf(*run.points);
    ASSERT_TRUE(run.sampler->sample(0.1));
    run.sampler->reset();
    EXPECT_EQ(fingerprintOf(*run.points), atAttach);
    EXPECT_EQ(run.points->notices().back(), (PointNotice{PointNotice::Redraw, 2}));
    EXPECT_FALSE(run.sampler->sample(0.1)) << "no algorithm after reset";
    EXPECT_EQ(fingerprintOf(*run.points), atAttach);
}

TEST_F(UniformSamplerTest, HostUndoAfterFinishGivesBackTheOriginal) {
    Run run = attached(true);
    const PointFingerprint original = fingerprintOf(*run.points, false);
    const int liveAtAttach = run.points->liveCount();
    ASSERT_TRUE(run.sampler->sample(0.05));
    ASSERT_TRUE(run.sampler->sample(0.1));
    run.sampler->finish();
    // The ratio is taken against the live count at attach, not after the first sample: 500 points
    // left of 2571 would give about 0.194. The factor 1.0 prevents integer division, which would
    // yield 0.
    EXPECT_DOUBLE_EQ(run.points->info()->sampleRatio(),
                     1.0 * run.points->liveCount() / liveAtAttach);
    // Two samples leave one history entry, so the single undo below must cross both.
    EXPECT_EQ(run.points->history().size(), 1);
    const PointFingerprint result = fingerprintOf(*run.points, false);
    // Without a visible change, the undo comparison would pass even if undo did nothing.
    ASSERT_NE(result, original);

    ASSERT_TRUE(run.points->undo());
    EXPECT_EQ(fingerprintOf(*run.points, false), original)
        << fingerprintDifference(fingerprintOf(*run.points, false), original);
    ASSERT_TRUE(run.points->redo());
    EXPECT_EQ(fingerprintOf(*run.points, false), result);
    // The second undo checks that redo left the step able to go back again.
    ASSERT_TRUE(run.points->undo());
    EXPECT_EQ(fingerprintOf(*run.points, false), original);
}

TEST_F(UniformSamplerTest, FinishWithTheHistoryOffKeepsTheResultAndRecordsNothing) {
    Run run = attached(false);
    run.points->setHistoryEnabled(false);
    ASSERT_TRUE(run.sampler->sample(0.1));
    const PointFingerprint result = fingerprintOf(*run.points, false);
    run.sampler->finish();
    // After finish, reset must not bring back the state at attach.
    run.sampler->reset();
    EXPECT_EQ(run.points->history().size(), 0);
    EXPECT_EQ(fingerprintOf(*run.points, false), result);
}

TEST_F(UniformSamplerTest, ASecondAttachFailsAndKeepsTheFirstObject) {
    Run run = attached(false);
    IPtr<StandInPoints> other = cloud(100, false, false);
    EXPECT_FALSE(run.sampler->attach(other.get()));
    ASSERT_TRUE(run.sampler->sample(0.2));
    // This cloud has no deleted points, so an unchanged 100 shows that the sample worked on the
    // first object.
    EXPECT_EQ(other->liveCount(), 100);
    EXPECT_LT(run.points->liveCount(), kCount);
}

}  // namespace
