// The point editing tools: the eraser (how much it deletes, what it records,
// when it compacts, what stays selected, and the host's undo after a
// compacting erase), the simple editor's own undo and redo, the adder's
// step and its cancel, the colour modifier with its colour snapshot, and
// the local viewer's selection with its finish and cancel.

#include <vector>

#include "geometry/lum_color.h"
#include "geometry/nax_vector.h"
#include "host_api/ihistory_item.h"
#include "modifiers/complex0d_local_viewer.h"
#include "tools/ipoint_adder.h"
#include "tools/ipoint_color_modifier.h"
#include "tools/ipoint_eraser.h"
#include "tools/ipoint_local_viewer.h"
#include "tools/ipoint_simple_editor.h"
#include "tools/point_history_state.h"
#include "tools/point_local_viewer.h"
#include "tools/point_simple_editor.h"
#include "tools_fixture.h"

namespace {

// Starts from a default vector and sets one bit per listed number, so an empty list gives a vector
// without set bits. The numbers are point numbers, which count from 1.
BitVector bitsOf(const std::vector<int>& members) {
    BitVector bits;
    for (int i : members)
        bits.set(i);
    return bits;
}

// Both ends are included: range(1, 26) has 26 members. If from is above to, the list is empty.
std::vector<int> range(int from, int to) {
    std::vector<int> members;
    for (int i = from; i <= to; ++i)
        members.push_back(i);
    return members;
}

class EditingToolsTest : public ToolTest {};

// Each case prepares a cloud of 100 points, erases once, and then checks the recorded step, the
// result, one undo and one redo. The table brackets the compaction threshold: 25 deleted of 100
// keeps the array, 26 rebuilds it.
TEST_F(EditingToolsTest, EraserDeletesRecordsAndCompactsAsTheCaseAsks) {
    struct Case {
        const char* name;
        std::vector<int> selected, excluded, deletedBefore;
        bool invert;
        bool withSubset;
        std::vector<int> subset;
        // 1 when the step holds the bit vectors alone, 127 when it holds every part. A compacting
        // erase needs the larger one, because it renumbers the points and the bits alone could not
        // rebuild the arrays.
        int mask;       // of the undo step
        bool compacts;  // the live count afterwards, when compacted, is the size
        int live;
        // Compared just when nothing was compacted, since compaction gives the survivors new
        // numbers. It is empty after an erase by selection, even where selected points survive:
        // with invert, points 1 to 80 stay alive but are deselected.
        std::vector<int> selectedAfter;  // before any compaction
    };
    // Points deleted earlier count towards the threshold: 10 selected plus 16 already gone make
    // 26, so that case compacts with 74 left. A subset takes the place of the selection as the
    // thing erased: {3, 4, 50} removes point 50 although it was not selected, leaves 97, and takes
    // 3 and 4 out of the selection. Inverted, the subset is what stays: 5 to 100 deletes 1 to 4
    // and leaves 96.
    const Case cases[] = {
        {"26 of 100", range(1, 26), {}, {}, false, false, {}, 127, true, 74, {}},
        {"25 of 100", range(1, 25), {}, {}, false, false, {}, 1, false, 75, {}},
        {"10 and 16 deleted before",
         range(1, 10),
         {},
         range(85, 100),
         false,
         false,
         {},
         127,
         true,
         74,
         {}},
        {"excluded never go", range(1, 20), {5, 6}, {}, false, false, {}, 1, false, 82, {}},
        {"invert keeps the selection", range(1, 80), {}, {}, true, false, {}, 1, false, 80, {}},
        {"invert without a selection", {}, {}, {}, true, false, {}, 127, true, 0, {}},
        {"subset removed from the selection",
         range(1, 10),
         {},
         {},
         false,
         true,
         {3, 4, 50},
         1,
         false,
         97,
         {1, 2, 5, 6, 7, 8, 9, 10}},
        {"subset kept, the selection within it",
         range(1, 10),
         {},
         {},
         true,
         true,
         range(5, 100),
         1,
         false,
         96,
         {5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IPtr<StandInPoints> points = cloud(100, true, false);
        *points->selectedBits() = bitsOf(c.selected);
        *points->excludedBits() = bitsOf(c.excluded);
        *points->deletedBits() = bitsOf(c.deletedBefore);
        // Taken after the three bit vectors are filled, so the undo has to return to this prepared
        // state, with the earlier deletions still marked, and not to a fresh cloud.
        const PointFingerprint before = fingerprintOf(*points);
        // The size before the erase is also the index of the step the erase will add, as items are
        // numbered from 0.
        const int items = points->history().size();

        IPtr<IPointEraser> eraser = make<IPointEraser>();
        // A refused null attach does not use up the tool: the next attach succeeds. After that the
        // eraser is bound, and even the same object is turned down.
        EXPECT_FALSE(eraser->attach(nullptr));
        ASSERT_TRUE(eraser->attach(points.get()));
        EXPECT_FALSE(eraser->attach(points.get()));
        // The return value is the flag as it now stands, true here and false in the test without
        // history.
        EXPECT_TRUE(eraser->setRecordHistory(true));
        BitVector subset = bitsOf(c.subset);
        points->clearNotices();
        // Passing null and passing an empty subset are different requests. Null makes the eraser
        // work from the selection, so the pointer depends on withSubset and not on whether the
        // list has members.
        eraser->erase(c.invert, c.withSubset ? &subset : nullptr);

        // Exactly one step per erase, whether or not it compacted, so a single undo below is
        // enough.
        ASSERT_EQ(points->history().size(), items + 1);
        // The mask belongs to the concrete state class, hence the cast from the history's item.
        auto* step = dynamic_cast<PointHistoryState*>(points->history().item(items));
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->mask(), c.mask);
        EXPECT_EQ(points->liveCount(), c.live);
        if (c.compacts) {
            // Equal point and live counts mean the deleted points have left the array. Their bits
            // must be gone as well, or they would mark survivors that moved into those numbers.
            EXPECT_EQ(points->pointCount(), c.live) << "compacted";
            EXPECT_EQ(points->deletedBits()->getNumSet(), 0);
        } else {
            EXPECT_EQ(points->pointCount(), 100);
            EXPECT_EQ(bitMembers(points->selectedBits()), c.selectedAfter);
        }
        // Looks points up by their original numbers, which works because the case with exclusions
        // does not compact: 20 selected less 5 and 6 makes 18 deleted and 82 live.
        for (int e : c.excluded)
            EXPECT_FALSE(points->deletedBits()->isSet(e)) << e;
        // The step's mask: every part, or the bit vectors alone.
        ASSERT_TRUE(points->undo());
        EXPECT_EQ(fingerprintOf(*points), before)
            << fingerprintDifference(fingerprintOf(*points), before);
        // After a redo the live count is compared, which holds for both kinds of step. The erase
        // must be repeatable from the step alone, since the eraser is not called again.
        ASSERT_TRUE(points->redo());
        EXPECT_EQ(points->liveCount(), c.live);
    }
}

// Two separate ways to record nothing: an eraser without an object leaves the cloud untouched,
// while one with recording off still deletes and compacts but adds no step.
TEST_F(EditingToolsTest, EraserWithoutHistoryOrObjectRecordsNothing) {
    IPtr<StandInPoints> points = cloud(100, false, false);
    points->selectAll();
    IPtr<IPointEraser> idle = make<IPointEraser>();
    idle->erase(false, nullptr);  // nothing attached
    EXPECT_EQ(points->liveCount(), 100);
    IPtr<IPointEraser> eraser = make<IPointEraser>();
    ASSERT_TRUE(eraser->attach(points.get()));
    EXPECT_FALSE(eraser->setRecordHistory(false));
    eraser->erase(false, nullptr);
    EXPECT_EQ(points->history().size(), 0);
    EXPECT_EQ(points->pointCount(), 0) << "all deleted: compacted";
}

// Undo across a renumbering: the surviving points have moved to new places, so the step has to
// restore whole arrays and not just flip bits back.
TEST_F(EditingToolsTest, HostUndoAfterACompactingEraseGivesEverythingBack) {
    IPtr<StandInPoints> points = cloud(1000, true, true);
    auto* normals = new FloatPArray(1000);
    // Neighbouring points get opposite normals, so normals put back one place off would not match.
    for (int i = 1; i <= 1000; ++i)
        normals->append(NaxVector(0, 0, i % 2 ? 1 : -1));
    points->setNormals(normals, true);
    // Selects 1, 4, 7 and so on up to 1000, which is 334 points. The inverted erase then deletes
    // the other 666, far above the quarter at which compaction starts.
    for (int i = 1; i <= 1000; i += 3)
        points->selectedBits()->set(i);
    const PointFingerprint before = fingerprintOf(*points);
    IPtr<IPointEraser> eraser = make<IPointEraser>();
    ASSERT_TRUE(eraser->attach(points.get()));
    eraser->setRecordHistory(true);
    eraser->erase(true, nullptr);  // crop to the selection
    // Guards the premise of the test. Without compaction the count would remain 1000, and the undo
    // below would prove much less.
    ASSERT_LT(points->pointCount(), 1000);
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintOf(*points), before);
}

// The editor keeps its own list of deletion states with a current position. Deleting adds a state
// after the current one, undo and redo move the position, and the object's host history is not
// involved.
TEST_F(EditingToolsTest, SimpleEditorStepsThroughItsDeletionStates) {
    IPtr<StandInPoints> points = cloud(20, false, false);
    // Set before attach, so point 20 belongs to the editor's first state. It therefore stays
    // deleted through each undo and through revertAll.
    points->deletedBits()->set(20);
    IPtr<IPointSimpleEditor> editor = make<IPointSimpleEditor>();
    editor->deleteSelected();  // not attached: nothing
    ASSERT_TRUE(editor->attach(points.get()));
    EXPECT_FALSE(editor->attach(points.get()));
    *points->selectedBits() = bitsOf({1, 2});
    // At the first state undo must leave the selection alone too, not just the deleted bits.
    editor->undo();  // at the first state: nothing
    EXPECT_EQ(bitMembers(points->selectedBits()), (std::vector<int>{1, 2}));
    EXPECT_EQ(bitMembers(points->deletedBits()), (std::vector<int>{20}));

    editor->deleteSelected();
    EXPECT_EQ(bitMembers(points->deletedBits()), (std::vector<int>{1, 2, 20}));
    // Deleting clears the selection, so a repeated call has nothing left to delete.
    EXPECT_EQ(points->selectedCount(), 0);
    editor->undo();
    EXPECT_EQ(bitMembers(points->deletedBits()), (std::vector<int>{20}));
    editor->redo();
    EXPECT_EQ(bitMembers(points->deletedBits()), (std::vector<int>{1, 2, 20}));
    EXPECT_EQ(points->selectedCount(), 0);
    editor->redo();  // at the last state: nothing

    *points->selectedBits() = bitsOf({5});
    // Adds {1, 2, 5, 20} as the third state. The two undos then walk back to {20}, with two later
    // states still waiting to be redone.
    editor->deleteSelected();
    editor->undo();
    editor->undo();
    *points->selectedBits() = bitsOf({7});
    // Deleting from the first state drops both later states and leaves {20} and {7, 20}. Had they
    // been kept, the redo that follows could bring back {1, 2, 20}.
    editor->deleteSelected();  // the states after the current one go
    editor->redo();
    EXPECT_EQ(bitMembers(points->deletedBits()), (std::vector<int>{7, 20}));
    EXPECT_EQ(asClass<PointSimpleEditor>(editor.get())->stateCount(), 2);
    // Returns to the state found at attach, not to a cloud without deletions.
    editor->revertAll();
    EXPECT_EQ(bitMembers(points->deletedBits()), (std::vector<int>{20}));
    EXPECT_EQ(points->history().size(), 0) << "the states stay in the tool";
}

// Covers an adder without an object, one that is cancelled and one that is finished. The last two
// share a cloud, so the third part relies on the cancel having restored it fully.
TEST_F(EditingToolsTest, AdderStepAndItsCancel) {
    IPtr<StandInPoints> points = cloud(10, true, false);
    IPtr<IPointAdder> idle = make<IPointAdder>();
    // 0 cannot be mistaken for a new point, because point numbers start at 1.
    EXPECT_EQ(idle->addPoint(NaxVector(1, 2, 3), NaxVector()), 0) << "before attach";
    EXPECT_EQ(points->pointCount(), 10);
    idle->cancel();
    idle->finish();

    const PointFingerprint before = fingerprintOf(*points);
    IPtr<IPointAdder> adder = make<IPointAdder>();
    ASSERT_TRUE(adder->attach(points.get()));
    EXPECT_FALSE(adder->attach(points.get()));
    // The step is in the history before any point is added, so points added later are covered by a
    // step the host already holds.
    EXPECT_EQ(points->history().size(), 1) << "the step is handed over at attach";
    // The result is the number of the new point. The cloud has 10, so the two additions return 11
    // and 12, and the colour is read back at 12.
    EXPECT_EQ(adder->addPoint(NaxVector(5, 5, 5), NaxVector()), 11);
    EXPECT_EQ(adder->addPoint(NaxVector(6, 5, 5), NaxVector(), LumColor(1, 0, 0, 1)), 12);
    float rgb[3];
    points->positions()->getColorFloats(12, rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    // Cancel must take the step out of the history besides removing the points. A step that was
    // merely undone would remain available to redo, and the points could return.
    adder->cancel();
    EXPECT_EQ(fingerprintOf(*points), before);
    EXPECT_EQ(points->history().size(), 0);
    EXPECT_FALSE(points->redo()) << "nothing to bring the points back";

    IPtr<IPointAdder> kept = make<IPointAdder>();
    ASSERT_TRUE(kept->attach(points.get()));
    kept->addPoint(NaxVector(5, 5, 5), NaxVector());
    points->clearNotices();
    // Finish leaves the added point and its step in place, so the ordinary host undo removes the
    // point afterwards.
    kept->finish();
    EXPECT_EQ(points->pointCount(), 11);
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintOf(*points), before);
}

// Attaching takes the snapshot and the later change adds no protection of its own, so attach has
// to come before any colour is touched. Each pass gets its own cloud, because the tool alters it.
TEST_F(EditingToolsTest, ColourModifierRemovesOrGreysUndoably) {
    for (bool grey : {false, true}) {
        IPtr<StandInPoints> points = cloud(10, true, false);
        const PointFingerprint before = fingerprintOf(*points);
        IPtr<IPointColorModifier> modifier = make<IPointColorModifier>();
        EXPECT_FALSE(modifier->removeColors()) << "not attached";
        ASSERT_TRUE(modifier->attach(points.get()));
        EXPECT_FALSE(modifier->attach(points.get()));
        ASSERT_EQ(points->history().size(), 1) << "the colour snapshot";
        if (grey) {
            ASSERT_TRUE(modifier->makeGrey());
            float rgb[3];
            points->positions()->getColorFloats(3, rgb);
            // Equal channels are what makes a colour grey; the test leaves open which brightness
            // the tool picks.
            EXPECT_EQ(rgb[0], rgb[1]);
            EXPECT_EQ(rgb[1], rgb[2]);
        } else {
            modifier->removeColors();
            EXPECT_FALSE(points->positions()->hasColors());
        }
        ASSERT_TRUE(points->undo());
        EXPECT_EQ(fingerprintOf(*points), before);
    }
}

TEST_F(EditingToolsTest, LocalViewerSelectsTheNeighbourhoodUntilItEnds) {
    // A 30 x 30 grid of the plane z = 0.
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(900);
    // Points are numbered from 1 while i starts at 0, so point n lies at ((n - 1) % 30, (n - 1) /
    // 30, 0). Point 465 comes from i = 464 and lies at (14, 15, 0), well inside the grid, with
    // neighbours on every side.
    for (int i = 0; i < 900; ++i)
        positions->append(NaxVector(i % 30, i / 30, 0));
    points->setPositions(positions);
    auto* normals = new FloatPArray(900);
    for (int i = 0; i < 900; ++i)
        normals->append(NaxVector(0, 0, 1));
    points->setNormals(normals, true);
    *points->selectedBits() = bitsOf({1, 2});

    IPtr<IPointLocalViewer> idle = make<IPointLocalViewer>();
    EXPECT_EQ(idle->setValue(5), 0.0) << "no viewer";
    // x starts as a non-zero vector so that the check can tell an axis set to zero from one left
    // unwritten.
    NaxVector x(1, 1, 1), y, z;
    idle->frameAxes(x, y, z);
    EXPECT_EQ(x, NaxVector());

    // The two endings differ in what happens to the selection: finish brings back the one from
    // before the viewer, {1, 2}, while cancel leaves the shown neighbourhood selected.
    for (bool keep : {false, true}) {
        IPtr<IPointLocalViewer> viewer = make<IPointLocalViewer>();
        EXPECT_FALSE(viewer->attach(nullptr));
        ASSERT_TRUE(viewer->attach(points.get()));
        // One viewer serves one source: once an object is attached, a bare array is refused.
        EXPECT_FALSE(viewer->attachArray(positions));
        viewer->start(1);
        auto* algorithm =
            dynamic_cast<Complex0D_LocalViewer*>(asClass<PointLocalViewer>(viewer.get())->viewer());
        ASSERT_NE(algorithm, nullptr);
        EXPECT_EQ(algorithm->setting(), 1) << "the object's normals are usable";
        points->clearNotices();
        // An idle viewer returns 0.0 as well, so this value alone proves little. The notices and
        // the selection checked below show that the viewer really ran.
        EXPECT_EQ(viewer->setValue(465), 0.0) << "no curvature on a plane";
        EXPECT_EQ(points->notices().size(), 2u);
        EXPECT_TRUE(points->selectedBits()->isSet(465));
        EXPECT_GT(points->selectedCount(), 5);
        viewer->frameAxes(x, y, z);
        // The absolute value allows for either sign, since the normal of a plane may point to both
        // sides.
        EXPECT_NEAR(std::fabs(x.z), 1.0, 1e-9) << "the normal";
        NaxVector o;
        viewer->origin(o);
        EXPECT_NEAR(o.x, 464 % 30, 1e-6);
        EXPECT_NEAR(o.y, 464 / 30, 1e-6);
        const int shown = points->selectedCount();
        if (keep) {
            viewer->cancel();
            EXPECT_EQ(points->selectedCount(), shown) << "the neighbourhood stays";
        } else {
            viewer->finish();
            EXPECT_EQ(bitMembers(points->selectedBits()), (std::vector<int>{1, 2}));
        }
        // After either ending the tool behaves like one that was never started, and the selection
        // is put back by hand for the next pass.
        EXPECT_EQ(viewer->setValue(465), 0.0) << "the viewer went";
        *points->selectedBits() = bitsOf({1, 2});
    }

    // A bare array: every point selected, none deleted, the array's own
    // selection written.
    IPtr<IPointLocalViewer> bare = make<IPointLocalViewer>();
    ASSERT_TRUE(bare->attachArray(positions));
    bare->start(1);
    bare->setValue(465);
    // No normals are handed over with the array, yet the first axis must still come out as the
    // plane's normal.
    bare->frameAxes(x, y, z);
    EXPECT_NEAR(std::fabs(x.z), 1.0, 1e-9);
    EXPECT_EQ(bitMembers(points->selectedBits()), (std::vector<int>{1, 2})) << "not the object's";
}

}  // namespace
