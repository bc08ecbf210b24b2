// Add Points through the stand-in host's recorded clicks and picks: points
// placed on the widget's plane under the cursor, the undo key, the mode
// that places the plane, the preview and its style, OK with its notices
// and the host's undo, a cancel that leaves nothing to redo, and the
// widget's picker.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_add_pt_cmd.h"
#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "geometry/plane.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/igui_theme_mgr.h"
#include "normal_points.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

using AddPtCmd = GenAddPtCmd;

// A view event at a chosen position.
class Click : public virtual IGuiEvent {
public:
    // The code stays 0 for a plain mouse click. Key presses use the same class with a command code
    // such as kUndoKey, and their position doesn't matter.
    Click(int x, int y, int code = 0) : x_(x), y_(y), code_(code) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IGuiEvent*>(this),
                                  IGuiEvent::kInterfaceName);
    }
    const char* className() const override { return "Click"; }
    int x() override { return x_; }
    int y() override { return y_; }
    int code() override { return code_; }
    int modifiers() override { return 0; }

private:
    int x_, y_, code_;
};

class AddPointsTest : public NormalCommandTest {
protected:
    void SetUp() override {
        NormalCommandTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs without the array
        // services.
        ASSERT_TRUE(addPointArrayServices(host()));
        points_ = &add(shapePoints(planeShape(100, 10.0, 0.0), Normals::None));
        services().doc().setActive(container().current);
    }
    // The widget the command made, its plane z = 2.
    RecordingObjPlaneWidget& widget(AddPtCmd& command) {
        // Most tests call this before start. With the plane at z = 2, a click at (x, y) is
        // expected to give the point (x, y, 2), so the tests can read the results straight off the
        // clicks.
        auto* w = dynamic_cast<RecordingObjPlaneWidget*>(command.widget());
        w->setPlane(Plane(NaxVector(0, 0, 1), NaxVector(0, 0, 2)));
        return *w;
    }
    std::vector<NaxVector> newPoints(AddPtCmd& command) {
        std::vector<NaxVector> out;
        for (int i = 1; i <= command.newPoints()->size(); ++i) {
            NaxVector p;
            command.newPoints()->get(i, p);
            out.push_back(p);
        }
        return out;
    }
    // The points the preview node draws.
    std::vector<NaxVector> drawn(AddPtCmd& command) {
        auto* node = dynamic_cast<StandInStaticIteratorNode*>(command.previewNode());
        std::vector<NaxVector> out;
        // A missing preview node gives an empty list, the same answer as a node that draws
        // nothing.
        if (!node) return out;
        // Vertices are joined in walk order. The tests compare the result with newPoints by ==, so
        // the preview must draw the points in the order they were placed.
        for (const auto& primitive : node->walk())
            out.insert(out.end(), primitive.vertices.begin(), primitive.vertices.end());
        return out;
    }

    StandInPoints* points_ = nullptr;
};

