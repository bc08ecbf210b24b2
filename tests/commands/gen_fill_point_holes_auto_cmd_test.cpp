// Fill Point Holes on a plane with a round hole, through the recording
// container and the module's own hole filler: Apply follows the selection
// (greyed below 10 points, enabled when a pick brings the 10th, greyed again
// after a fill), the host's undo, redo and select-none events, cancel after
// two fills, the selection state entered and left once, and when the
// command is offered at all.

#include "commands/gen_fill_point_holes_auto_cmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/command_frame.h"
#include "host/document/stand_in_command_state.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/inax_point_groups.h"
#include "support/hole_shapes.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

using FillPointHolesAutoCmd = GenFillPointHolesAutoCmd;

class FillPointHoles : public CommandTest {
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

    // Keeps a reference in kept_, so the returned points stay valid until TearDown.
    StandInPoints& add(const IPtr<StandInPoints>& points) {
        kept_.push_back(points);
        addObject(static_cast<INaxPoints*>(points.get()));
        return *points;
    }

    bool applyEnabled() { return dialog().isControlEnabled(kApplyButtonId, -30000); }

    // Selects the ring around the hole again (as a user does before a fill).
    static void selectRing(StandInPoints& points, const HoleShape& shape) {
        points.clearSelection();
        // Ring entries count from 0 and selection bits from 1, hence the + 1.
        for (int i : shape.ring)
            points.selectedBits()->set(i + 1);
    }

    std::vector<IPtr<StandInPoints>> kept_;
};

// Built on first use and shared by the tests, which only read it; the static makes the returned
// reference safe to keep.
const HoleShape& plane() {
    static const HoleShape shape = planeWithHole(0.1);
    return shape;
}

TEST_F(FillPointHoles, ApplyFollowsTheSelectionAndAFillEmptiesIt) {
    StandInPoints& points = add(holePoints(plane(), true, true));
    // Nine points of the ring selected; the pick adds the tenth.
    points.clearSelection();
    // Entries 0 to 8 of the ring, one short of the 10 points Apply needs.
    for (int k = 0; k < 9; ++k)
        points.selectedBits()->set(plane().ring[static_cast<size_t>(k)] + 1);
    // A box reaching 1e-4 to either side of ring entry 9 on all three axes, small enough to pick
    // that point alone. The count of 10 after the gesture confirms it.
    const double* tenth = plane().at(plane().ring[9]);
    PickBox box;
    for (int a = 0; a < 3; ++a) {
        box.low[a] = tenth[a] - 1e-4;
        box.high[a] = tenth[a] + 1e-4;
    }
    services().picking().targets = {&points};
    services().picking().boxes.push_back(box);

    FillPointHolesAutoCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_FALSE(applyEnabled()) << "9 selected points";
    EXPECT_FALSE(dialog().press(kApplyButtonId)) << "a greyed Apply does nothing";
    // The whole gesture runs down, move, up. Apply is checked before and after the release,
    // because the new selection counts from the mouse-up on.
    TestEvent event(0);
    command.onMouseDown(&event);
    command.onMouseMove(&event);
    EXPECT_FALSE(applyEnabled()) << "the gesture is not over";
    command.onMouseUp(&event);
    EXPECT_EQ(points.selectedCount(), 10);
    EXPECT_TRUE(applyEnabled());

    // Selects the full ring instead of the ten points; refresh() makes the command notice.
    selectRing(points, plane());
    command.refresh();
    const int before = points.pointCount();
    clearLogs();
    ASSERT_TRUE(dialog().press(kApplyButtonId));
    EXPECT_GT(points.pointCount(), before);
    EXPECT_EQ(points.selectedCount(), 0) << "the ring just used is no longer selected";
    EXPECT_FALSE(applyEnabled());
    // The busy display is opened and closed once around the fill.
    EXPECT_EQ(logLines("busy"),
              (std::vector<std::string>{"busy begin Filling Hole...", "busy end"}));
    EXPECT_EQ(logLines("object 1 invalidateItem"),
              std::vector<std::string>{"object 1 invalidateItem cluster"});
    EXPECT_EQ(logLines("objectChanged", container().calls()),
              std::vector<std::string>{"objectChanged object1 0"});
    // The points added by a fill form a group of their own, so one fill gives one group.
    ASSERT_EQ(points.pointGroups()->count(), 1);

    ASSERT_TRUE(command.ok());
    command.finish();
    EXPECT_EQ(points.history().size(), 1) << "OK keeps the fills as one step";
    // The enterState line went with clearLogs(), so leaving is all that remains, and it happens
    // once although both ok() and finish() ran.
    EXPECT_EQ(logLines("state"), (std::vector<std::string>{"state leaveState SelectionCmd"}));
}

