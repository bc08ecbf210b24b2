// Select Primitive and Crop Components through the recording container:
// the greyed button, picks, repeated presses, OK and cancel against the
// point fingerprint and the object's history; the clusters in use listed,
// the unchosen ones removed, the points outside erased and undone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/command_frame.h"
#include "commands/gen_crop_components_cmd.h"
#include "commands/gen_select_primitive_cmd.h"
#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/inax_point_groups.h"
#include "support/normal_shapes.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

class ComponentCommands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        attachModule();
        ASSERT_TRUE(addPointArrayServices(host()));
    }
    void TearDown() override {
        kept_.clear();
        CommandTest::TearDown();
    }

    // A floor plane and, apart from it, a cylinder standing up, with their
    // normals; points 1..floor are the floor.
    StandInPoints& planeAndCylinder() {
        NormalShape shape = planeShape(2500, 2.0, 0.0, 5);
        floor_ = shape.size();
        shape.add(cylinderShape(2500, 0.3, 1.0, 0.0, 6), 4.0, 1.0, 0.0);
        IPtr<StandInPoints> points(new StandInPoints());
        points->setPositions(pointArrayOf(shape));
        auto* normals = new FloatPArray(shape.size());
        for (int i = 0; i < shape.size(); ++i)
            normals->appendDoubles(shape.normal(i));
        points->setNormals(normals, false);
        kept_.push_back(points);
        addObject(static_cast<INaxPoints*>(points.get()));
        return *points;
    }

    bool fillEnabled() { return dialog().isControlEnabled(GenSelectPrimitiveCmd::kFill, -30000); }

    void crop(const std::vector<int>& chosen, int removedGroups);

    int floor_ = 0;
    std::vector<IPtr<StandInPoints>> kept_;
};

TEST_F(ComponentCommands, SelectPrimitiveGreysTheButtonGrowsTheSelectionAndCancelsExactly) {
    StandInPoints& points = planeAndCylinder();
    // Nine points of the floor selected; a pick adds the tenth.
    for (int i = 1200; i < 1209; ++i)
        points.selectedBits()->set(i);
    double p[3];
    points.positions()->getDoubles(1300, p);
    PickBox box;
    for (int a = 0; a < 3; ++a) {
        box.low[a] = p[a] - 1e-4;
        box.high[a] = p[a] + 1e-4;
    }
    services().picking().targets = {&points};
    services().picking().boxes.push_back(box);
    const PointFingerprint atStart = fingerprintOf(points);
    const int historyAtStart = points.history().undoCount();

    GenSelectPrimitiveCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_FALSE(fillEnabled()) << "9 selected points";
    EXPECT_EQ(points.selectedCount(), 9);
    TestEvent event(0);
    command.onMouseDown(&event);
    command.onMouseUp(&event);
    EXPECT_EQ(points.selectedCount(), 10);
    EXPECT_TRUE(fillEnabled());
    clearLogs();
    dialog().pushButton(GenSelectPrimitiveCmd::kFill);
    EXPECT_EQ(points.selectedCount(), floor_) << "the whole floor, nothing of the cylinder";
    EXPECT_EQ(points.selectedBits()->countBelow(floor_ + 1), floor_);
    EXPECT_EQ(logLines("busy"),
              (std::vector<std::string>{"busy begin Selecting Primitive...", "busy end"}));
    // Pressed again: the selection then current is the seed.
    dialog().pushButton(GenSelectPrimitiveCmd::kFill);
    EXPECT_EQ(points.selectedCount(), floor_);
    // Other event codes neither refresh nor notify.
    clearLogs();
    TestEvent other(7);
    command.onEvent(&other);
    EXPECT_TRUE(logLines("settings notice").empty());
    TestEvent undoEvent(1);
    command.onEvent(&undoEvent);
    EXPECT_FALSE(logLines("settings notice").empty());

    clearLogs();
    ASSERT_TRUE(command.cancel());
    command.finish();
    const std::vector<std::string> calls = container().calls();
    ASSERT_FALSE(logLines("endEdit", calls).empty());
    EXPECT_EQ(logLines("endEdit", calls).front(), "endEdit 0");
    // The selection of start (9 points; the pick came after start) returns.
    EXPECT_EQ(points.selectedCount(), 9);
    EXPECT_EQ(points.history().undoCount(), historyAtStart) << "cancel undoes nothing";
    EXPECT_EQ(fingerprintOf(points), atStart);
}

