// The point-tool frame: candidates, live points and bounds (of a region
// too), clearing the selection, the sample ratio, the point-set view (with
// scan lines, refilled) and the position edit.

#include "tools/point_tool_frame.h"
#include "data/points/typed_p_arrays.h"
#include "host/points/box_point_selection.h"
#include "host_api/icomplex0d.h"
#include "host_api/nax_points_info.h"
#include "tools/ipoint_offsetter.h"
#include "tools/ipoint_sweep_sampler.h"
#include "tools/point_candidates.h"
#include "tools/point_offsetter.h"
#include "tools/point_set_view.h"
#include "tools/point_sweep_sampler.h"
#include "tools/position_edit.h"
#include "tools_fixture.h"

namespace {

TEST_F(ToolTest, CandidatesComeFromTheSubsetTheSelectionOrAllLivePoints) {
    IPtr<StandInPoints> points = cloud(10, false, false);
    points->deletedBits()->set(2);
    points->deletedBits()->set(5);
    points->selectedBits()->set(2);
    points->selectedBits()->set(3);

    PointCandidates selection;
    BitVector* chosen = selection.setUp(*points, true);
    EXPECT_EQ(chosen, points->selectedBits());
    EXPECT_EQ(chosen->getNumSet(), 1) << "the deleted member left the selection";

    BitVector given(10);
    given.set(5);
    given.set(6);
    PointCandidates subset;
    subset.set(&given, false);
    EXPECT_EQ(subset.setUp(*points, true), &given);
    EXPECT_EQ(given.getNumSet(), 1);
    EXPECT_FALSE(subset.ownsSubset());

    points->selectedBits()->clearAll();
    PointCandidates empty;
    chosen = empty.setUp(*points, true);
    EXPECT_TRUE(empty.allPoints()) << "a sampler with no candidates works on all points";
    EXPECT_TRUE(empty.ownsSubset());
    EXPECT_EQ(chosen->getNumSet(), 8);
    EXPECT_FALSE(chosen->isSet(2) || chosen->isSet(5));

    PointCandidates selector;
    EXPECT_EQ(selector.setUp(*points, false)->getNumSet(), 0) << "selectors keep an empty set";
}

TEST_F(ToolTest, LivePointsBoundsAndSelectionHelpers) {
    IPtr<StandInPoints> points(new StandInPoints());
    EXPECT_TRUE(liveBounds(*points).isEmpty());
    EXPECT_EQ(livePointCount(*points), 0);

    auto* positions = new FloatPArray(4);
    positions->append(NaxVector(0, 0, 0));
    positions->append(NaxVector(9, 9, 9));  // deleted: outside the bounds
    positions->append(NaxVector(-1, 2, 0.5));
    positions->append(NaxVector(1, -2, 3));
    points->setPositions(positions);
    points->deletedBits()->set(2);
    points->deletedBits()->set(7);  // beyond the points: not counted
    EXPECT_EQ(livePointCount(*points), 3);
    const Box3 box = liveBounds(*points);
    EXPECT_EQ(box.min, NaxVector(-1, -2, 0));
    EXPECT_EQ(box.max, NaxVector(1, 2, 3));

    points->selectedBits()->set(1);
    points->clearNotices();
    clearPointSelection(*points);
    EXPECT_EQ(points->selectedCount(), 0);
    const std::vector<PointNotice> expected = {{PointNotice::PointsChanged, 7},
                                               {PointNotice::SelectionChanged}};
    EXPECT_EQ(points->notices(), expected);
}

// With a region (a selection region: here the host's box), the live count
// and the bounds are those of the live points the region covers; an object
// that is no region covers none.
TEST_F(ToolTest, LiveCountAndBoundsOfARegion) {
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(4);
    positions->append(NaxVector(0, 0, 0));
    positions->append(NaxVector(0.5, 0.5, 0.5));  // deleted: covered, not counted
    positions->append(NaxVector(-1, 2, 0.5));     // outside the region
    positions->append(NaxVector(1, -2, 3));
    points->setPositions(positions);
    points->deletedBits()->set(2);

    const double low[3] = {-0.5, -3, -1}, high[3] = {2, 3, 4};
    IPtr<BoxPointSelection> region(new BoxPointSelection(low, high));
    EXPECT_EQ(livePointCount(*points, region.get()), 2);
    const Box3 box = liveBounds(*points, region.get());
    EXPECT_EQ(box.min, NaxVector(0, -2, 0));
    EXPECT_EQ(box.max, NaxVector(1, 0, 3));

    const double far[3] = {50, 50, 50}, farther[3] = {60, 60, 60};
    IPtr<BoxPointSelection> empty(new BoxPointSelection(far, farther));
    EXPECT_EQ(livePointCount(*points, empty.get()), 0);
    EXPECT_TRUE(liveBounds(*points, empty.get()).isEmpty());
    EXPECT_EQ(livePointCount(*points, points.get()), 0) << "no selection region";
    EXPECT_TRUE(liveBounds(*points, points.get()).isEmpty());
    EXPECT_EQ(livePointCount(*points, nullptr), 3) << "without a region: every live point";
}

TEST_F(ToolTest, SampleRatioScalesByTheLiveShare) {
    IPtr<StandInPoints> points = cloud(10, false, false);
    points->info()->setSampleRatio(0.5);
    points->deletedBits()->setRange(1, 4);
    scaleSampleRatio(*points, 12);
    EXPECT_DOUBLE_EQ(points->info()->sampleRatio(), 0.5 * 6 / 12);
    scaleSampleRatio(*points, 0);  // no live points at attach: divisor 1
    EXPECT_DOUBLE_EQ(points->info()->sampleRatio(), 0.5 * 6 / 12 * 6);
}

TEST_F(ToolTest, RecordedStateGoesToTheHistoryAtOnce) {
    IPtr<StandInPoints> points = cloud(10, false, false);
    const PointFingerprint before = fingerprintOf(*points);
    ASSERT_TRUE(recordPointHistoryState(points.get(), 1));
    EXPECT_EQ(points->history().size(), 1);
    points->deletedBits()->set(4);
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintOf(*points), before);
    EXPECT_FALSE(recordPointHistoryState(nullptr, 1));
}

