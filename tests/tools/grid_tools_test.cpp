// The grid tools: the frame every tool shares (attach refusals, undo steps,
// references) and the edge cases of each tool, on stand-in scan objects.

#include <functional>

#include "grid/grid_angle_filter.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/services/recording_progress.h"
#include "host_api/inax_progress.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"
#include "tools/ipoint_grid_angle_filter.h"
#include "tools/ipoint_grid_area_selector.h"
#include "tools/ipoint_grid_boundary_selector.h"
#include "tools/ipoint_grid_selector.h"
#include "tools/ipoint_grid_simple_editor.h"
#include "tools/ipoint_grid_sliver_selector.h"
#include "tools/iscan_history_move.h"
#include "tools/point_grid_angle_filter.h"
#include "tools/point_grid_area_selector.h"
#include "tools/point_grid_boundary_selector.h"
#include "tools/point_grid_sliver_selector.h"
#include "tools_fixture.h"

namespace {

// Runs the grid tools against a host that SetUp gives the grid services, on flat lattice scans
// built in memory. A test attaches a tool to a scan object, calls it, then reads the result back
// from the scan's selection, valid points, notices and history. Points are numbered from 1 row by
// row: in a 10 x 10 scan, row 5, column 5 is (5 - 1) * 10 + 5 = 45. Undo steps kept inside a tool
// are separate from the scan's history, and the tests check the two apart.
class GridToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // Needs the host that ToolTest::SetUp prepares, so the base call comes first. A failed
        // assertion here ends SetUp and the test body does not run.
        ASSERT_TRUE(addGridServices(host()));
    }

    // A scan object over a unit lattice of rows x columns along +z.
    static IPtr<StandInScanObject> scanObject(int rows, int columns) {
        SyntheticScan s;
        s.rows = rows;
        s.columns = columns;
        s.fromCentre = false;
        s.step = 1;
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
    }

    // Counts over all notices the object still holds, not just those since the last call, so the
    // expected numbers add up through a test.
    static int count(const StandInScanObject& object, ScanNotice::Kind kind) {
        int n = 0;
        for (const ScanNotice& notice : object.notices())
            if (notice.kind == kind) ++n;
        return n;
    }
};

// A scan object whose data object is gone.
class ScanWithoutData : public StandInScanObject {
public:
    // Still answers as a scan, so a tool gets past the interface check and has to refuse because
    // the data is null.
    INaxUnknown* scanData() override { return nullptr; }
};

// One tool as the frame table sees it.
struct Tool {
    const char* name;
    int historyItems;  // the undo steps attach records
    std::function<IPtr<INaxUnknown>()> make;
    std::function<bool(INaxUnknown*, INaxUnknown*)> attach;
    std::function<INaxUnknown*(INaxUnknown*)> algorithm;  // null for none
};

// C must be the class behind I: its kClassName is both the name the test expects and the key by
// which the concrete object is reached.
template <class I, class C>
Tool tool(int historyItems, std::function<bool(I*, INaxUnknown*)> attach) {
    return {C::kClassName, historyItems,
            [] {
                IPtr<I> made = newHostObject<I>();
                // The returned handle takes its own reference before `made` gives up its one, so
                // the new tool outlives the lambda.
                return IPtr<INaxUnknown>(made.get());
            },
            [attach](INaxUnknown* t, INaxUnknown* o) { return attach(QueryCast<I>(t).get(), o); },
            [](INaxUnknown* t) -> INaxUnknown* {
                // A void pointer carries no type, so the cast below holds only because the query
                // by C's own name yields a C pointer. The query must leave no reference behind:
                // one left over would keep the tool alive after `made.release()`, and the
                // algorithm's count would stay at 2.
                void* found = nullptr;
                t->queryInterface(C::kClassName, &found, false);
                return static_cast<C*>(found)->algorithm();
            }};
}

