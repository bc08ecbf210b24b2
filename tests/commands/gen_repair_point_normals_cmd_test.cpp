// Repair Normals on real point objects with the module's own repairers:
// the question about missing normals, which buttons the objects' state
// enables, scripts that name no action, scripts that name a greyed one
// (refused with the reason), cancel after several
// repairs, region picks with the host's select-none, undo and redo keys,
// and a recording macro keeping the view's events away.

#include "commands/gen_repair_point_normals_cmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_harness.h"
#include "host/document/stand_in_script_args.h"
#include "normal_points.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

using RepairPointNormalsCmd = GenRepairPointNormalsCmd;

// Gives the tests a status bar with a known text, a way to run one action as a script, and the
// five buttons' states as a short string. For example, "10111" means that only the second button,
// flip, is greyed.
class RepairNormals : public NormalCommandTest {
protected:
    void SetUp() override {
        NormalCommandTest::SetUp();
        // A known text from before start, so that a test can check that finish puts it back.
        services().statusBar().show("Ready");
    }

    // Runs the command's script with the action.
    bool runAction(RepairPointNormalsCmd& command, int action) {
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("action", action);
        return command.runScript(args.get(), 0, 0);
    }

    // The buttons' enabled states in action order (1 enabled).
    std::string enabled() {
        std::string states;
        // Relies on the action ids being consecutive from recompute to remove. An action added
        // between them would lengthen the string and change every expected value.
        for (int id = RepairPointNormalsCmd::kRecompute; id <= RepairPointNormalsCmd::kRemove; ++id)
            states += dialog().isControlEnabled(id, -30000) ? '1' : '0';
        return states;
    }
};

// Built on the first call and shared afterwards, so objects made from it at different times have
// the same points in the same order and can be compared with it index by index.
const NormalShape& sphere() {
    static const NormalShape shape = sphereShape(1500, 1.0, 0, 0, 0, 0.002);
    return shape;
}

TEST_F(RepairNormals, DecliningToComputeMissingNormalsChangesNothing) {
    StandInPoints& points = add(shapePoints(sphere(), Normals::None));
    // Taken before the command is attached, so it describes the object as the user left it.
    const PointFingerprint before = fingerprintOf(points);
    // The answer has to be in place before the run, because the question is asked and answered
    // inside runScript.
    services().simpleDlg().setQuestionAnswer(0);
    RepairPointNormalsCmd command;
    EXPECT_FALSE(runAction(command, RepairPointNormalsCmd::kAutoOrient));
    ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
    EXPECT_EQ(services().simpleDlg().messages()[0].kind, 3);
    EXPECT_EQ(services().simpleDlg().messages()[0].text,
              "Compute unoriented normals for data without\nany normal information?");
    EXPECT_EQ(fingerprintOf(points), before);
    // A declined run must not leave an undo step behind either, although the object itself is
    // unchanged.
    EXPECT_EQ(points.history().size(), 0);
}