TEST_F(ToolTest, ViewOverAnObjectSharesItsArraysAndHandsNormalsBack) {
    IPtr<StandInPoints> points = cloud(6, false, true);
    {
        PointSetView view(points.get());
        ASSERT_NE(view.set(), nullptr);
        EXPECT_EQ(view.set()->points(), points->positions());
        EXPECT_EQ(view.set()->exclusion(), points->deletedBits());
        EXPECT_EQ(view.set()->normals(), nullptr);
        auto* normals = new FloatPArray(6);
        for (int i = 1; i <= 6; ++i)
            normals->append(NaxVector(0, 0, 1));
        ASSERT_TRUE(view.setNormals(normals, true));
        PointSetView copy(view);
        EXPECT_EQ(copy.set()->normals(), normals);
        EXPECT_NE(copy.set(), view.set());
    }
    ASSERT_TRUE(points->hasNormals()) << "normals computed on the view stay with the object";
    EXPECT_TRUE(points->normalsUsable());
    EXPECT_EQ(points->normals()->size(), 6);

    {
        PointSetView view(points.get());
        EXPECT_EQ(view.set()->normals(), points->normals());
        view.set()->notifyNormalsChanged(0);  // the algorithm's normals are not oriented
    }
    EXPECT_FALSE(points->normalsUsable()) << "the object takes the view's flag";
}

// The view passes the object's scan lines on, so that line algorithms over
// it (the boundary detector's line mode) see them; so do a view of another
// set and a copy. A view of bare positions has none. Refilled, a view made
// from an object takes its arrays and lines as they are now.
TEST_F(ToolTest, ViewCarriesTheScanLinesAndIsRefilledFromTheObject) {
    IPtr<StandInPoints> lined = lineSheet(3, 4);
    PointSetView view(lined.get());
    ASSERT_NE(view.set(), nullptr);
    ASSERT_NE(lined->scanLines(), nullptr);
    EXPECT_EQ(view.set()->scanLines(), lined->scanLines());
    PointSetView copy(view);
    EXPECT_EQ(copy.set()->scanLines(), lined->scanLines());
    PointSetView ofSet(lined->complexView());
    EXPECT_EQ(ofSet.set()->scanLines(), lined->scanLines());
    PointSetView bare(lined->positions(), lined->deletedBits());
    EXPECT_EQ(bare.set()->scanLines(), nullptr);
    EXPECT_FALSE(bare.refill()) << "not made from a point object";

    IPtr<StandInPoints> plain = lineSheet(3, 4, false);
    PointSetView later(plain.get());
    EXPECT_EQ(later.set()->scanLines(), nullptr);
    ASSERT_NE(later.set()->normals(), nullptr);
    // The object changes after the view was made.
    plain->setScanLines(lined->scanLines());
    plain->dropNormals();
    ASSERT_TRUE(later.refill());
    EXPECT_EQ(later.set()->scanLines(), lined->scanLines());
    EXPECT_EQ(later.set()->normals(), nullptr);
    EXPECT_EQ(later.set()->points(), plain->positions());
    EXPECT_EQ(later.set()->exclusion(), plain->deletedBits());
}

