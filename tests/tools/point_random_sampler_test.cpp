// The random sampler on a cloud of 1000 points of which 100 are deleted:
// how many it keeps, that the choice is fixed by its seed and nested across
// fractions, that deleted points stay deleted, and that reset and the host's
// undo after finish give the points back.

#include <algorithm>
#include <vector>

#include "host/points/box_point_selection.h"
#include "support/bit_vector_members.h"
#include "tools/ipoint_random_sampler.h"
#include "tools/point_random_sampler.h"
#include "tools_fixture.h"

namespace {

// Each test builds the same cloud, attaches a sampler to it, applies one or more fractions and
// reads the outcome from the cloud's own deleted and selected bits. A sampler must be attached
// before apply succeeds, and it decides from the points live at attach, so a later fraction can
// bring back points an earlier one dropped. The run ends either with reset, after which apply
// fails, or with finish, which leaves a step for the cloud's own undo.
class RandomSamplerTest : public ToolTest {
protected:
    // 1000 points, every tenth deleted, nothing selected.
    static IPtr<StandInPoints> thousand() {
        IPtr<StandInPoints> points = cloud(1000, true, false);
        // Indices start at 1, so the loop includes 1000 itself. The 900 points left are the base
        // of the counts below, and i % 10 == 0 marks a point deleted before attach.
        for (int i = 10; i <= 1000; i += 10)
            points->deletedBits()->set(i);
        return points;
    }

