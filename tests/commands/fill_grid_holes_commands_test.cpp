// Fill Holes and Fill SimpleHoles on stand-in scans through the recording
// container: the dialog's modes and enabling, apply, clicks on outlines
// (scripted visible-rectangle hits), partial holes, refused picks, the
// failure message, the script form's range and what it records; and
// cancel through the document, which gives the scans back.

#include <gtest/gtest.h>

#include "command_harness.h"
#include "commands/gen_fill_point_grid_holes_cmd.h"
#include "commands/gen_fill_point_grid_simple_holes_cmd.h"
#include "host/document/document_command_container.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_script_args.h"
#include "host/grid/stand_in_scan_object.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"

using namespace command_test;

namespace {

class FillGridHolesCommands : public CommandTest {
protected:
    void TearDown() override {
        objects_.clear();
        CommandTest::TearDown();
    }

    // A 20 x 20 lattice along +z (point (r, c) at (c, r, 5)) with the holes.
    static IPtr<StandInScanObject> holedScan(std::vector<SyntheticScan::Rect> holes) {
        SyntheticScan s;
        s.rows = 20;
        s.columns = 20;
        s.fromCentre = false;
        s.step = 1;
        s.holes = std::move(holes);
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
    }

    StandInScanObject& addScan(std::vector<SyntheticScan::Rect> holes) {
        IPtr<StandInScanObject> object = holedScan(std::move(holes));
        IPtr<StandInDocObject> doc(
            new StandInDocObject(std::to_string(objects_.size() + 1), object.get()));
        objects_.push_back(doc);
        container().objects.push_back(doc.get());
        if (!container().current) container().current = doc.get();
        return *object;
    }

    StandInDocObject* doc(int k) { return objects_[static_cast<size_t>(k)].get(); }

    // A click's hit: the outline element of the edge from (row, column)
    // towards `direction` on object k.
    void hit(int k, int row, int column, int direction) {
        StandInScan& scan = doc(k)->scanObject().scan();
        const int edge = scan.pointAt(row, column) * 8 + direction;
        services().pointPicks().visibleHits.push_back({doc(k), edge / 2});
    }