// One command stays started while the object's normals, flag and selection are changed underneath
// it, and refresh has to work out the buttons anew for each row.
TEST_F(RepairNormals, TheButtonsFollowTheNormalsAndTheSelection) {
    enum class Selection { None, Partial, All };
    struct Case {
        bool normals;
        bool oriented;
        Selection selection;
        const char* enabled;  // recompute, flip, orient to view, auto orient, remove
    };
    // Recompute is enabled in every row and remove needs normals. Flip needs oriented normals,
    // while the two orienting actions need normals that are oriented if only part of the points is
    // selected. So unoriented normals with one selected point leave recompute and remove: "10001".
    const Case cases[] = {
        {false, false, Selection::None, "10000"},
        {true, false, Selection::None, "10111"},
        {true, true, Selection::None, "11111"},
        {true, false, Selection::Partial, "10001"},
        {true, true, Selection::Partial, "11111"},
        {true, false, Selection::All, "10111"},   // all selected is no partial selection
        {false, true, Selection::None, "10000"},  // the flag alone is no oriented normals
    };
    // The object begins with normals, so start has none to compute.
    StandInPoints& points = add(shapePoints(sphere(), Normals::True));
    RepairPointNormalsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    for (const Case& c : cases) {
        // The normals are made anew for each row, since an earlier row may have dropped them; this
        // keeps the rows independent of their order.
        if (c.normals)
            points.setNormals(shapePoints(sphere(), Normals::True)->normals(), c.oriented);
        else
            points.dropNormals();
        // Set after the normals and in both branches, which is how the last row gets the flag
        // without having normals.
        points.setNormalsUsable(c.oriented);
        // Clears what the previous row selected. One bit out of 1500 is then enough for a partial
        // selection.
        points.clearSelection();
        if (c.selection == Selection::All) points.selectAll();
        if (c.selection == Selection::Partial) points.selectedBits()->set(5);
        // The object was changed directly and not through the command, so the buttons are brought
        // up to date by hand.
        command.refresh();
        EXPECT_EQ(enabled(), c.enabled) << c.normals << c.oriented << static_cast<int>(c.selection);
    }
    EXPECT_EQ(services().statusBar().shown(),
              "Left drag: Select region | Right drag: Unselect region | Ctrl+D: Clear all | "
              "Ctrl+Z: Undo | Ctrl+Y: Redo | Enter: OK | Esc: Cancel");
    ASSERT_TRUE(command.cancel());
    command.finish();
    EXPECT_EQ(services().statusBar().shown(), "Ready") << "the text of before start is back";
}

TEST_F(RepairNormals, ScriptsApplyOnlyAnEnabledActionOfTheFive) {
    // -1 (what a recording without an action stores) and values outside 0
    // to 4 apply nothing; the run ends as OK does.
    for (int action : {-1, 5}) {
        // The container outlives each round, so the previous object is taken out and the current
        // one reset; otherwise the run could also reach the old object.
        container().objects.clear();
        container().current = nullptr;
        StandInPoints& points = add(shapePoints(sphere(), Normals::Flipped));
        const PointFingerprint before = fingerprintOf(points);
        RepairPointNormalsCmd command;
        EXPECT_TRUE(runAction(command, action)) << "the run still ends as OK does";
        EXPECT_EQ(fingerprintOf(points), before) << action;
        const auto& calls = container().calls();
        // The run must be closed properly even when it applied nothing.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "endScriptRun"), calls.end());
        EXPECT_TRUE(logLines("objectChanged", calls).empty()) << "no repair reported";
    }
    container().objects.clear();
    container().current = nullptr;
    StandInPoints& points = add(shapePoints(sphere(), Normals::Flipped));
    RepairPointNormalsCmd command;
    ASSERT_TRUE(runAction(command, RepairPointNormalsCmd::kAutoOrient));
    EXPECT_TRUE(points.normalsUsable());
    // The flipped normals have to be turned outward almost everywhere: 0.995 of 1500 points is
    // 1492.5, so at most 7 may miss.
    EXPECT_GE(outwardShare(points, sphere()), 0.995);
}