    // The points a sampler on a fresh cloud keeps at `fraction`.
    std::vector<int> keptAt(double fraction) {
        // A new cloud and sampler on each call: two calls share no state, so equal results can
        // only come from a repeatable choice.
        IPtr<StandInPoints> points = thousand();
        IPtr<IPointRandomSampler> sampler = make<IPointRandomSampler>();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns one.
        EXPECT_TRUE(sampler->attach(points.get()));
        EXPECT_TRUE(sampler->apply(fraction));
        BitVector live(1000);
        live.setAll(1000);
        live.andNot(*points->deletedBits());
        return members(live);
    }
};

TEST_F(RandomSamplerTest, KeepsTheRoundedShareOfTheLivePoints) {
    IPtr<StandInPoints> points = thousand();
    IPtr<IPointRandomSampler> sampler = make<IPointRandomSampler>();
    ASSERT_TRUE(sampler->attach(points.get()));
    EXPECT_EQ(asClass<PointRandomSampler>(sampler.get())->candidateCount(), 900);

    ASSERT_TRUE(sampler->apply(0.5));
    EXPECT_EQ(points->liveCount(), 450);
    EXPECT_DOUBLE_EQ(sampler->keptFraction(), 0.5);
    EXPECT_EQ(points->selectedCount(), 0) << "the candidates were all points, not the selection";

    // Going to 0 and then to 1 shows that a fraction refers to the 900 candidates, not to what the
    // last apply left: a share of nothing would stay 0.
    ASSERT_TRUE(sampler->apply(0.0));
    EXPECT_EQ(points->liveCount(), 0);
    ASSERT_TRUE(sampler->apply(1.0));
    EXPECT_EQ(points->liveCount(), 900);
    ASSERT_TRUE(sampler->apply(0.3337));  // int(900 x 0.3337 + 0.5) = int(300.83)
    EXPECT_EQ(points->liveCount(), 300);
}

TEST_F(RandomSamplerTest, TheChoiceIsFixedNestedAndNeverRevivesDeletedPoints) {
    const std::vector<int> half = keptAt(0.5);
    EXPECT_EQ(keptAt(0.5), half) << "the seed fixes the choice";
    const std::vector<int> fifth = keptAt(0.2);
    ASSERT_EQ(fifth.size(), 180u);
    // std::includes needs both ranges sorted, so this relies on members() listing the indices in
    // ascending order.
    EXPECT_TRUE(std::includes(half.begin(), half.end(), fifth.begin(), fifth.end()))
        << "the set kept at 0.2 lies inside the set kept at 0.5";
    for (int i : keptAt(1.0))
        EXPECT_NE(i % 10, 0) << "point " << i << " was deleted before attach";

    // On one object too: applying again re-decides from the same order.
    IPtr<StandInPoints> points = thousand();
    IPtr<IPointRandomSampler> sampler = make<IPointRandomSampler>();
    ASSERT_TRUE(sampler->attach(points.get()));
    // The fraction goes down, up and down again; 0.9 has to revive points dropped at 0.2. Only the
    // end state is compared, with the set a fresh sampler keeps at 0.5.
    sampler->apply(0.2);
    sampler->apply(0.9);
    sampler->apply(0.5);
    BitVector live(1000);
    live.setAll(1000);
    live.andNot(*points->deletedBits());
    EXPECT_EQ(members(live), half);
}

TEST_F(RandomSamplerTest, TheSelectionIsTheCandidateSetWhenThereIsOne) {
    IPtr<StandInPoints> points = thousand();
    for (int i = 1; i <= 200; ++i)
        points->selectedBits()->set(i);  // 180 live, 20 deleted
    IPtr<IPointRandomSampler> sampler = make<IPointRandomSampler>();
    ASSERT_TRUE(sampler->attach(points.get()));
    ASSERT_TRUE(sampler->apply(0.5));
    // Half of the 180 live candidates go; the 720 live points outside the selection are untouched,
    // which leaves 810.
    EXPECT_EQ(points->liveCount(), 900 - 90);
    EXPECT_EQ(points->selectedCount(), 90) << "kept candidates selected, dropped ones not";
    // Works on a copy, so clearing the candidates' range leaves the cloud alone. What remains is
    // 210, 220 and so on up to 1000, 80 points.
    BitVector outside(*points->deletedBits());
    outside.clearBits(1, 200);
    EXPECT_EQ(outside.getNumSet(), 80) << "only the pre-deleted points outside the candidates";

    // The 90 points dropped by the apply above count as candidates again: half of 900 is 450, not
    // half of 810.
    EXPECT_TRUE(sampler->selectCandidates(true));
    ASSERT_TRUE(sampler->apply(0.5));
    EXPECT_EQ(points->liveCount(), 450) << "now every point live at attach is a candidate";
}

TEST_F(RandomSamplerTest, ASecondAttachFailsAndKeepsTheFirstObject) {
    IPtr<StandInPoints> first = thousand();
    IPtr<StandInPoints> second = thousand();
    IPtr<IPointRandomSampler> sampler = make<IPointRandomSampler>();
    // The refusals come before the successful attach on purpose: a failed attach must leave the
    // sampler free to take a cloud later.
    EXPECT_FALSE(sampler->attach(nullptr));
    IPtr<IPointRandomSampler> notPoints = make<IPointRandomSampler>();
    EXPECT_FALSE(sampler->attach(notPoints.get())) << "no point object";
    EXPECT_FALSE(sampler->apply(0.5)) << "not attached";
    ASSERT_TRUE(sampler->attach(first.get()));
    EXPECT_FALSE(sampler->attach(second.get()));
    // A refused attach must not open an undo step on the cloud it turned down.
    EXPECT_EQ(second->history().size(), 0);
    ASSERT_TRUE(sampler->apply(0.5));
    EXPECT_EQ(first->liveCount(), 450);
    EXPECT_EQ(second->liveCount(), 900);
}

TEST_F(RandomSamplerTest, ResetGivesBackThePointsAndEndsTheSampler) {
    IPtr<StandInPoints> points = thousand();
    const PointFingerprint original = fingerprintOf(*points);
    IPtr<IPointRandomSampler> sampler = make<IPointRandomSampler>();
    ASSERT_TRUE(sampler->attach(points.get()));
    ASSERT_TRUE(sampler->apply(0.3));
    sampler->reset();
    EXPECT_EQ(fingerprintOf(*points), original)
        << fingerprintDifference(fingerprintOf(*points), original);
    // Only the latest notice is checked, so those sent by attach or apply do not matter here.
    EXPECT_EQ(points->notices().back(), (PointNotice{PointNotice::Redraw, 2}));
    EXPECT_FALSE(sampler->apply(0.3)) << "its undo step is gone";
    EXPECT_EQ(points->liveCount(), 900);
    // A second reset has nothing left to give back and must leave the cloud as it is.
    sampler->reset();
    EXPECT_EQ(fingerprintOf(*points), original);
}

TEST_F(RandomSamplerTest, HostUndoAfterFinishGivesBackTheOriginal) {
    IPtr<StandInPoints> points = thousand();
    // A starting ratio other than 1 tells scaling from overwriting: 0.8 x 225 / 900 is 0.2, while
    // the bare share would be 0.25.
    points->info()->setSampleRatio(0.8);
    // The false leaves the sample ratio out of the fingerprint; otherwise the comparisons after
    // undo would fail on it.
    const PointFingerprint original = fingerprintOf(*points, false);
    IPtr<IPointRandomSampler> sampler = make<IPointRandomSampler>();
    ASSERT_TRUE(sampler->attach(points.get()));
    ASSERT_TRUE(sampler->apply(0.25));
    sampler->finish();
    // The ratio of the points present: 0.8 x 225 / 900; no undo restores it.
    EXPECT_DOUBLE_EQ(points->info()->sampleRatio(), 0.8 * 225 / 900);
    const PointFingerprint result = fingerprintOf(*points, false);
    // Scaling again would turn 0.2 into 0.05.
    sampler->finish();
    EXPECT_DOUBLE_EQ(points->info()->sampleRatio(), 0.8 * 225 / 900) << "scaled once";

    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintOf(*points, false), original);
    ASSERT_TRUE(points->redo());
    EXPECT_EQ(fingerprintOf(*points, false), result);
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintOf(*points, false), original);
}

