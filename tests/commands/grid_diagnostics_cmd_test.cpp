// Analyze Point Grid and Slice Point Grid on stand-in scans: the fields'
// ranges, the row and column selected, the planes drawn as grids of lines,
// Project with its undo, picks, and the slices fitted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_analyze_point_grid_cmd.h"
#include "commands/gen_slice_point_grid_cmd.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/grid/stand_in_scan_object.h"
#include "runtime/bit_vector.h"
#include "support/point_fingerprint.h"
#include "support/scan_fingerprint.h"

using namespace command_test;

namespace {

using Analyze = GenAnalyzePointGridCmd;

class GridDiagnostics : public CommandTest {
protected:
    void TearDown() override {
        docs_.clear();
        CommandTest::TearDown();
    }

    // A scan of rows first..last and columns 1..columns: the point of (row,
    // column) at (column, row, 0.01 column row) in front of the origin.
    StandInScanObject& addScan(int first, int last, int columns) {
        IPtr<StandInScan> scan(new StandInScan);
        for (int row = first; row <= last; ++row)
            for (int column = 1; column <= columns; ++column)
                scan->addPoint(row, column, NaxVector(column, row, 5 + 0.01 * column * row));
        IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
        object->setHistoryEnabled(true);
        IPtr<StandInDocObject> doc(new StandInDocObject("scan", object.get()));
        docs_.push_back(doc);
        container().objects.push_back(doc.get());
        container().current = doc.get();
        return *object;
    }

    RecordingSceneNode& root() { return *dynamic_cast<RecordingSceneNode*>(container().node); }

    std::vector<IPtr<StandInDocObject>> docs_;
};

TEST_F(GridDiagnostics, FieldsSpanTheGridAndSelectTheRowAndColumn) {
    StandInScanObject& scan = addScan(1, 480, 4);
    IPtr<Analyze> command(new Analyze);
    attach(*command);
    ASSERT_TRUE(command->start());
    dialog().listenWith(command.get());
    EXPECT_EQ(dialog().control(Analyze::kS).min, 1);
    EXPECT_EQ(dialog().control(Analyze::kS).max, 480) << "the last row can be chosen";
    EXPECT_EQ(dialog().getInt(Analyze::kS), 1);
    EXPECT_EQ(dialog().control(Analyze::kT).max, 4);

    dialog().enterInt(Analyze::kS, 20);
    dialog().enterInt(Analyze::kT, 3);
    std::vector<int> expected;
    for (int row = 1; row <= 480; ++row)
        for (int column = 1; column <= 4; ++column)
            if (row == 20 || column == 3) expected.push_back((row - 1) * 4 + column);
    EXPECT_EQ(bitMembers(scan.selection()), expected);

    // Both boxes off: nothing selected, nothing drawn, locators or not.
    dialog().toggle(Analyze::kLocators, true);
    dialog().toggle(Analyze::kShowS, false);
    dialog().toggle(Analyze::kShowT, false);
    EXPECT_EQ(scan.selection()->getNumSet(), 0);
    EXPECT_EQ(root().childCount(), 0);
    EXPECT_FALSE(dialog().isControlEnabled(Analyze::kS, -30000));

    // Cancel puts the selection back.
    command->cancel();
    EXPECT_EQ(scan.selection()->getNumSet(), 0);
}

TEST_F(GridDiagnostics, LocatorPlanesAreDrawnAsGridsOfLinesAtTenths) {
    addScan(1, 12, 8);
    IPtr<Analyze> command(new Analyze);
    attach(*command);
    ASSERT_TRUE(command->start());
    dialog().listenWith(command.get());
    dialog().enterInt(Analyze::kS, 4);
    dialog().toggle(Analyze::kLocators, true);
    // A colour and a line grid for each of the two planes.
    ASSERT_EQ(root().childCount(), 4);
    auto* grid = dynamic_cast<StandInStaticIteratorNode*>(root().children()[1].get());
    ASSERT_NE(grid, nullptr);
    const auto drawn = grid->walk();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].type, 3);
    ASSERT_EQ(drawn[0].vertices.size(), 44u);  // 22 segments
    const NaxVector* quad = command->sQuad();
    for (int i = 0; i < 11; ++i) {
        const double u = i / 10.0;
        const NaxVector expected = (1 - u) * quad[1] + u * quad[0];
        EXPECT_NEAR((drawn[0].vertices[2 * static_cast<size_t>(i)] - expected).length(), 0, 1e-9);
    }
    // Row 4 lies in the plane y = 4.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(quad[k].y, 4, 1e-6);

    // A degenerate quadrilateral draws nothing.
    const NaxVector flat[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    IPtr<Analyze::PlaneItr> none(new Analyze::PlaneItr(flat, 11));
    int type = 0;
    none->begin(0, 0);
    EXPECT_FALSE(none->nextPrimitive(&type));
    command->cancel();
}

