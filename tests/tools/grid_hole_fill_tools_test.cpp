// The grid hole-filling tools on stand-in scan objects: the simple filler's
// step, the hole filler's one-step undo (each object deleted once: run under
// the address sanitizer), the hole size it records, its refusals and its
// display objects.

#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_gfx_factory.h"
#include "host/grid/stand_in_scan_object.h"
#include "host_api/igrid_edge_set.h"
#include "host_api/inax_processing_record.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"
#include "tools/ipoint_grid_hole_filler.h"
#include "tools/ipoint_grid_simple_hole_filler.h"
#include "tools/point_grid_hole_filler.h"
#include "tools_fixture.h"

namespace {

class GridHoleFillToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }

    // A scan object over a unit lattice along +z with rectangular holes.
    static IPtr<StandInScanObject> holed(int rows, int columns,
                                         std::vector<SyntheticScan::Rect> holes) {
        SyntheticScan s;
        s.rows = rows;
        s.columns = columns;
        s.fromCentre = false;
        s.step = 1;
        s.holes = std::move(holes);
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
    }

    static int count(const StandInScanObject& object, ScanNotice::Kind kind) {
        int n = 0;
        for (const ScanNotice& notice : object.notices())
            if (notice.kind == kind) ++n;
        return n;
    }

    static std::vector<int> members(IGrid_EdgeSet* set) {
        std::vector<int> out;
        for (int e = set->edgeAfter(0); e >= 8; e = set->edgeAfter(e))
            out.push_back(e);
        return out;
    }
};

TEST_F(GridHoleFillToolTest, SimpleFillerRecordsAStepAndFills) {
    IPtr<StandInScanObject> object = holed(5, 5, {{3, 3, 1, 1}});
    IPtr<IPointGridSimpleHoleFiller> tool = make<IPointGridSimpleHoleFiller>();
    ASSERT_TRUE(tool);
    tool->fill();  // unbound: nothing
    const ScanFingerprint before = fingerprintOf(object->scan());
    ASSERT_TRUE(tool->attach(object.get()));
    EXPECT_FALSE(tool->attach(object.get()));
    tool->fill();
    EXPECT_EQ(object->scan().dataCount(), 25);
    EXPECT_EQ(count(*object, ScanNotice::Redraw), 1);
    ASSERT_TRUE(object->undo());
    EXPECT_EQ(fingerprintOf(object->scan()), before);
}

TEST_F(GridHoleFillToolTest, UndoStepRestoresTheScanAndBothEdgeSetsOnce) {
    IPtr<StandInScanObject> object = holed(14, 14, {{3, 3, 2, 2}, {8, 8, 3, 3}});
    IPtr<IPointGridHoleFiller> tool = make<IPointGridHoleFiller>();
    ASSERT_TRUE(tool->attach(object.get()));
    auto* own = asClass<PointGridHoleFiller>(tool.get());
    ASSERT_NE(own, nullptr);
    tool->undoStep();  // no step yet: nothing
    const ScanFingerprint before = fingerprintOf(object->scan());
    const std::vector<int> holes = members(own->algorithm()->holeEdges());
    const std::vector<int> boundary = members(own->algorithm()->boundaryEdges());
    ASSERT_EQ(holes.size(), 20u);

    tool->fillHoles(100);
    EXPECT_EQ(object->scan().dataCount(), 196);
    EXPECT_TRUE(own->hasSnapshot());
    tool->undoStep();
    EXPECT_FALSE(own->hasSnapshot());
    EXPECT_EQ(fingerprintOf(object->scan()), before);
    EXPECT_EQ(members(own->algorithm()->holeEdges()), holes);
    EXPECT_EQ(members(own->algorithm()->boundaryEdges()), boundary);
    const int redraws = count(*object, ScanNotice::Redraw);
    tool->undoStep();  // a second time: nothing
    EXPECT_EQ(count(*object, ScanNotice::Redraw), redraws);
    EXPECT_EQ(fingerprintOf(object->scan()), before);

    // A fill after the undo works on the restored holes: the lowest code
    // lies on the 2 x 2 hole.
    tool->fillHole(holes.front());
    EXPECT_EQ(object->scan().dataCount(), 196 - 9);
}