TEST_F(ComponentCommands, SelectPrimitiveOkKeepsTheCylinderAndNamesTheCluster) {
    StandInPoints& points = planeAndCylinder();
    const int n = points.positions()->size();
    // A patch of the cylinder's side facing +x.
    for (int i = floor_ + 1; i <= n; ++i) {
        double p[3];
        points.positions()->getDoubles(i, p);
        if (p[0] > 4.2 && p[2] > 0.05 && p[2] < 0.95) points.selectedBits()->set(i);
    }
    GenSelectPrimitiveCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().pushButton(GenSelectPrimitiveCmd::kFill);
    EXPECT_GE(points.selectedCount(), 0.95 * (n - floor_));
    EXPECT_EQ(points.selectedBits()->countBelow(floor_ + 1), 0);
    clearLogs();
    ASSERT_TRUE(command.ok());
    command.finish();
    EXPECT_EQ(logLines("object 1 invalidateItem"),
              std::vector<std::string>{"object 1 invalidateItem cluster"});
    EXPECT_EQ(logLines("endEdit", container().calls()), std::vector<std::string>{"endEdit 1"});
}

// Clusters: 1 the floor's first 400 points, 2 (unused: its points
// deleted), 3 the rest of the floor, 4 the cylinder.
void addClusters(StandInPoints& points, int floor, int n) {
    INaxPointGroups* groups = points.pointGroups();
    const char* names[] = {"Left", "Gone", "Right", "Cylinder"};
    for (const char* name : names) {
        const int g = groups->addGroup();
        groups->setName(g, LumWString::fromUtf8(name));
    }
    groups->members(1)->setRange(1, 400);
    groups->members(2)->setRange(401, 410);
    points.deletedBits()->setRange(401, 410);
    groups->members(3)->setRange(411, floor);
    groups->members(4)->setRange(floor + 1, n);
}

// Chooses list positions, OK, then undo: the fingerprint of before.
void ComponentCommands::crop(const std::vector<int>& chosen, int removedGroups) {
    StandInPoints& points = planeAndCylinder();
    const int n = points.positions()->size();
    addClusters(points, floor_, n);
    points.setHistoryEnabled(true);
    points.selectedBits()->set(3);
    const PointFingerprint before = fingerprintOf(points);

    GenCropComponentsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    const StandInDialog::Control& list = dialog().control(GenCropComponentsCmd::kList);
    ASSERT_EQ(list.items.size(), 3u) << "the unused cluster is not listed";
    EXPECT_FALSE(dialog().isControlEnabled(GenCropComponentsCmd::kOkButton, -30000));
    EXPECT_EQ(points.selectedCount(), 0) << "nothing chosen: nothing shown";
    dialog().chooseItems(GenCropComponentsCmd::kList, chosen);
    EXPECT_TRUE(dialog().isControlEnabled(GenCropComponentsCmd::kOkButton, -30000));
    ASSERT_TRUE(command.ok());
    command.finish();
    EXPECT_EQ(points.pointGroups()->count(), 4 - removedGroups);
    EXPECT_EQ(points.history().undoCount(), 1) << "one step, none of the eraser's own";
    ASSERT_TRUE(points.history().undo());
    EXPECT_EQ(fingerprintOf(points), before);
}

TEST_F(ComponentCommands, CropComponentsThatCompactsUndoesAsOneStep) {
    crop({2}, 2);  // the cylinder alone: the floor's 2490 points go
}

TEST_F(ComponentCommands, CropComponentsOfAFewPointsUndoesAsOneStep) {
    crop({1, 2}, 1);  // the rest of the floor and the cylinder: 400 points go
}

TEST_F(ComponentCommands, CropComponentsWithoutClustersDoesNotStart) {
    StandInPoints& points = planeAndCylinder();
    (void)points;
    GenCropComponentsCmd command;
    attach(command);
    EXPECT_FALSE(command.start());
    ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
    EXPECT_EQ(services().simpleDlg().messages()[0].text, "Point Model has no clusters.");
    EXPECT_STREQ(command.className(), "CompBaseCmdInt");
}

}  // namespace