TEST_F(GridDiagnostics, ProjectIsUndoneByCancelAndKeptAsOneStepByOk) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "ok" : "cancel");
        container().objects.clear();
        StandInScanObject& scan = addScan(1, 5, 5);
        const ScanFingerprint before = fingerprintOf(scan.scan());
        IPtr<Analyze> command(new Analyze);
        attach(*command);
        ASSERT_TRUE(command->start());
        dialog().listenWith(command.get());
        dialog().pushButton(Analyze::kProject);
        dialog().pushButton(Analyze::kProject);
        NaxVector p;
        scan.points()->get(7, p);
        EXPECT_NEAR(p.length(), 1, 1e-6);
        if (ok) {
            command->ok();
            EXPECT_EQ(scan.history().undoCount(), 1);
            ASSERT_TRUE(scan.undo());
            scan.clearSelection();  // the selection made stays, apart from the step
        } else {
            command->cancel();
            EXPECT_EQ(scan.history().undoCount(), 0);
        }
        EXPECT_EQ(fingerprintOf(scan.scan()), before);
    }
}

TEST_F(GridDiagnostics, APickSetsBothFieldsUnlessItIsNoPointOfTheScan) {
    addScan(1, 6, 5);
    IPtr<Analyze> command(new Analyze);
    attach(*command);
    ASSERT_TRUE(command->start());
    for (int index : {0, 31, -2}) {
        services().pick().queueHit(NaxVector(), index);
        TestEvent up(0);
        command->onMouseUp(&up);
        EXPECT_EQ(dialog().getInt(Analyze::kS), 1) << index;
        EXPECT_EQ(dialog().getInt(Analyze::kT), 1) << index;
    }
    services().pick().queueHit(NaxVector(), 14);  // row 3, column 4
    TestEvent up(0);
    command->onMouseUp(&up);
    EXPECT_EQ(dialog().getInt(Analyze::kS), 3);
    EXPECT_EQ(dialog().getInt(Analyze::kT), 4);
    command->cancel();
}

TEST_F(GridDiagnostics, APickOnTheLastRowOrColumnSetsValuesInTheFieldsRanges) {
    // A one-row scan as well: its range is that row, not an empty one.
    for (int rows : {6, 1}) {
        SCOPED_TRACE(rows);
        container().objects.clear();
        StandInScanObject& scan = addScan(1, rows, 5);
        IPtr<Analyze> command(new Analyze);
        attach(*command);
        ASSERT_TRUE(command->start());
        dialog().listenWith(command.get());
        const StandInDialog::Control& s = dialog().control(Analyze::kS);
        const StandInDialog::Control& t = dialog().control(Analyze::kT);
        EXPECT_EQ(s.min, 1);
        EXPECT_EQ(s.max, rows);
        EXPECT_EQ(t.min, 1);
        EXPECT_EQ(t.max, 5);
        // The last point: the last row and column.
        services().pick().queueHit(NaxVector(), rows * 5);
        TestEvent up(0);
        command->onMouseUp(&up);
        EXPECT_EQ(dialog().getInt(Analyze::kS), rows);
        EXPECT_EQ(dialog().getInt(Analyze::kT), 5);
        EXPECT_LE(dialog().getInt(Analyze::kS), s.max);
        EXPECT_LE(dialog().getInt(Analyze::kT), t.max);
        // Its row and column are selected: 5 + rows - 1 points.
        EXPECT_EQ(scan.selection()->getNumSet(), 5 + rows - 1);
        command->cancel();
    }
}

TEST_F(GridDiagnostics, SliceFitsEachSliceOfMoreThanTenPointsAndChangesNothing) {
    std::vector<int> lines;
    for (int k = 0; k < GenSlicePointGridCmd::kSlices; ++k)
        lines.push_back(GenSlicePointGridCmd::sliceLine(0, 100, k));
    EXPECT_EQ(lines, (std::vector<int>{5, 15, 25, 35, 45, 55, 65, 75, 85, 95}));

    // 30 rows of 8 columns: every row slice holds 8 points (not fitted),
    // every column slice 30.
    StandInScanObject& scan = addScan(1, 30, 8);
    const ScanFingerprint before = fingerprintOf(scan.scan());
    IPtr<GenSlicePointGridCmd> command(new GenSlicePointGridCmd);
    attach(*command);
    EXPECT_TRUE(command->execute());
    const std::vector<std::string> fits = services().primFitter().calls();
    EXPECT_EQ(fits, std::vector<std::string>(10, "fitPlane 30"));
    EXPECT_EQ(fingerprintOf(scan.scan()), before);
}

}  // namespace