TEST_F(GridToolTest, EveryToolAttachesOnceToAScanWithData) {
    const Tool tools[] = {
        tool<IPointGridBoundarySelector, PointGridBoundarySelector>(
            0, [](IPointGridBoundarySelector* t, INaxUnknown* o) { return t->attach(o); }),
        tool<IPointGridAngleFilter, PointGridAngleFilter>(
            1, [](IPointGridAngleFilter* t, INaxUnknown* o) { return t->attach(o, 0, true); }),
        tool<IPointGridSliverSelector, PointGridSliverSelector>(
            0, [](IPointGridSliverSelector* t, INaxUnknown* o) { return t->attach(o); }),
        tool<IPointGridAreaSelector, PointGridAreaSelector>(
            0, [](IPointGridAreaSelector* t, INaxUnknown* o) { return t->attach(o); }),
        {"PointGridSimpleEditor", 0,
         [] {
             IPtr<IPointGridSimpleEditor> made = newHostObject<IPointGridSimpleEditor>();
             return IPtr<INaxUnknown>(made.get());
         },
         [](INaxUnknown* t, INaxUnknown* o) {
             return QueryCast<IPointGridSimpleEditor>(t)->attach(o);
         },
         nullptr},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.name);
        IPtr<StandInScanObject> scan = scanObject(5, 5);
        IPtr<StandInScanObject> other = scanObject(3, 3);
        IPtr<ScanWithoutData> empty(new ScanWithoutData);
        IPtr<StandInPoints> points(new StandInPoints);
        IPtr<INaxUnknown> made = t.make();
        ASSERT_TRUE(made);
        EXPECT_STREQ(made->className(), t.name);
        void* found = nullptr;
        EXPECT_FALSE(made->queryInterface("INaxUndoable", &found, false));
        EXPECT_FALSE(made->queryInterface("LumLocalUndo", &found, false));

        // Three refusals: no object, an object that is no scan, and a scan without data. They come
        // before the good attach to show that a refused attach leaves the tool free to take a scan
        // later.
        EXPECT_FALSE(t.attach(made.get(), nullptr));
        EXPECT_FALSE(t.attach(made.get(), static_cast<INaxPoints*>(points.get())));
        EXPECT_FALSE(t.attach(made.get(), static_cast<INaxScan*>(empty.get())));
        // Read before attaching and compared both after it and after the tool is gone. An equal
        // count means that neither the tool nor the step it records holds a counted reference to
        // the scan; a step in the scan's own history that did so would form a cycle.
        const int references = scan->refCount();
        ASSERT_TRUE(t.attach(made.get(), static_cast<INaxScan*>(scan.get())));
        // A bound tool refuses even a different scan, and the refused scan gets no undo step.
        EXPECT_FALSE(t.attach(made.get(), static_cast<INaxScan*>(other.get())));
        EXPECT_EQ(scan->history().size(), t.historyItems);
        EXPECT_EQ(other->history().size(), 0);
        EXPECT_EQ(scan->refCount(), references);

        // Takes a second reference, so the count is 2 with the tool's own. Once the tool is
        // released it must fall to 1, which shows that the tool was destroyed and let go of its
        // algorithm.
        IPtr<INaxUnknown> algorithm(t.algorithm ? t.algorithm(made.get()) : nullptr);
        if (algorithm) {
            EXPECT_EQ(algorithm->refCount(), 2);
        }
        made.release();
        if (algorithm) {
            EXPECT_EQ(algorithm->refCount(), 1);
        }
        EXPECT_EQ(scan->refCount(), references);
    }
}