// A fill of every hole up to a size records the size in the scan's
// processing record, in edges of the full-resolution grid and only when
// something was filled; the largest stays, and the tool's one-step undo
// takes the record back with the scan.
TEST_F(GridHoleFillToolTest, FillHolesRecordsTheLargestSizeFilled) {
    IPtr<StandInScanObject> object = holed(14, 14, {{3, 3, 2, 2}, {8, 8, 3, 3}});
    QueryCast<INaxProcessingRecord> record(object->processingRecord());
    ASSERT_TRUE(record);
    record->setStepFactor(3);
    IPtr<IPointGridHoleFiller> tool = make<IPointGridHoleFiller>();
    ASSERT_TRUE(tool->attach(object.get()));
    tool->fillHoles(4);  // no hole of 4 edges: nothing filled, nothing recorded
    EXPECT_EQ(record->holeSize(), 0);
    tool->fillHoles(10);  // the 2 x 2 hole (8 edges)
    EXPECT_EQ(object->scan().dataCount(), 196 - 9);
    EXPECT_EQ(record->holeSize(), 30);
    tool->fillHoles(100);  // the 3 x 3 hole (12 edges)
    EXPECT_EQ(record->holeSize(), 300);
    tool->undoStep();
    EXPECT_EQ(record->holeSize(), 30);
    record->setHoleSize(90);  // an earlier, larger fill
    tool->fillHoles(12);
    EXPECT_EQ(object->scan().dataCount(), 196);
    EXPECT_EQ(record->holeSize(), 90) << "the largest stays";
    tool->fillHoles(1000);  // nothing left to fill
    EXPECT_EQ(record->holeSize(), 90);
}

TEST_F(GridHoleFillToolTest, IgnoreTakesAStepWithoutRedrawAndAcceptKeepsTheFill) {
    IPtr<StandInScanObject> object = holed(10, 10, {{4, 4, 2, 2}});
    IPtr<IPointGridHoleFiller> tool = make<IPointGridHoleFiller>();
    ASSERT_TRUE(tool->attach(object.get()));
    auto* own = asClass<PointGridHoleFiller>(tool.get());
    const int edge = own->algorithm()->holeEdges()->nextEdge();
    const int redraws = count(*object, ScanNotice::Redraw);
    tool->ignoreHole(edge);
    EXPECT_TRUE(own->hasSnapshot());
    EXPECT_EQ(count(*object, ScanNotice::Redraw), redraws);
    EXPECT_EQ(own->algorithm()->holeEdges()->size(), 0);
    tool->undoStep();
    EXPECT_EQ(own->algorithm()->holeEdges()->size(), 8);

    tool->fillHole(edge);
    tool->acceptStep();
    EXPECT_FALSE(own->hasSnapshot());
    tool->undoStep();
    EXPECT_EQ(object->scan().dataCount(), 100);
    tool->finish();
    EXPECT_EQ(count(*object, ScanNotice::FinishFill), 1);
}

TEST_F(GridHoleFillToolTest, DisplaysKeepACopyAndUnboundToolsDoNothing) {
    IPtr<StandInScanObject> object = holed(10, 10, {{4, 4, 2, 2}});
    IPtr<IPointGridHoleFiller> tool = make<IPointGridHoleFiller>();
    EXPECT_EQ(tool->holeDisplay(), nullptr);
    EXPECT_FALSE(tool->splitHole(40));
    EXPECT_FALSE(tool->fillSection(40));
    EXPECT_FALSE(tool->isInSelectedHole(40));
    tool->fillHoles(10);
    tool->finish();
    ASSERT_TRUE(tool->attach(object.get()));
    IPtr<INaxItr> holes(tool->holeDisplay());
    IPtr<INaxItr> boundary(tool->boundaryDisplay());
    auto* shown = dynamic_cast<StandInEdgeDisplay*>(holes.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->edgeCount(), 8);
    EXPECT_EQ(dynamic_cast<StandInEdgeDisplay*>(boundary.get())->edgeCount(), 40 + 8);
    tool->fillHoles(10);
    EXPECT_EQ(shown->edgeCount(), 8);  // the display keeps what it showed
    IPtr<INaxItr> none(tool->sectionDisplay(false));
    EXPECT_EQ(dynamic_cast<StandInEdgeDisplay*>(none.get())->edgeCount(), 0);
}

}  // namespace
