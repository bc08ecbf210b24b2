// The point selection tools made by interface name, on real point objects:
// the outlier tool's restore against keep and its cancelled computation,
// the overlap finder's two selections, their cancel and a cancelled run, the component
// tool's undo step, the boundary tool's own undo and redo, and the data
// selector tool.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/query_context.h"
#include "host_api/inax_progress.h"
#include "host_api/inax_undoable.h"
#include "modifiers/icomplex0d_outlier_selector.h"
#include "support/bit_vector_members.h"
#include "support/cancelling_progress.h"
#include "support/grid_points.h"
#include "support/selection_scenes.h"
#include "tools/ipoint_boundary_detector.h"
#include "tools/ipoint_component_selector.h"
#include "tools/ipoint_data_selector.h"
#include "tools/ipoint_outlier_selector.h"
#include "tools/ipoint_overlap_finder.h"
#include "tools/point_component_selector.h"
#include "tools_fixture.h"

namespace {

// A point object holding the shape's points (with its normals when asked).
IPtr<StandInPoints> selectionObjectOf(const NormalShape& shape, bool withNormals = false) {
    IPtr<StandInPoints> points(new StandInPoints());
    points->setPositions(pointArrayOf(shape));
    if (withNormals) {
        auto* normals = new FloatPArray(shape.size());
        // The shape counts its points from 0 and the point object counts from 1, so normal(i)
        // becomes the normal of point i + 1. Appending in this order keeps the two arrays in step.
        for (int i = 0; i < shape.size(); ++i)
            normals->appendDoubles(shape.normal(i));
        points->setNormals(normals, true);
    }
    return points;
}

// A progress service that answers "cancelled" from the first update on.
class Cancelling : public virtual INaxProgress {
public:
    // The object answers to its own class name first and then to the INaxProgress interface name.
    // The static_cast hands out the address of the INaxProgress part, which need not be that of
    // the whole object because the base is virtual.
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "Cancelling") ||
               matchInterfaceName(name, context, static_cast<INaxProgress*>(this),
                                  INaxProgress::kInterfaceName);
    }
    const char* className() const override { return "Cancelling"; }
    // update and isCancelled agree, so a computation is told to stop whether it looks at the
    // result of its report or asks separately.
    bool update(float) override { return false; }
    bool isCancelled() override { return true; }
    void reset() override {}
    bool query3() override { return false; }
    void notify4() override {}
    void notify5() override {}
    void notify6(int, int) override {}
    void notify7(int) override {}
    void notify8(int, int) override {}
    LumWString text() override { return LumWString(); }
};

TEST_F(ToolTest, TheSelectionToolsAreMadeByName) {
    EXPECT_TRUE(make<IPointOutlierSelector>());
    EXPECT_TRUE(make<IPointOverlapFinder>());
    EXPECT_TRUE(make<IPointComponentSelector>());
    EXPECT_TRUE(make<IPointBoundaryDetector>());
    EXPECT_TRUE(make<IPointDataSelector>());
    IPtr<IPointBoundaryDetector> boundary = make<IPointBoundaryDetector>();
    // The boundary tool must also answer a query for INaxUndoable;
    // BoundaryToolStepsThroughItsOwnStates steps its states through that interface.
    EXPECT_TRUE(QueryCast<INaxUndoable>(boundary.get())) << "its local undo";
}

TEST_F(ToolTest, OutlierToolRestoresTheCandidatesOrKeepsTheSelection) {
    const SelectionScene scene = noisyPlaneWithOutliers(2);
    // Each pass needs a new object and a new tool: a tool refuses a second attach, and its
    // algorithm is gone after finish or cancel.
    for (bool keep : {false, true}) {
        IPtr<StandInPoints> points = selectionObjectOf(scene.shape);
        // A selection of every point: the whole set is the candidate set.
        points->selectAll();
        // Taken after selectAll, because the state that finish must return to is the one with
        // every point selected.
        const PointFingerprint before = fingerprintOf(*points);
        IPtr<IPointOutlierSelector> tool = make<IPointOutlierSelector>();
        EXPECT_FALSE(tool->setThreshold(3.0)) << "not attached";
        ASSERT_TRUE(tool->attach(points.get()));
        EXPECT_FALSE(tool->attach(points.get()));
        // The calls have an order: attach, then select, then setThreshold. A threshold given
        // before select has no computed values to work on and is refused.
        EXPECT_FALSE(tool->setThreshold(3.0)) << "nothing computed";
        // select answers 0 on success and -1 when cancelled, unlike the bool calls around it, so a
        // plain truth test would read success as failure.
        ASSERT_EQ(tool->select(), 0);
        ASSERT_TRUE(tool->setThreshold(3.648));
        for (int i : scene.marked)
            ASSERT_TRUE(points->selectedBits()->isSet(i)) << i;
        EXPECT_LT(points->selectedCount(), 600);
        // For this tool it is cancel that leaves the narrowed selection in place and finish that
        // puts the candidates back, so the keep pass calls cancel.
        if (keep) {
            tool->cancel();
            EXPECT_LT(points->selectedCount(), 600) << "the selection made stays";
        } else {
            EXPECT_TRUE(tool->finish());
            EXPECT_TRUE(fingerprintOf(*points) == before) << "the candidates come back";
        }
        EXPECT_FALSE(tool->setThreshold(3.0)) << "the algorithm is gone";
    }
}