TEST_F(GridToolTest, BoundarySelectorUndoesItsOwnSelections) {
    IPtr<StandInScanObject> scan = scanObject(10, 10);
    scan->selection()->set(45);
    IPtr<IPointGridBoundarySelector> selector = make<IPointGridBoundarySelector>();
    EXPECT_FALSE(selector->grow(1));  // unbound
    EXPECT_FALSE(selector->canUndo());
    ASSERT_TRUE(selector->attach(static_cast<INaxScan*>(scan.get())));
    EXPECT_FALSE(selector->canUndo());
    // Each ring adds the neighbours along rows and columns: 1 + 4 + 8 = 13 points.
    ASSERT_TRUE(selector->grow(2));
    EXPECT_EQ(scan->selection()->getNumSet(), 13);  // a diamond of radius 2
    EXPECT_TRUE(selector->canUndo());
    ASSERT_TRUE(selector->grow(0));  // still a state, equal to the last
    // Takes back only the empty growth, so the count stays 13; the next undo takes back the real
    // one and leaves the single starting point.
    ASSERT_TRUE(selector->undo());
    EXPECT_EQ(scan->selection()->getNumSet(), 13);
    ASSERT_TRUE(selector->undo());
    EXPECT_EQ(scan->selection()->getNumSet(), 1);
    EXPECT_TRUE(scan->selection()->isSet(45));
    EXPECT_TRUE(selector->canRedo());
    ASSERT_TRUE(selector->redo());
    EXPECT_EQ(scan->selection()->getNumSet(), 13);
    // The border loop of a 10 x 10 lattice has 4 * 9 = 36 points. The empty growth could still be
    // redone at this point, so canRedo turning false shows that a new selection drops the redo
    // states.
    ASSERT_TRUE(selector->selectLoops(1, false));
    EXPECT_EQ(scan->selection()->getNumSet(), 36);
    EXPECT_FALSE(selector->canRedo());
    // Goes back to the selection found at attach, however many states lie between. The scan's
    // history stays empty because these states belong to the selector.
    ASSERT_TRUE(selector->resetToFirst());
    EXPECT_EQ(scan->selection()->getNumSet(), 1);
    EXPECT_EQ(scan->history().size(), 0);
}

// Rings stop once they change nothing, and when the host's progress says
// stop; a ring done stays, as a local state.
TEST_F(GridToolTest, BoundarySelectorStopsAtTheScanAndWhenTheHostCancels) {
    auto* progress = new RecordingProgress;
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress));
    IPtr<StandInScanObject> scan = scanObject(10, 10);
    scan->scan().setProgressSink(true);
    scan->selection()->set(45);  // row 5, column 5
    IPtr<IPointGridBoundarySelector> selector = make<IPointGridBoundarySelector>();
    ASSERT_TRUE(selector->attach(static_cast<INaxScan*>(scan.get())));
    // Ten rings reach the farthest corner; the eleventh adds nothing.
    ASSERT_TRUE(selector->grow(2000000000));
    EXPECT_EQ(scan->selection()->getNumSet(), 100);
    EXPECT_LE(static_cast<int>(progress->updates().size()) + progress->polls(), 14);
    // Clears the calls made while growing, so that the same bound measures the shrink alone.
    progress->clearRecord();
    // With every point selected there is no unselected neighbour to start from, so reaching 0
    // means that the scan's edge counts as a boundary too.
    ASSERT_TRUE(selector->shrink(2000000000));
    EXPECT_EQ(scan->selection()->getNumSet(), 0);
    EXPECT_LE(static_cast<int>(progress->updates().size()) + progress->polls(), 14);

    progress->setCancelling(true);
    ASSERT_TRUE(selector->resetToFirst());
    // Answers false although the first ring is kept: 1 + 4 = 5 points. The undo that follows works
    // because that ring was recorded as a state.
    EXPECT_FALSE(selector->grow(1000));
    EXPECT_EQ(scan->selection()->getNumSet(), 5) << "one ring, then the rings stop";
    ASSERT_TRUE(selector->undo());
    EXPECT_EQ(scan->selection()->getNumSet(), 1);
    host().removeService(INaxProgress::kInterfaceName);
}