TEST_F(AddPointsTest, ClicksPlacePointsOnThePlaneAndTheUndoKeyTakesTheLastBack) {
    // Stored before the command is made, so the value is there whenever the command reads it. The
    // style check below expects it back as 5.0f.
    services().settings().setInt(0, "Model/Triangle Vertex Size", 5);
    AddPtCmd command;
    RecordingObjPlaneWidget& w = widget(command);
    attach(command);
    ASSERT_TRUE(command.start());
    // The command opens in the mode that places points, with the plane widget switched off.
    EXPECT_TRUE(dialog().control(AddPtCmd::kPickPoint).on);
    EXPECT_FALSE(w.active());
    // The preview's style: the setting's point size, the theme's colour.
    auto* scene = dynamic_cast<RecordingSceneNode*>(container().node);
    StandInDrawStyleSourceNode* style = nullptr;
    StandInColorNode* colour = nullptr;
    // The style and colour nodes are found by type among the scene's children, so their order
    // there doesn't matter. Both must exist before their attributes are read.
    for (const auto& child : scene->children()) {
        if (auto* s = dynamic_cast<StandInDrawStyleSourceNode*>(child.get())) style = s;
        if (auto* c = dynamic_cast<StandInColorNode*>(child.get())) colour = c;
    }
    ASSERT_TRUE(style && colour);
    EXPECT_EQ(style->attributes()->pointSize, 5.0f);
    EXPECT_EQ(colour->color().red, 0.75f);

    Click first(3, 4), second(-1, 7);
    // Points are placed on mouse up alone; no mouse down is sent here. The clicks at (3, 4) and
    // (-1, 7) become (3, 4, 2) and (-1, 7, 2).
    command.onMouseUp(&first);
    command.onMouseUp(&second);
    EXPECT_EQ(newPoints(command), (std::vector<NaxVector>{{3, 4, 2}, {-1, 7, 2}}));
    EXPECT_EQ(drawn(command), newPoints(command));
    EXPECT_EQ(points_->pointCount(), 100) << "nothing added before OK";

    // The key arrives through onEvent, not through the mouse handlers. Each press removes the
    // newest point, and the preview must shrink with the list.
    Click undo(0, 0, AddPtCmd::kUndoKey);
    command.onEvent(&undo);
    EXPECT_EQ(newPoints(command), (std::vector<NaxVector>{{3, 4, 2}}));
    EXPECT_EQ(drawn(command), newPoints(command));
    command.onEvent(&undo);
    command.onEvent(&undo);  // none left: nothing happens
    EXPECT_TRUE(newPoints(command).empty());
    EXPECT_TRUE(drawn(command).empty());

    // Define Plane: the mouse drives the widget and never adds a point.
    dialog().toggle(AddPtCmd::kDefinePlane, true);
    EXPECT_TRUE(w.active());
    command.onMouseDown(&first);
    command.onMouseUp(&first);
    EXPECT_TRUE(newPoints(command).empty());
    // The list was emptied by the undo keys above, so the picker has nothing to find.
    EXPECT_EQ(w.calls().back(), "picked none") << "the widget asked the picker";
    dialog().toggle(AddPtCmd::kPickPoint, true);
    EXPECT_FALSE(w.active());
    ASSERT_TRUE(command.cancel());
    command.finish();
}

TEST_F(AddPointsTest, OkAddsThePointsInOneUndoStepAndCancelLeavesNothing) {
    const PointFingerprint before = fingerprintOf(*points_);
    // OK runs first and ends with an undo, so the redo check in the Cancel round also covers the
    // step undone in the round before. Both rounds must return to the one fingerprint taken up
    // front.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "OK" : "Cancel");
        AddPtCmd command;
        widget(command);
        attach(command);
        ASSERT_TRUE(command.start());
        Click a(1, 1), b(2, 3);
        command.onMouseUp(&a);
        command.onMouseUp(&b);
        // Drops what start and the clicks logged, so the exact comparisons below see just what
        // closing the command writes.
        clearLogs();
        if (keep) {
            ASSERT_TRUE(command.ok());
            // The two new points follow the 100 old ones, so point 102 is the second click, (2,
            // 3), on the plane z = 2.
            EXPECT_EQ(points_->pointCount(), 102);
            NaxVector p;
            points_->positions()->get(102, p);
            EXPECT_EQ(p, NaxVector(2, 3, 2));
            EXPECT_EQ(logLines("settings"),
                      (std::vector<std::string>{"settings notice 0 Document/ModelInfo",
                                                "settings notice 0 Document/ActiveObject"}));
            // The edit is closed with 1 when the points are kept and with 0 when they are dropped,
            // and this must be the last container call by then.
            EXPECT_EQ(container().calls().back(), "endEdit 1");
        } else {
            ASSERT_TRUE(command.cancel());
            EXPECT_EQ(container().calls().back(), "endEdit 0");
        }
        command.finish();
        EXPECT_EQ(logLines("status"), (std::vector<std::string>{"status pop"}));
        if (keep) {
            // One undo must take back both points, or the fingerprint below would differ.
            ASSERT_TRUE(points_->undo());
        } else {
            EXPECT_FALSE(points_->redo()) << "nothing to bring back";
        }
        EXPECT_EQ(fingerprintOf(*points_), before);
    }
}