TEST_F(ToolTest, OutlierToolWithAllPointsIgnoresTheSelectionAndComponents) {
    const SelectionScene scene = planeWithClusters();
    IPtr<StandInPoints> points = selectionObjectOf(scene.shape);
    // Point 1 is a marker. The tool is told to use all points, so a result written into the
    // object's selection would change the list {1} checked below.
    points->selectedBits()->set(1);
    IPtr<IPointOutlierSelector> tool = make<IPointOutlierSelector>();
    tool->setCandidates(nullptr, true);
    ASSERT_TRUE(tool->attach(points.get()));
    ASSERT_EQ(tool->selectWith(4), 0);
    EXPECT_EQ(members(*points->selectedBits()), std::vector<int>{1})
        << "the tool's own candidate set is written, not the selection";

    // This object starts with nothing selected and its tool gets no setCandidates call, so the
    // result goes into the object's own selection and finish must bring back the empty one.
    IPtr<StandInPoints> other = selectionObjectOf(scene.shape);
    IPtr<IPointOutlierSelector> components = make<IPointOutlierSelector>();
    ASSERT_TRUE(components->attach(other.get()));
    ASSERT_EQ(components->selectWith(4), 0);
    ASSERT_TRUE(components->setLevel(1.0));
    EXPECT_EQ(members(*other->selectedBits()), scene.marked);
    EXPECT_TRUE(components->clearManual());
    EXPECT_TRUE(components->finish());
    EXPECT_EQ(other->selectedCount(), 0);
}

TEST_F(ToolTest, ACancelledComputationAnswersMinusOneAndFinishGivesTheObjectBack) {
    const SelectionScene scene = noisyPlaneWithOutliers(6);
    IPtr<StandInPoints> points = selectionObjectOf(scene.shape);
    // Turns on progress reports for this object, through which the Cancelling service gets to
    // answer.
    points->setProgressSink(true);
    // Points 1, 4, 7 and so on are selected. A partial pattern exposes a finish that leaves the
    // selection empty, full or half written.
    for (int i = 1; i <= points->pointCount(); i += 3)
        points->selectedBits()->set(i);
    const PointFingerprint before = fingerprintOf(*points);
    host().addService(INaxProgress::kInterfaceName, new Cancelling());
    IPtr<IPointOutlierSelector> tool = make<IPointOutlierSelector>();
    ASSERT_TRUE(tool->attach(points.get()));
    EXPECT_EQ(tool->select(), -1);
    // finish still succeeds after a cancelled select: there is no result, but the object's state
    // has to be given back.
    EXPECT_TRUE(tool->finish());
    EXPECT_TRUE(fingerprintOf(*points) == before)
        << fingerprintDifference(fingerprintOf(*points), before);
}