TEST_F(GridToolTest, ThresholdSelectorsDefaultsAndRevertNotices) {
    IPtr<IPointGridSliverSelector> sliver = make<IPointGridSliverSelector>();
    IPtr<IPointGridAreaSelector> area = make<IPointGridAreaSelector>();
    EXPECT_EQ(sliver->threshold(), 0.001);
    // The default is a float widened to double, which differs from the double 0.0001; without the
    // cast the exact comparison would fail.
    EXPECT_EQ(area->threshold(), static_cast<double>(0.0001f));

    IPtr<StandInScanObject> scan = scanObject(4, 4);
    // Selected before attaching, so that all 16 points are the state a revert must bring back.
    scan->scan().selection()->setAll(16);
    ASSERT_TRUE(sliver->attach(static_cast<INaxScan*>(scan.get())));
    EXPECT_DOUBLE_EQ(sliver->threshold(), 1.0);
    sliver->select(0.5);
    // A 4 x 4 lattice has 3 x 3 = 9 quads, fewer than its 16 points.
    EXPECT_EQ(scan->selection()->getNumSet(), 9);
    sliver->revert();
    EXPECT_EQ(scan->selection()->getNumSet(), 16);
    // One notice from select and one from revert. The area selector below differs: its revert
    // restores the selection without a notice, so its count stays at 1.
    EXPECT_EQ(count(*scan, ScanNotice::NotifyChanged), 2);
    EXPECT_EQ(scan->notices().back(), (ScanNotice{ScanNotice::NotifyChanged, 1, 0, -1}));

    IPtr<StandInScanObject> other = scanObject(4, 4);
    ASSERT_TRUE(area->attach(static_cast<INaxScan*>(other.get())));
    // Equals the area of the whole lattice, 9 quads of 1 x 1.
    EXPECT_FLOAT_EQ(area->threshold(), 9.0);
    area->select(100);
    EXPECT_EQ(count(*other, ScanNotice::NotifyChanged), 1);
    area->revert();
    EXPECT_EQ(count(*other, ScanNotice::NotifyChanged), 1);
    EXPECT_EQ(other->selection()->getNumSet(), 16);
}

TEST_F(GridToolTest, AngleFilterCommitsWithOrWithoutHandingOver) {
    for (bool hand : {false, true}) {
        IPtr<StandInScanObject> scan = scanObject(6, 6);
        IPtr<IPointGridAngleFilter> filter = make<IPointGridAngleFilter>();
        // Compares pointers, not vectors: before attach the filter hands out the shared unbound
        // direction.
        EXPECT_EQ(filter->viewDirection(), Grid_AngleFilter::unboundDirection());
        EXPECT_FALSE(filter->run(true));
        ASSERT_TRUE(filter->attach(static_cast<INaxScan*>(scan.get()), 0, false));
        EXPECT_EQ(*filter->viewDirection(), NaxVector(0, 0, 1));
        filter->setMaxEdgeLength(0.5);  // every measured quad goes: all but the last row
        ASSERT_TRUE(filter->run(true));
        // The 30 is the number of points filtered out: 5 of the 6 rows, 6 points each.
        EXPECT_EQ(scan->notices().back(), (ScanNotice{ScanNotice::NotifyChanged, 1, 1, 30}));
        // Both ways the scan drops from 36 to 6 points; only handing over also marks the 30 as
        // filtered on the scan object.
        filter->commitFilter(hand, 7);
        EXPECT_EQ(scan->pointCount(), 6);
        EXPECT_EQ(count(*scan, ScanNotice::MarkFiltered), hand ? 1 : 0);
        if (hand) {
            EXPECT_EQ(scan->filteredCount(), 30);
        }
        // After a commit there is no older mask to return to, so the filtered points stay out;
        // only the scan's own undo brings them back.
        filter->restoreMask();
        EXPECT_EQ(scan->scan().validPoints()->getNumSet(), 6);
        ASSERT_TRUE(scan->undo());  // the step taken at attach
        EXPECT_EQ(scan->pointCount(), 36);
    }
}