// OK without a new point would add nothing: it fails with a message and
// ends the edit unchanged, leaving nothing to undo or redo.
TEST_F(AddPointsTest, OkWithoutPointsFailsAndLeavesNothingToUndo) {
    const PointFingerprint before = fingerprintOf(*points_);
    AddPtCmd command;
    widget(command);
    attach(command);
    ASSERT_TRUE(command.start());
    // Placing a point and taking it back tests a list that has become empty, not one that was
    // never filled.
    Click a(1, 1), back(0, 0, AddPtCmd::kUndoKey);
    command.onMouseUp(&a);
    command.onEvent(&back);  // the one point placed is taken back
    clearLogs();
    EXPECT_FALSE(command.ok());
    // Checked before finish, so the failing OK has to close the edit itself. It also sends none of
    // the settings notices that a successful OK sends.
    EXPECT_EQ(container().calls().back(), "endEdit 0");
    EXPECT_TRUE(logLines("settings").empty());
    ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
    EXPECT_EQ(services().simpleDlg().messages()[0].text,
              "No point was added: no new point was placed on the plane.");
    command.finish();
    EXPECT_EQ(points_->pointCount(), 100);
    EXPECT_FALSE(points_->undo()) << "no step was left";
    EXPECT_FALSE(points_->redo());
    EXPECT_EQ(fingerprintOf(*points_), before);
}

TEST_F(AddPointsTest, ThePickerFindsTheNewPointsOnly) {
    AddPtCmd command;
    RecordingObjPlaneWidget& w = widget(command);
    attach(command);
    ASSERT_TRUE(command.start());
    NaxVector found;
    // The recorded hit must stay in the queue: with no new points the picker has to answer false
    // before it asks the host for a pick.
    services().pointPicks().rectHits.push_back(0);
    EXPECT_FALSE(w.picker()->pick(3, 4, found)) << "before the first point";
    EXPECT_EQ(services().pointPicks().rectHits.size(), 1u) << "no pick was made";
    Click a(3, 4), b(5, 6);
    command.onMouseUp(&a);
    command.onMouseUp(&b);
    // Replaces the unused hit 0. Hits count from 0, so 1 means the second new point, (5, 6, 2); an
    // off-by-one would give (3, 4, 2) or nothing.
    services().pointPicks().rectHits.assign({1});
    ASSERT_TRUE(w.picker()->pick(5, 6, found));
    EXPECT_EQ(found, NaxVector(5, 6, 2));
    // The log holds the steps of one pick in order, so the refused pick above must have logged
    // nothing.
    EXPECT_EQ(logLines("picks"),
              (std::vector<std::string>{"picks rect setRect 5 6 0", "picks rect addNode",
                                        "picks rect addTarget", "picks rect run"}));
    // The pick before used up the recorded hit, so this one misses although the new points are
    // still there.
    EXPECT_FALSE(w.picker()->pick(5, 6, found)) << "no hit recorded";
    ASSERT_TRUE(command.cancel());
    command.finish();
}

TEST_F(AddPointsTest, EnabledForOneActivePointObjectOutsideMacros) {
    AddPtCmd command;
    IPtr<StandInCommandState> state(new StandInCommandState);
    state->setActive("Point", 1);
    state->setFlag("singleObjectActive", true);
    EXPECT_TRUE(command.isEnabled(state.get()));
    // Each flag is set alone and cleared again, so a refusal belongs to the flag named in the
    // message.
    for (const char* flag : {"inCommand", "recordingMacro", "sectionCurrent"}) {
        state->setFlag(flag, true);
        EXPECT_FALSE(command.isEnabled(state.get())) << flag;
        state->setFlag(flag, false);
    }
    state->setFlag("singleObjectActive", false);
    EXPECT_FALSE(command.isEnabled(state.get()));
}

TEST_F(AddPointsTest, WithoutAThemeManagerTheAssertionIsReported) {
    // The service has to go before start. The command must still start and cancel normally: the
    // missing theme manager is reported once as a failed assertion and doesn't stop it.
    host().removeService(IGuiThemeMgr::kInterfaceName);
    AddPtCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    ASSERT_EQ(asserts().reports().size(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "theThemeMgr");
    EXPECT_EQ(asserts().reports()[0].file, "genaddptcmd");
    ASSERT_TRUE(command.cancel());
    command.finish();
    // Clears the expected report so that it isn't left behind after this test.
    asserts().clear();
}

}  // namespace
