// Align Point Grid: the target offered by the selector, and a target with a
// known pose error registered onto the active scan, also when both carry
// placements of their own.

#include <gtest/gtest.h>

#include "command_harness.h"
#include "commands/gen_align_point_grid_cmd.h"
#include "frame/lum_cstring.h"
#include "host/document/dialog_entry.h"
#include "host/document/stand_in_obj_selector.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_points.h"
#include "support/terrain_scans.h"

namespace {

using namespace command_test;

class AlignPointGridTest : public CommandTest {
protected:
    void TearDown() override {
        held_.clear();  // while the memory manager is still there
        CommandTest::TearDown();
    }

    // A document object of a terrain scan whose data are `data` x truth.
    StandInDocObject* addScan(const TerrainWindow& window, const Matrix4& data) {
        const IPtr<StandInScan> scan = scanTerrain(window, data);
        IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
        IPtr<StandInDocObject> doc(
            new StandInDocObject(std::to_string(container().objects.size() + 1), object.get()));
        held_.push_back(doc);
        container().objects.push_back(doc.get());
        if (!container().current) container().current = doc.get();
        services().doc().addObject(doc.get());
        return doc.get();
    }

    double landing(const Matrix4& activePlacement, const Matrix4& targetPlacement);

    std::vector<IPtr<StandInDocObject>> held_;
};

TEST_F(AlignPointGridTest, OffersScansThatAreNotActive) {
    StandInDocObject* active = addScan({0, 0, 10, 10, 4.0}, Matrix4());
    active->setActiveFlag(true);
    addScan({20, 0, 10, 10, 4.0}, Matrix4());
    IPtr<StandInDocObject> points(
        new StandInDocObject("points", static_cast<StandInPoints*>(nullptr)));
    services().doc().addObject(points.get());
    attachModule();
    GenAlignPointGridCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    int id = 0;
    ASSERT_TRUE(findDialogKey(dialog(), "Target", id));
    std::string reason;
    EXPECT_FALSE(enterDialogValue(dialog(), id, "1", reason)) << "the active scan";
    EXPECT_FALSE(enterDialogValue(dialog(), id, "points", reason)) << "no scan";
    EXPECT_TRUE(enterDialogValue(dialog(), id, "2", reason)) << reason;
    command.finish();

    // Nothing to offer: start refuses.
    held_[1]->setActiveFlag(true);
    GenAlignPointGridCmd second;
    attach(second);
    EXPECT_FALSE(second.start());
}

// Registers a target with a known pose error onto the active scan, each
// with the placement given, and answers how far the placed target lies from
// the truth at most.
double AlignPointGridTest::landing(const Matrix4& activePlacement, const Matrix4& targetPlacement) {
    const Matrix4 error = poseError(0.4, 6.0, 4, NaxVector(450, 300, 0));
    // Data in each object's own frame, so that the placed active scan shows
    // the truth and the placed target the truth moved by the error.
    StandInDocObject* active = addScan({0, 0, 150, 150, 4.0}, activePlacement.inverse());
    active->setActiveFlag(true);
    StandInDocObject* target = addScan({300, 0, 150, 150, 4.0}, targetPlacement.inverse() * error);
    active->setPlacement(activePlacement);
    target->setPlacement(targetPlacement);
    attachModule();
    GenAlignPointGridCmd command;
    attach(command);
    EXPECT_TRUE(command.start());
    int id = 0;
    EXPECT_TRUE(findDialogKey(dialog(), "Target", id));
    std::string reason;
    EXPECT_TRUE(enterDialogValue(dialog(), id, "2", reason)) << reason;
    command.apply();
    EXPECT_TRUE(command.ok());
    command.finish();
    EXPECT_EQ(active->placement().identityDeviation(), activePlacement.identityDeviation());
    // The target as placed now: placement x data.
    const Matrix4 shown = target->placement() * targetPlacement.inverse() * error;
    return largestShift(shown, NaxVector(300, 0, -100), NaxVector(900, 600, 100));
}

const Matrix4 kTurned = Matrix4::translation(NaxVector(250, -80, 40)) *
                        Matrix4::rotationAboutAxis(NaxVector(0.2, 1, 0.3), 0.7);

TEST_F(AlignPointGridTest, TargetLandsOnTheActiveScan) {
    EXPECT_LT(landing(Matrix4(), Matrix4()), 1.0);
}

TEST_F(AlignPointGridTest, TargetWithAPlacementOfItsOwnLands) {
    EXPECT_LT(landing(Matrix4(), kTurned), 1.0);
}

TEST_F(AlignPointGridTest, BothPlacedTargetLands) {
    EXPECT_LT(landing(Matrix4::translation(NaxVector(-30, 10, 5)), kTurned), 1.0);
}

}  // namespace