TEST_F(ToolTest, OverlapFinderUpdatesBothSelectionsAndCancelPutsThemBack) {
    int firstCount = 0;
    const SelectionScene scene = overlappingPatches(firstCount);
    NormalShape first, second;
    // The scene holds both patches in one array, A's points first, with three coordinates to a
    // point, so the cut lies at 3 * firstCount.
    first.xyz.assign(scene.shape.xyz.begin(), scene.shape.xyz.begin() + 3 * firstCount);
    second.xyz.assign(scene.shape.xyz.begin() + 3 * firstCount, scene.shape.xyz.end());
    IPtr<StandInPoints> a = selectionObjectOf(first);
    IPtr<StandInPoints> b = selectionObjectOf(second);
    // Deleted before the fingerprints are taken, so the deletion belongs to the state that cancel
    // must give back.
    a->deletedBits()->set(4);
    const PointFingerprint beforeA = fingerprintOf(*a);
    const PointFingerprint beforeB = fingerprintOf(*b);

    for (bool keep : {false, true}) {
        IPtr<IPointOverlapFinder> finder = make<IPointOverlapFinder>();
        // A null side is refused without binding the finder: the next attach with both sides still
        // succeeds.
        EXPECT_FALSE(finder->attach(a.get(), nullptr));
        ASSERT_TRUE(finder->attach(a.get(), b.get()));
        EXPECT_FALSE(finder->attach(a.get(), b.get())) << "bound once";
        finder->start(false);
        finder->run(6);
        std::vector<int> expectedA, expectedB;
        // Scene numbers run from 1 over both patches and are turned into numbers within each
        // object. With a firstCount of 100, scene point 100 stays point 100 of A and scene point
        // 101 becomes point 1 of B.
        for (int i : scene.marked)
            (i <= firstCount ? expectedA : expectedB)
                .push_back(i <= firstCount ? i : i - firstCount);
        EXPECT_EQ(members(*a->selectedBits()), expectedA);
        EXPECT_EQ(members(*b->selectedBits()), expectedB);
        if (keep) {
            finder->finish();
            EXPECT_EQ(members(*b->selectedBits()), expectedB);
            // finish keeps the overlap selections, so they are cleared by hand; the run with side
            // A only, below, relies on both objects being back in their first state.
            a->clearSelection();
            b->clearSelection();
        } else {
            finder->cancel();
            EXPECT_TRUE(fingerprintOf(*a) == beforeA);
            EXPECT_TRUE(fingerprintOf(*b) == beforeB);
        }
    }

    // With side A only the detector over A runs: B's selection is written.
    IPtr<IPointOverlapFinder> finder = make<IPointOverlapFinder>();
    ASSERT_TRUE(finder->attach(a.get(), b.get()));
    finder->start(true);
    finder->run(6);
    // A's selection is written by the detector over B, which does not run here, so it stays as
    // empty as it was before.
    EXPECT_EQ(a->selectedCount(), 0);
    EXPECT_GT(b->selectedCount(), 0);
    finder->cancel();
    EXPECT_TRUE(fingerprintOf(*b) == beforeB);
}

// A run cancelled at the first report of either side's detector (the one
// over A runs first and writes B's selection, the one over B then writes
// A's) answers -1 and leaves both selections as the run found them: here
// as a preview at another level left them.
TEST_F(ToolTest, OverlapFinderCancelledLeavesBothSelectionsAsTheRunFoundThem) {
    IPtr<StandInPoints> a = gridPoints(40, 0.02, 0.0);
    IPtr<StandInPoints> b = gridPoints(40, 0.02, 0.001);
    // Both sides are tried because the cancel then falls at different stages: while the first
    // detector is at work, or after the detector over A has already written B's selection, which
    // must then be taken back.
    for (StandInPoints* reporting : {a.get(), b.get()}) {
        SCOPED_TRACE(reporting == a.get() ? "the detector over A" : "the detector over B");
        a->clearSelection();
        b->clearSelection();
        // One side's detector reports: 1600 points give one report and the
        // closing one per run; the cancelled run's first report is the
        // third update.
        auto* shown = new CancellingFrom(3);
        // A new service for each pass starts its count of updates afresh; the raw pointer is kept
        // to read them afterwards.
        ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
        a->setProgressSink(reporting == a.get());
        b->setProgressSink(reporting == b.get());
        IPtr<IPointOverlapFinder> finder = make<IPointOverlapFinder>();
        ASSERT_TRUE(finder->attach(a.get(), b.get()));
        finder->start(false);
        ASSERT_EQ(finder->run(9), 0);
        // Taken after the run at 9, not before it: a cancelled run goes back to the last preview,
        // not to the state the finder was attached in.
        const PointFingerprint previewA = fingerprintOf(*a);
        const PointFingerprint previewB = fingerprintOf(*b);
        EXPECT_EQ(finder->run(5), -1);
        // Two updates belong to the run at 9 and the third is the one answered with a cancel, so a
        // fourth would mean that the run went on regardless.
        EXPECT_EQ(shown->updates().size(), 3u) << ::testing::PrintToString(shown->updates());
        EXPECT_TRUE(fingerprintOf(*a) == previewA)
            << fingerprintDifference(fingerprintOf(*a), previewA);
        EXPECT_TRUE(fingerprintOf(*b) == previewB)
            << fingerprintDifference(fingerprintOf(*b), previewB);
        finder->cancel();
    }
    a->setProgressSink(false);
    b->setProgressSink(false);
}