TEST_F(RandomSamplerTest, ASelectionRegionRestrictsTheCandidates) {
    IPtr<StandInPoints> points = thousand();
    IPtr<IPointRandomSampler> sampler = make<IPointRandomSampler>();
    ASSERT_TRUE(sampler->attach(points.get()));
    // The box is meant to cut the cloud along x alone, at 0.5; the count below tests only x and
    // relies on y and z lying inside.
    const double low[3] = {-1.0, -1.0, -1.0};
    const double high[3] = {0.5, 2.0, 2.0};
    // Any mode other than add or remove: exactly the covered points.
    IPtr<BoxPointSelection> left(new BoxPointSelection(low, high, 0));
    IPtr<IPointRandomSampler> other = make<IPointRandomSampler>();
    EXPECT_FALSE(sampler->setSelectionObject(other.get())) << "no selection region";
    ASSERT_TRUE(sampler->setSelectionObject(left.get()));

    int covered = 0;
    for (int i = 1; i <= 1000; ++i) {
        double p[3];
        points->positions()->getDoubles(i, p);
        if (p[0] <= 0.5 && i % 10 != 0) ++covered;
    }
    EXPECT_EQ(asClass<PointRandomSampler>(sampler.get())->candidateCount(), covered);
    // Dropping every candidate makes the region's extent visible: the points still live are
    // exactly those outside it.
    ASSERT_TRUE(sampler->apply(0.0));
    EXPECT_EQ(points->liveCount(), 900 - covered);
    for (int i = 1; i <= 1000; ++i) {
        double p[3];
        points->positions()->getDoubles(i, p);
        if (p[0] > 0.5) {
            // Checks both directions: outside the region no live point was deleted and no deleted
            // one came back.
            EXPECT_EQ(points->deletedBits()->isSet(i), i % 10 == 0) << i;
        }
    }
    EXPECT_DOUBLE_EQ(sampler->keptFraction(), 0.0);

    // Here false asks for the restricted set, which apply(0.0) has emptied, so the count falls
    // back to 900, including the points deleted just now.
    EXPECT_TRUE(sampler->selectCandidates(false));
    EXPECT_EQ(asClass<PointRandomSampler>(sampler.get())->candidateCount(), 900)
        << "no candidates left: all points live at attach";
}

}  // namespace