    std::vector<IPtr<StandInDocObject>> objects_;
};

TEST_F(FillGridHolesCommands, ModesEnablingApplyAndClicks) {
    attachModule();
    GenFillPointGridHolesCmd command;
    StandInCommandState state;
    EXPECT_STREQ(command.text()->utf8(), "Fill Holes");
    state.setActive("Scan", 1);
    EXPECT_TRUE(command.isEnabled(&state));
    state.setFlag("allObjectsEmpty", true);
    EXPECT_FALSE(command.isEnabled(&state));

    // Scan 1: a 2 x 2 hole (8 edges) and a 6 x 6 hole (24 edges); scan 2:
    // a 3 x 3 hole (12 edges).
    StandInScanObject& a = addScan({{4, 4, 2, 2}, {10, 10, 6, 6}});
    StandInScanObject& b = addScan({{5, 5, 3, 3}});
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_EQ(a.holeView(), 1);
    EXPECT_EQ(a.displayCalls(),
              (std::vector<std::string>{"enable 1", "setRange 0 100",
                                        "setSource " + std::to_string(a.scan().sourceId())}));
    EXPECT_TRUE(dialog().getBool(GenFillPointGridHolesCmd::kAllHoles));
    EXPECT_TRUE(dialog().isControlEnabled(GenFillPointGridHolesCmd::kMaxSize, -30000));
    EXPECT_FALSE(dialog().isControlEnabled(GenFillPointGridHolesCmd::kSecondPoint, -30000));

    // Apply with 10: the 2 x 2 hole only.
    dialog().setInt(GenFillPointGridHolesCmd::kMaxSize, 10);
    command.onToggle(GenFillPointGridHolesCmd::kApply, 1);
    EXPECT_EQ(a.scan().dataCount(), 400 - 36);
    EXPECT_EQ(b.scan().dataCount(), 400 - 9);
    EXPECT_EQ(command.largestMaxSize(), 10);

    // A click on scan 2's outline fills that hole; a click with the
    // modifier on scan 1's leaves it; a hit elsewhere does nothing.
    hit(1, 4, 5, 4);
    TestEvent click(0);
    command.onMouseUp(&click);
    EXPECT_EQ(b.scan().dataCount(), 400);
    hit(0, 9, 10, 4);
    TestEvent modified(0, 1);
    command.onMouseUp(&modified);
    EXPECT_EQ(a.scan().dataCount(), 400 - 36);
    command.onMouseUp(&click);  // no hit recorded
    EXPECT_EQ(logLines("picks visible pickAt").size(), 3u);
    // The host's undo key takes each filler's last step back: the hole is
    // back among the holes.
    TestEvent undo(GenFillPointGridHolesCmd::kUndoEvent);
    command.onEvent(&undo);
    dialog().setInt(GenFillPointGridHolesCmd::kMaxSize, 24);
    command.onToggle(GenFillPointGridHolesCmd::kApply, 1);
    EXPECT_EQ(a.scan().dataCount(), 400);
    EXPECT_EQ(command.largestMaxSize(), 24);
    EXPECT_TRUE(command.ok());
    EXPECT_EQ(container().calls().back(), "endEdit 1");
    command.finish();
    EXPECT_EQ(a.displayCalls().size(), 6u) << "finish sets the display again";
}

TEST_F(FillGridHolesCommands, PartialHolesPicksAndRefusals) {
    attachModule();
    GenFillPointGridHolesCmd command;
    StandInScanObject& a = addScan({{6, 4, 4, 8}});
    StandInScanObject& b = addScan({{6, 6, 2, 2}});
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().setBool(GenFillPointGridHolesCmd::kPartialHoles, true);
    command.onToggle(GenFillPointGridHolesCmd::kPartialHoles, 1);
    EXPECT_FALSE(dialog().isControlEnabled(GenFillPointGridHolesCmd::kMaxSize, -30000));
    EXPECT_TRUE(dialog().getBool(GenFillPointGridHolesCmd::kFirstPoint));

    TestEvent click(0);
    hit(0, 5, 4, 4);  // first point: above the hole's top-left cell
    command.onMouseUp(&click);
    EXPECT_TRUE(dialog().getBool(GenFillPointGridHolesCmd::kSecondPoint));
    EXPECT_TRUE(dialog().isControlEnabled(GenFillPointGridHolesCmd::kSecondPoint, -30000));
    EXPECT_FALSE(dialog().isControlEnabled(GenFillPointGridHolesCmd::kIncludedBoundary, -30000));

    // A second point on the other scan starts over there as a first point.
    hit(1, 5, 6, 4);
    command.onMouseUp(&click);
    EXPECT_TRUE(dialog().getBool(GenFillPointGridHolesCmd::kSecondPoint));
    // Back to scan 1: a second point there is again a first point.
    hit(0, 5, 4, 4);
    command.onMouseUp(&click);
    // A second point off the selected hole is refused: the pick starts over.
    hit(0, 1, 1, 0);
    command.onMouseUp(&click);
    EXPECT_TRUE(dialog().getBool(GenFillPointGridHolesCmd::kSecondPoint));
    hit(0, 5, 4, 4);
    command.onMouseUp(&click);
    hit(0, 10, 11, 0);  // below the bottom-right cell
    command.onMouseUp(&click);
    EXPECT_TRUE(dialog().getBool(GenFillPointGridHolesCmd::kIncludedBoundary));
    EXPECT_TRUE(dialog().isControlEnabled(GenFillPointGridHolesCmd::kIncludedBoundary, -30000));

    // The included side: the hole's top-right corner.
    const int before = a.scan().dataCount();
    hit(0, 5, 11, 4);
    command.onMouseUp(&click);
    const int filled = a.scan().dataCount() - before;
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 32);
    EXPECT_TRUE(dialog().getBool(GenFillPointGridHolesCmd::kFirstPoint));
    EXPECT_TRUE(services().simpleDlg().messages().empty());