TEST_F(ToolTest, ComponentToolRecordsTheSelectionAndDropsItsChange) {
    const SelectionScene scene = planeWithClusters();
    IPtr<StandInPoints> points = selectionObjectOf(scene.shape);
    // Point 5 is selected at attach and cleared afterwards. dropChange must bring it back, which
    // shows that the step holds the state at attach and not the one before the first change.
    points->selectedBits()->set(5);
    const PointFingerprint before = fingerprintOf(*points);
    IPtr<IPointComponentSelector> tool = make<IPointComponentSelector>();
    ASSERT_TRUE(tool->attach(points.get()));
    auto* own = asClass<PointComponentSelector>(tool.get());
    ASSERT_NE(own, nullptr);
    points->clearSelection();
    own->prepare();
    // The 0.005 is a share, the 0.5 % of the message below. The clusters fall under it and the
    // large plane does not, so exactly the marked points are selected.
    tool->selectBySize(0.02, 0.005);
    EXPECT_EQ(members(*points->selectedBits()), scene.marked) << "components under 0.5 %";
    tool->dropChange();
    EXPECT_TRUE(fingerprintOf(*points) == before) << "the step recorded at attach taken back";
}

TEST_F(ToolTest, BoundaryToolStepsThroughItsOwnStates) {
    const NormalShape plane = planeShape(2500, 1.0, 0.0);
    IPtr<StandInPoints> points = selectionObjectOf(plane);
    IPtr<IPointBoundaryDetector> tool = make<IPointBoundaryDetector>();
    EXPECT_FALSE(tool->detect(0)) << "not attached";
    ASSERT_TRUE(tool->attach(points.get()));
    EXPECT_FALSE(tool->undo()) << "right after attach";
    ASSERT_TRUE(tool->detect(0));
    const std::vector<int> border = members(*points->selectedBits());
    EXPECT_FALSE(border.empty());
    // A detect that changes nothing adds no state. Otherwise the second undo below would find the
    // border again instead of the empty selection.
    EXPECT_FALSE(tool->detect(0)) << "unchanged: no new state";
    ASSERT_TRUE(tool->grow(0));
    const std::vector<int> grown = members(*points->selectedBits());
    EXPECT_GT(grown.size(), border.size());

    // Both answer false although the undo that follows succeeds, so a caller has to go by what
    // undo and redo return.
    EXPECT_FALSE(tool->canUndo());
    EXPECT_FALSE(tool->canRedo());
    ASSERT_TRUE(tool->undo());
    EXPECT_EQ(members(*points->selectedBits()), border);
    ASSERT_TRUE(tool->undo());
    EXPECT_EQ(points->selectedCount(), 0) << "the selection at attach";
    EXPECT_FALSE(tool->undo());
    ASSERT_TRUE(tool->redo());
    EXPECT_EQ(members(*points->selectedBits()), border);

    // A new state after an undo cuts the states that redo could reach; the
    // host's undo interface steps the same states.
    ASSERT_TRUE(tool->grow(0));
    // The grown state made before the undos is gone and the new one is the last, so no step
    // forward is left.
    EXPECT_FALSE(tool->redo());
    INaxUndoable* undoable = QueryCast<INaxUndoable>(tool.get()).get();
    ASSERT_NE(undoable, nullptr);
    EXPECT_FALSE(undoable->canUndo());
    ASSERT_TRUE(undoable->undo());
    EXPECT_EQ(members(*points->selectedBits()), border);
    // restoreSelection goes from the border straight to the selection at attach, without a call of
    // undo.
    tool->restoreSelection();
    EXPECT_EQ(points->selectedCount(), 0);
}

TEST_F(ToolTest, DataSelectorToolMergesItsSources) {
    const NormalShape patch = planeShape(400, 1.0, 0.0);
    IPtr<StandInPoints> a = selectionObjectOf(patch, true);
    IPtr<StandInPoints> b = selectionObjectOf(patch, true);
    IPtr<IPointDataSelector> tool = make<IPointDataSelector>();
    tool->addSource(a.get());
    tool->addSource(b.get());
    // A null source is passed over: the output below holds the points of two sources.
    tool->addSource(nullptr);
    tool->setThreshold(-1.0);
    FloatPArray out(0);
    // Starts as false, so that a true afterwards must come from run; both sources carry normals.
    bool oriented = false;
    EXPECT_EQ(tool->run(&out, nullptr, &oriented), 1);
    EXPECT_EQ(out.size(), 2 * patch.size());
    EXPECT_TRUE(oriented);
    EXPECT_EQ(a->selectedCount(), patch.size());
}

}  // namespace