// The tools that detect a boundary over the view (the offsetter at attach,
// the sweep sampler keeping the boundary) follow a line scan's lines: its
// boundary points are the ends of its lines, also when the object took its
// lines after the sampler was attached (the view is refilled before a
// run). Without lines the detector walks the cloud and marks its rim,
// whole lines along the edges among it.
TEST_F(ToolTest, TheBoundaryOfALineScanFollowsItsLines) {
    constexpr int kLines = 5, kPerLine = 20;
    const BitVector ends = lineEnds(kLines, kPerLine);
    struct Case {
        const char* name;
        bool lines;       // the object has scan lines
        bool linesLater;  // it takes them after the sampler's attach
        bool sweep;       // the sweep sampler (else the offsetter)
    };
    const Case cases[] = {
        {"offsetter", true, false, false},
        {"sweep sampler", true, false, true},
        {"sweep sampler, lines after attach", false, true, true},
        {"offsetter without lines", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IPtr<StandInPoints> lined = lineSheet(kLines, kPerLine);
        IPtr<StandInPoints> points = c.lines ? lined : lineSheet(kLines, kPerLine, false);
        BitVector boundary(10);
        if (c.sweep) {
            IPtr<IPointSweepSampler> sampler = make<IPointSweepSampler>();
            ASSERT_TRUE(sampler->attach(points.get(), 1));
            if (c.linesLater) points->setScanLines(lined->scanLines());
            ASSERT_TRUE(sampler->run(0.03, 0.0, 0.0, 1, 0));
            boundary = asClass<PointSweepSampler>(sampler.get())->boundary();
            EXPECT_TRUE(points->deletedBits()->isDisjoint(boundary)) << "kept";
            EXPECT_GT(points->deletedBits()->getNumSet(), 0);
            sampler->cancel();
        } else {
            IPtr<IPointOffsetter> offsetter = make<IPointOffsetter>();
            ASSERT_TRUE(offsetter->attach(points.get()));
            boundary = asClass<PointOffsetter>(offsetter.get())->boundary();
            offsetter->cancel();
        }
        const bool followsLines = c.lines || c.linesLater;
        EXPECT_EQ(boundary.isEqual(ends), followsLines) << boundary.getNumSet() << " points";
        if (!followsLines) {
            EXPECT_TRUE(boundary.contains(ends));
            EXPECT_GE(boundary.getNumSet(), 2 * kPerLine) << "the first and the last line";
        }
    }
}

TEST_F(ToolTest, PositionEditCancelsOrCommits) {
    IPtr<StandInPoints> points = cloud(5, true, false);
    const PointFingerprint before = fingerprintOf(*points);
    auto shift = [&](double amount) {
        for (int i = 1; i <= 5; ++i) {
            double p[3];
            points->positions()->getDoubles(i, p);
            points->positions()->setXYZ(i, p[0] + amount, p[1], p[2]);
        }
        return true;
    };

    PositionEdit cancelled;
    ASSERT_TRUE(cancelled.open(points.get(), nullptr, shift));
    EXPECT_FALSE(cancelled.open(points.get(), nullptr, shift));
    EXPECT_TRUE(cancelled.apply(0.5));
    EXPECT_NE(fingerprintOf(*points), before);
    cancelled.cancel();
    EXPECT_EQ(fingerprintOf(*points), before);
    EXPECT_FALSE(cancelled.apply(0.5)) << "closed";
    EXPECT_EQ(points->history().size(), 0);

    {
        PositionEdit dropped;
        ASSERT_TRUE(dropped.open(points.get(), nullptr, shift));
        dropped.apply(2.0);
    }
    EXPECT_EQ(fingerprintOf(*points), before) << "an edit left open is cancelled";

    PositionEdit committed;
    ASSERT_TRUE(committed.open(points.get(), nullptr, shift));
    committed.apply(1.0);
    const PointFingerprint moved = fingerprintOf(*points);
    committed.commit();
    EXPECT_EQ(points->history().size(), 1);
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintOf(*points), before);
    ASSERT_TRUE(points->redo());
    EXPECT_EQ(fingerprintOf(*points), moved);
}

}  // namespace