    EXPECT_EQ(b.scan().dataCount(), 396);

    // An included pick off both sections cannot be filled: the message,
    // and the picking starts again at the first point.
    hit(1, 5, 6, 4);
    command.onMouseUp(&click);
    hit(1, 8, 7, 0);
    command.onMouseUp(&click);
    ASSERT_TRUE(dialog().getBool(GenFillPointGridHolesCmd::kIncludedBoundary));
    hit(1, 1, 1, 0);
    command.onMouseUp(&click);
    ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
    EXPECT_EQ(services().simpleDlg().messages()[0].text, "Unable to fill hole.");
    EXPECT_EQ(services().simpleDlg().messages()[0].caption, " ");
    EXPECT_TRUE(dialog().getBool(GenFillPointGridHolesCmd::kFirstPoint));
    EXPECT_FALSE(dialog().isControlEnabled(GenFillPointGridHolesCmd::kSecondPoint, -30000));
    EXPECT_EQ(b.scan().dataCount(), 396);
    command.cancel();
    command.finish();
}

TEST_F(FillGridHolesCommands, ScriptRangeAndRecord) {
    attachModule();
    GenFillPointGridHolesCmd command;
    StandInScanObject& a = addScan({{4, 4, 2, 2}, {10, 10, 6, 6}});
    attach(command, true);
    for (int size : {3, 10001, -1}) {
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("max_size", size);
        EXPECT_FALSE(command.runScript(args.get(), 0, 0)) << size;
        EXPECT_EQ(a.scan().dataCount(), 400 - 40) << size;
    }
    IPtr<StandInScriptArgs> args(new StandInScriptArgs);
    args->put("max_size", 300);
    EXPECT_TRUE(command.runScript(args.get(), 0, 0));
    EXPECT_EQ(a.scan().dataCount(), 400);
    IPtr<StandInScriptArgs> recorded(new StandInScriptArgs);
    EXPECT_TRUE(command.recordScript(recorded.get()));
    EXPECT_EQ(recorded->getInt(LumCString::borrowed("max_size")), 300);
}

TEST_F(FillGridHolesCommands, CancelGivesTheScansBack) {
    attachModule();
    StandInDocument document;
    IPtr<StandInScanObject> scan = holedScan({{4, 4, 2, 2}});
    StandInDocObject* object = document.add("scan", scan.get());
    document.setActive({object});
    const ScanFingerprint before = fingerprintOf(scan->scan());
    IPtr<DocumentCommandContainer> container(new DocumentCommandContainer(document));
    IPtr<GenFillPointGridHolesCmd> command(new GenFillPointGridHolesCmd);
    ASSERT_TRUE(container->attachCommand(static_cast<IComponentCommand*>(command.get())));
    ASSERT_TRUE(container->openDialog());
    command->onToggle(GenFillPointGridHolesCmd::kApply, 1);
    EXPECT_EQ(scan->scan().dataCount(), 400);
    container->closeDialog(false);
    container->detachCommand();
    EXPECT_EQ(fingerprintOf(scan->scan()), before);
}

TEST_F(FillGridHolesCommands, FillSimpleHolesFillsEveryScan) {
    attachModule();
    GenFillPointGridSimpleHolesCmd command;
    StandInCommandState state;
    state.setActive("Scan", 2);
    EXPECT_TRUE(command.isEnabled(&state));
    EXPECT_STREQ(command.text()->utf8(), "Fill SimpleHoles");
    StandInScanObject& a = addScan({{4, 4, 1, 1}, {8, 1, 1, 1}});
    StandInScanObject& b = addScan({{6, 6, 1, 2}});
    attach(command);
    ASSERT_TRUE(command.execute());
    EXPECT_EQ(a.scan().dataCount(), 399) << "the first column is never filled";
    EXPECT_EQ(b.scan().dataCount(), 398) << "a two-cell gap is no simple hole";
    EXPECT_EQ(container().calls().back(), "endEdit 1");
    EXPECT_TRUE(a.undo());
    EXPECT_EQ(a.scan().dataCount(), 398);
}

}  // namespace