TEST_F(FillPointHoles, UndoRedoAndCancelAfterTwoFills) {
    StandInPoints& points = add(holePoints(plane(), true, true));
    // Taken before start, so cancel is measured against the points as they were before the command
    // touched them.
    const PointFingerprint atStart = fingerprintOf(points);
    FillPointHolesAutoCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_EQ(logLines("state"), (std::vector<std::string>{"state enterState SelectionCmd"}));
    // No selectRing is needed for the first press, as the points come with enough of them
    // selected.
    ASSERT_TRUE(dialog().press(kApplyButtonId));
    const int afterOne = points.pointCount();
    // The same ring again: the hole is filled, and the second fill adds
    // points only where the ring itself leaves room.
    selectRing(points, plane());
    // The first fill emptied the selection and greyed Apply; without the refresh the second press
    // would do nothing.
    command.refresh();
    ASSERT_TRUE(dialog().press(kApplyButtonId));
    const int afterTwo = points.pointCount();
    ASSERT_GT(afterTwo, afterOne);
    ASSERT_EQ(points.pointGroups()->count(), 2);

    TestEvent undo(FillPointHolesAutoCmd::kUndoEvent), redo(FillPointHolesAutoCmd::kRedoEvent),
        none(FillPointHolesAutoCmd::kSelectNoneEvent);
    clearLogs();
    // Undo takes back one fill, not the whole command: one of the two groups remains, and the
    // container and the view are told of the change.
    command.onEvent(&undo);
    EXPECT_EQ(points.liveCount(), afterOne) << "the second fill only";
    EXPECT_EQ(points.pointGroups()->count(), 1);
    EXPECT_EQ(logLines("renderer").back(), "renderer redraw 0");
    EXPECT_EQ(logLines("objectChanged", container().calls()),
              std::vector<std::string>{"objectChanged object1 0"});
    // Redo brings back the points and the group, but not the selection that led to them.
    command.onEvent(&redo);
    EXPECT_EQ(points.liveCount(), afterTwo);
    EXPECT_EQ(points.pointGroups()->count(), 2);
    EXPECT_EQ(points.selectedCount(), 0);

    // Select-none needs something to clear. No refresh() follows: the event handler has to grey
    // Apply itself.
    selectRing(points, plane());
    command.onEvent(&none);
    EXPECT_EQ(points.selectedCount(), 0);
    EXPECT_FALSE(applyEnabled());

    // Cleared so that the first container call seen below is the one cancel makes.
    clearLogs();
    ASSERT_TRUE(command.cancel());
    command.finish();
    // Cancel drops the edit before it calls the container for anything else.
    EXPECT_EQ(container().calls().front(), "endEdit 0");
    EXPECT_EQ(fingerprintOf(points), atStart)
        << fingerprintDifference(fingerprintOf(points), atStart);
    EXPECT_EQ(points.history().size(), 0) << "cancel leaves no undo step";
    EXPECT_EQ(logLines("state"), (std::vector<std::string>{"state leaveState SelectionCmd"}))
        << "left once";
    EXPECT_EQ(services().picking().record.calls().size(), 0u) << "no gesture was forwarded";
}

TEST_F(FillPointHoles, OfferedForOneNonEmptyPointObjectWhileNoMacroRecords) {
    FillPointHolesAutoCmd command;
    IPtr<StandInCommandState> state(new StandInCommandState);
    state->setActive("Point", 1);
    state->setFlag("singleObjectActive", true);
    EXPECT_TRUE(command.isEnabled(state.get()));
    state->setFlag("recordingMacro", true);
    EXPECT_FALSE(command.isEnabled(state.get())) << "a macro records";
    // The flag is cleared again, so the next refusal has a single cause; the same is done before
    // the empty case.
    state->setFlag("recordingMacro", false);
    state->setActive("Point", 2);
    state->setFlag("singleObjectActive", false);
    EXPECT_FALSE(command.isEnabled(state.get())) << "two active objects";
    state->setActive("Point", 1);
    state->setFlag("singleObjectActive", true);
    state->setFlag("allObjectsEmpty", true);
    EXPECT_FALSE(command.isEnabled(state.get()));
    // Without a state the command counts as not available.
    EXPECT_FALSE(command.isEnabled(nullptr));
}

}  // namespace