// An action whose button is greyed fails with one error naming the button
// and why; the host cancels the command, which takes back the normals that
// start computed, so the object is as it was.
TEST_F(RepairNormals, AScriptedActionWhoseButtonIsGreyedFailsAndChangesNothing) {
    struct Case {
        Normals given;
        bool partial;
        int action;
        const char* message;
    };
    // The second row starts without normals. Start computes them, but unoriented, so flip is
    // refused with the same words as for flipped normals. In the last two rows the partial
    // selection is what greys the orienting actions; without it they would be enabled.
    const Case cases[] = {
        {Normals::Flipped, false, RepairPointNormalsCmd::kFlip,
         "Flip Normals is greyed out: the normals are not oriented."},
        {Normals::None, false, RepairPointNormalsCmd::kFlip,
         "Flip Normals is greyed out: the normals are not oriented."},
        {Normals::Flipped, true, RepairPointNormalsCmd::kAutoOrient,
         "Auto Orient Normals is greyed out: with part of the points selected, their normals "
         "must be oriented first."},
        {Normals::Flipped, true, RepairPointNormalsCmd::kOrientToView,
         "Orient Normals to View is greyed out: with part of the points selected, their normals "
         "must be oriented first."},
    };
    for (const Case& c : cases) {
        container().objects.clear();
        container().current = nullptr;
        // Drops the messages of the previous row, so that the last message belongs to this run.
        services().simpleDlg().clear();
        StandInPoints& points = add(shapePoints(sphere(), c.given));
        if (c.partial) points.selectedBits()->set(7);
        const PointFingerprint before = fingerprintOf(points);
        RepairPointNormalsCmd command;
        EXPECT_FALSE(runAction(command, c.action)) << c.message;
        // What the host does with a run that answers false.
        command.cancel();
        command.finish();
        const auto& messages = services().simpleDlg().messages();
        ASSERT_FALSE(messages.empty()) << c.message;
        EXPECT_EQ(messages.back().kind, IGuiSimpleDlg::kError);
        // The last message is checked and not their number, because the question about missing
        // normals comes first when the object has none.
        EXPECT_EQ(messages.back().text, c.message);
        // Compared after cancel and finish, since the normals computed by start are taken back
        // there and not by the failed run itself.
        EXPECT_EQ(fingerprintOf(points), before) << c.message;
        EXPECT_EQ(points.history().size(), 0) << c.message;
    }
}

TEST_F(RepairNormals, CancelAfterSeveralRepairsBringsBackTheNormalsOfBeforeStart) {
    for (Normals given : {Normals::None, Normals::Flipped}) {
        container().objects.clear();
        container().current = nullptr;
        StandInPoints& points = add(shapePoints(sphere(), given));
        // A second object whose normals are present and oriented, unlike the first. Cancel has to
        // restore each object to its own earlier state.
        StandInPoints& other = add(shapePoints(sphereShape(800, 1.0, 5, 0, 0, 0.0), Normals::True));
        const PointFingerprint before = fingerprintOf(points);
        const PointFingerprint otherBefore = fingerprintOf(other);
        RepairPointNormalsCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        EXPECT_TRUE(points.hasNormals()) << "start computed the missing normals";
        // Auto orient comes first because flip needs oriented normals. Remove followed by
        // recompute replaces the normals altogether, so cancel cannot get the old ones back by
        // undoing a flip.
        for (int id : {RepairPointNormalsCmd::kAutoOrient, RepairPointNormalsCmd::kFlip,
                       RepairPointNormalsCmd::kOrientToView, RepairPointNormalsCmd::kRecompute,
                       RepairPointNormalsCmd::kRemove, RepairPointNormalsCmd::kRecompute})
            dialog().pushButton(id);
        ASSERT_TRUE(command.cancel());
        command.finish();
        EXPECT_EQ(fingerprintOf(points), before)
            << fingerprintDifference(fingerprintOf(points), before);
        EXPECT_EQ(fingerprintOf(other), otherBefore);
        EXPECT_EQ(points.history().size(), 0) << "cancel leaves no undo step";
    }
}

TEST_F(RepairNormals, OrientingToTheViewTurnsNormalsTowardsTheViewer) {
    StandInPoints& points = add(shapePoints(sphere(), Normals::True, true));
    RepairPointNormalsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().pushButton(RepairPointNormalsCmd::kOrientToView);
    EXPECT_EQ(services().gfx().calls(), std::vector<std::string>{"viewTransform 2 5 -1"});
    // Point indices run from 1 to the size inclusive. On a whole sphere, normals that all point
    // outward or all inward have both signs of z, so a positive z at every point shows that the
    // ones facing away were turned.
    for (int i = 1; i <= sphere().size(); ++i) {
        double n[3];
        points.normals()->getDoubles(i, n);
        EXPECT_GT(n[2], 0.0) << i;
    }
    ASSERT_TRUE(command.ok());
    command.finish();
    EXPECT_EQ(points.history().size(), 1) << "OK keeps the step of attach";
}