TEST_F(GridToolTest, SimpleEditorHandsOverTheDeletionsInForce) {
    IPtr<StandInScanObject> scan = scanObject(4, 4);
    IPtr<IPointGridSimpleEditor> editor = make<IPointGridSimpleEditor>();
    EXPECT_FALSE(editor->commit());
    ASSERT_TRUE(editor->attach(static_cast<INaxScan*>(scan.get())));
    EXPECT_TRUE(editor->commit());  // nothing deleted: nothing handed over
    EXPECT_TRUE(scan->notices().empty());
    EXPECT_EQ(scan->pointCount(), 16);

    scan->selection()->set(1);
    scan->selection()->set(2);
    editor->deleteSelected();
    EXPECT_EQ(scan->selection()->getNumSet(), 0);
    EXPECT_EQ(scan->scan().validPoints()->getNumSet(), 14);
    scan->selection()->set(16);
    editor->deleteSelected();
    editor->deleteSelected();  // nothing selected: a state all the same
    // The first undo takes back the empty deletion, the second the deletion of point 16, which
    // leaves 16 - 2 = 14 valid points.
    ASSERT_TRUE(editor->undo());
    ASSERT_TRUE(editor->undo());
    EXPECT_EQ(scan->scan().validPoints()->getNumSet(), 14);
    ASSERT_TRUE(editor->redo());
    EXPECT_EQ(scan->scan().validPoints()->getNumSet(), 13);
    ASSERT_TRUE(editor->undo());
    ASSERT_TRUE(editor->commit());  // only the first deletion is in force
    EXPECT_EQ(scan->pointCount(), 14);
    // Until the commit a deletion shows in the valid points; the commit also clears the point from
    // the data points. Point 16, whose deletion was undone, keeps its place in both.
    EXPECT_FALSE(scan->scan().dataPoints()->isSet(1));
    EXPECT_TRUE(scan->scan().dataPoints()->isSet(16));
    EXPECT_EQ(scan->scan().validPoints()->getNumSet(), 14);
    EXPECT_EQ(scan->notices().back(), (ScanNotice{ScanNotice::NotifyChanged, 1, 0, 2}));
}

TEST_F(GridToolTest, GridSelectorKeepsTheValidPointsOfTheSelection) {
    IPtr<StandInScanObject> scan = scanObject(3, 3);
    IPtr<IPointGridSelector> selector = make<IPointGridSelector>();
    selector->run();  // no scan: nothing
    EXPECT_FALSE(selector->setScan(nullptr));
    ASSERT_TRUE(selector->setScan(scan.get()));
    EXPECT_FALSE(selector->setScan(scan.get()));
    scan->selection()->set(2);
    scan->selection()->set(3);
    // Point 3 is selected but not valid, so of points 2 and 3 only 2 may remain.
    scan->scan().validPoints()->clear(3);
    BitVector* own = scan->selection();
    selector->run();
    // The same pointer before and after: the result is written into the scan's own selection, so
    // pointers to it held elsewhere stay good.
    EXPECT_EQ(scan->selection(), own);
    EXPECT_EQ(own->getNumSet(), 1);
    EXPECT_TRUE(own->isSet(2));
}

TEST_F(GridToolTest, ScanHistoryMoveSwapsTheStoredPositions) {
    IPtr<StandInScanObject> scan = scanObject(3, 3);
    const ScanFingerprint before = fingerprintOf(scan->scan());
    IPtr<IScanHistoryMove> empty = make<IScanHistoryMove>();
    BitVector none;
    // An explicit set is used as given, even when empty, and the swap then moves nothing. A null
    // set, as below, stands for the scan's selection at the time of init.
    ASSERT_TRUE(empty->init(scan.get(), &none));
    EXPECT_TRUE(QueryCast<IHistoryItem>(empty.get())->swap(false));
    EXPECT_EQ(fingerprintOf(scan->scan()), before);

    scan->selection()->set(2);
    scan->selection()->set(5);
    IPtr<IScanHistoryMove> move = make<IScanHistoryMove>();
    EXPECT_FALSE(move->init(nullptr, nullptr));
    ASSERT_TRUE(move->init(scan.get(), nullptr));
    EXPECT_FALSE(move->init(scan.get(), nullptr));
    scan->selection()->set(7);  // later selections change nothing
    RealPArray* points = scan->points();
    for (int i : {2, 5, 7})
        points->set(i, NaxVector(i, i, i));
    const ScanFingerprint moved = fingerprintOf(scan->scan());
    QueryCast<IHistoryItem> item(move.get());
    EXPECT_EQ(item->typeCode(), 41729);
    // Exchanges the stored positions with the current ones: points 2 and 5 go back, and their
    // moved positions are kept for the next swap. Point 7 was selected after init, so it stays
    // where it was moved.
    item->swap(false);
    // Point 2 lies in row 1, column 2 of the unit lattice at z = 5, hence (2, 1, 5).
    EXPECT_EQ(points->point(2), before.positions.empty() ? NaxVector() : NaxVector(2, 1, 5));
    EXPECT_EQ(points->point(7), NaxVector(7, 7, 7));
    item->swap(true);
    EXPECT_EQ(fingerprintOf(scan->scan()), moved);
}

}  // namespace