TEST_F(RepairNormals, RegionPicksAndTheHostsSelectionKeys) {
    StandInPoints& points = add(shapePoints(sphere(), Normals::True, true));
    services().picking().targets = {&points};
    // Both boxes reach beyond the unit sphere in x and y, so only z decides. The first pick
    // selects z from 0.5 upward and the second takes away z from 0.8 upward, which leaves the band
    // between 0.5 and 0.8.
    services().picking().boxes.push_back({{-2, -2, 0.5}, {2, 2, 2}, 0});  // the cap above z = 0.5
    services().picking().boxes.push_back({{-2, -2, 0.8}, {2, 2, 2}, 1});  // less its top
    RepairPointNormalsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    TestEvent event(0);
    // Each pick is a full press, move and release; the first uses the first box and the second the
    // other.
    for (int pick = 0; pick < 2; ++pick) {
        command.onMouseDown(&event);
        command.onMouseMove(&event);
        command.onMouseUp(&event);
    }
    const int band = points.selectedCount();
    ASSERT_GT(band, 0);
    EXPECT_EQ(enabled(), "11111") << "a partial selection of oriented normals";

    TestEvent undo(RepairPointNormalsCmd::kUndoEvent);
    TestEvent redo(RepairPointNormalsCmd::kRedoEvent);
    TestEvent none(RepairPointNormalsCmd::kSelectNoneEvent);
    // Undo takes back only the second pick, so the points above 0.8 return and the count grows.
    // Redo must then give exactly the band again.
    command.onEvent(&undo);
    const int cap = points.selectedCount();
    EXPECT_GT(cap, band) << "back to the whole cap";
    command.onEvent(&redo);
    EXPECT_EQ(points.selectedCount(), band);
    // Cleared so that the notice and the redraw below are those of the select-none key alone, one
    // of each.
    clearLogs();
    command.onEvent(&none);
    EXPECT_EQ(points.selectedCount(), 0);
    EXPECT_EQ(logLines("settings"),
              std::vector<std::string>{"settings notice 0 Document/ModelInfo"});
    EXPECT_EQ(logLines("renderer"), std::vector<std::string>{"renderer redraw 0"});
    EXPECT_EQ(points.history().size(), 1) << "picks are no undo steps";
    // The view's tool receives every mouse call and also the three keys, in the order they were
    // sent: undo 294, redo 295, select none 259.
    EXPECT_EQ(
        services().picking().record.calls(),
        (std::vector<std::string>{"mouseDown", "mouseMove", "mouseUp", "mouseDown", "mouseMove",
                                  "mouseUp", "event 294", "event 295", "event 259"}));
    ASSERT_TRUE(command.cancel());
    command.finish();
}

TEST_F(RepairNormals, WhileAMacroRecordsTheViewIsLeftAloneAndTheActionRecorded) {
    add(shapePoints(sphere(), Normals::Flipped));
    // Both rounds use the same object, and the first ends with ok, so the second begins with
    // normals that are already oriented.
    for (bool recording : {false, true}) {
        services().macros().setRecording(recording);
        // Emptied in each round; otherwise the calls of the first would still be there when the
        // second expects none.
        services().picking().record.clear();
        RepairPointNormalsCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        TestEvent event(RepairPointNormalsCmd::kSelectNoneEvent);
        command.onMouseDown(&event);
        command.onEvent(&event);
        EXPECT_EQ(services().picking().record.calls().empty(), recording);
        dialog().pushButton(RepairPointNormalsCmd::kAutoOrient);
        IPtr<StandInScriptArgs> recorded(new StandInScriptArgs);
        ASSERT_TRUE(command.recordScript(recorded.get()));
        // The button works in both rounds, but its action is stored only while a macro records.
        // Otherwise the recording holds -1, which a later script run takes as no action.
        EXPECT_EQ(std::get<int>(recorded->values().at("action")),
                  recording ? RepairPointNormalsCmd::kAutoOrient : -1);
        ASSERT_TRUE(command.ok());
        command.finish();
    }
}

}  // namespace
