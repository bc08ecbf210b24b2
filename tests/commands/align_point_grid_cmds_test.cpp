// Align Point Grid: the target offered by the selector, and a target with a
// known pose error registered onto the active scan, also when both carry
// placements of their own. Align Project Debug: its enabled test, target
// filter and dialog, the three point lists it draws for two overlapping
// scans, and that it leaves the scans as they were.

#include <gtest/gtest.h>

#include "command_harness.h"
#include "commands/gen_align_point_grid_cmd.h"
#include "commands/gen_project_point_grid_cmd.h"
#include "data/points/nax_vector_array.h"
#include "frame/lum_cstring.h"
#include "host/document/dialog_entry.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_obj_selector.h"
#include "host/document/stand_in_p_array_itr.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/stand_in_points.h"
#include "support/scan_fingerprint.h"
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

// ---- Align Project Debug ----------------------------------------------------

class ProjectPointGridTest : public AlignPointGridTest {
protected:
    // Two overlapping scans of one terrain, each with a placement of its
    // own, and their data such that both show the truth as placed: the
    // active one over x 0..36, the target over x 20..56 (10 x 10 points,
    // spacing 4), so 50 target points lie on active points and 50 beyond.
    void SetUp() override {
        AlignPointGridTest::SetUp();
        container().measureValue = 100.0;
        active_ = addScan({0, 0, 10, 10, 4.0}, kActivePlacement.inverse());
        active_->setPlacement(kActivePlacement);
        active_->setActiveFlag(true);
        services().doc().setActive(active_);
        target_ = addScan({20, 0, 10, 10, 4.0}, kTargetPlacement.inverse());
        target_->setPlacement(kTargetPlacement);
    }

    // Chooses the target by name and sets the distance, as a user does.
    void choose(const std::string& name, const std::string& distance) {
        int id = 0;
        std::string reason;
        ASSERT_TRUE(findDialogKey(dialog(), "MaxDistance", id));
        EXPECT_TRUE(enterDialogValue(dialog(), id, distance, reason)) << reason;
        ASSERT_TRUE(findDialogKey(dialog(), "Target", id));
        EXPECT_TRUE(enterDialogValue(dialog(), id, name, reason)) << reason;
    }

    std::vector<INaxSceneNode*> drawn() {
        std::vector<INaxSceneNode*> nodes;
        for (const auto& child : dynamic_cast<RecordingSceneNode&>(*container().node).children())
            nodes.push_back(child.get());
        return nodes;
    }

    const Matrix4 kActivePlacement = Matrix4::translation(NaxVector(-30, 10, 5));
    const Matrix4 kTargetPlacement = kTurned;
    StandInDocObject* active_ = nullptr;
    StandInDocObject* target_ = nullptr;
};

TEST_F(ProjectPointGridTest, EnabledOnOnePointScanOrMeshObject) {
    GenProjectPointGridCmd command;
    const struct {
        const char* type;
        int count;
        bool inCommand;
        bool enabled;
    } cases[] = {{"Point", 1, false, true}, {"Scan", 1, false, true}, {"Polygon", 1, false, true},
                 {"Scan", 2, false, false}, {"Scan", 1, true, false}, {"Line", 1, false, false}};
    for (const auto& c : cases) {
        StandInCommandState state;
        state.setActive(c.type, c.count);
        state.setFlag("singleObjectActive", c.count == 1);
        state.setFlag("inCommand", c.inCommand);
        EXPECT_EQ(command.isEnabled(&state), c.enabled) << c.type << " " << c.count;
    }
}

TEST_F(ProjectPointGridTest, OffersEveryPointScanOrMeshButTheActiveAndRangesTheDistance) {
    const IPtr<INaxPoints> cloud = makePoints(10);
    IPtr<StandInDocObject> points(
        new StandInDocObject("points", dynamic_cast<StandInPoints*>(cloud.get())));
    IPtr<StandInMesh> mesh(new StandInMesh);
    IPtr<StandInDocObject> meshObject(new StandInDocObject("mesh", mesh.get()));
    services().doc().addObject(points.get());
    services().doc().addObject(meshObject.get());
    attachModule();
    GenProjectPointGridCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    int id = 0;
    std::string reason;
    ASSERT_TRUE(findDialogKey(dialog(), "Target", id));
    EXPECT_FALSE(enterDialogValue(dialog(), id, "1", reason)) << "the active object";
    for (const char* name : {"2", "points", "mesh"})
        EXPECT_TRUE(canEnterDialogValue(dialog(), id, name, reason)) << name << ": " << reason;

    const StandInDialog::Control& distance = dialog().control(GenProjectPointGridCmd::kMaxDistance);
    EXPECT_EQ(distance.min, 0.0);
    EXPECT_EQ(distance.max, 100.0);
    EXPECT_DOUBLE_EQ(distance.number, 2.0);
    const StandInDialog::Control& maximum = dialog().control(GenProjectPointGridCmd::kMaximum);
    EXPECT_TRUE(maximum.wholeNumbers);
    EXPECT_EQ(maximum.max, 100000000.0);
    EXPECT_EQ(maximum.integer, 1000000);
    // Only the active object stays shown.
    EXPECT_TRUE(active_->isVisible());
    EXPECT_FALSE(target_->isVisible());
    EXPECT_FALSE(points->isVisible());
    EXPECT_FALSE(meshObject->isVisible());
    command.finish();
}

TEST_F(ProjectPointGridTest, DrawsTheTargetsPointsWithAndWithoutProjection) {
    attachModule();
    GenProjectPointGridCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_EQ(command.projected().size() + command.unprojected().size(), 0) << "no target yet";
    choose("2", "1");
    ASSERT_EQ(command.projected().size(), 50);
    ASSERT_EQ(command.projections().size(), 50);
    ASSERT_EQ(command.unprojected().size(), 50);

    // In the active object's coordinates: the truth moved by the inverse of
    // its placement.
    const Matrix4 toWorld = kActivePlacement;
    for (int i = 1; i <= 50; ++i) {
        const NaxVector p = toWorld.transformPoint(command.projected().element(i));
        const NaxVector q = toWorld.transformPoint(command.projections().element(i));
        EXPECT_GE(p.x, 20 - 1e-3);
        EXPECT_LE(p.x, 36 + 1e-3);
        EXPECT_NEAR(p.z, terrainHeight(p.x, p.y), 1e-3);
        EXPECT_LT((p - q).length(), 1e-3) << i;
        const NaxVector u = toWorld.transformPoint(command.unprojected().element(i));
        EXPECT_GE(u.x, 40 - 1e-3);
        EXPECT_NEAR(u.z, terrainHeight(u.x, u.y), 1e-3);
    }

    // Under the active object's node: the style, then red, green and light
    // green lists, each read by the host as drawn.
    const std::vector<INaxSceneNode*> nodes = drawn();
    ASSERT_EQ(nodes.size(), 7u);
    auto* style = dynamic_cast<StandInDrawStyleNode*>(nodes[0]);
    ASSERT_TRUE(style && style->attributes());
    const LumColor grey(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(*style->attributes(), DisplayAttributes(1, 1, 3.0f, grey, 1.0f, grey, 0, 0, 0, 0, 0,
                                                      0, true, true, 0xFFFF, 0));
    const struct {
        LumColor colour;
        const NaxVectorArray* list;
        int mode;
    } lists[] = {{LumColor(1, 0, 0, 1), &command.unprojected(), 0},
                 {LumColor(0, 0.7f, 0, 1), &command.projected(), 0},
                 {LumColor(0.3f, 1, 0.3f, 1), &command.projections(), 3}};
    for (int k = 0; k < 3; ++k) {
        auto* colour = dynamic_cast<StandInColorNode*>(nodes[1 + 2 * k]);
        auto* points = dynamic_cast<StandInStaticIteratorNode*>(nodes[2 + 2 * k]);
        ASSERT_TRUE(colour && points) << k;
        EXPECT_EQ(colour->color(), lists[k].colour) << k;
        auto* itr = dynamic_cast<StandInPArrayItr*>(points->iterator());
        ASSERT_NE(itr, nullptr);
        EXPECT_EQ(itr->mode(), lists[k].mode) << k;
        const auto primitives = points->walk();
        ASSERT_EQ(primitives.size(), 1u);
        ASSERT_EQ(primitives[0].vertices.size(), 50u);
        for (int i = 1; i <= 50; ++i)
            EXPECT_EQ(primitives[0].vertices[static_cast<size_t>(i - 1)],
                      lists[k].list->element(i));
    }

    // A larger distance reaches the next column of the target (x 40).
    choose("2", "5");
    command.apply();
    EXPECT_EQ(command.projected().size(), 60);
    EXPECT_EQ(command.unprojected().size(), 40);
    EXPECT_EQ(drawn().size(), 7u) << "drawn anew, not added";
    command.finish();
}

TEST_F(ProjectPointGridTest, LeavesTheScansAsTheyWereAndShowsTheTargetAgain) {
    const IPtr<INaxPoints> cloud = makePoints(10);
    IPtr<StandInDocObject> other(
        new StandInDocObject("other", dynamic_cast<StandInPoints*>(cloud.get())));
    services().doc().addObject(other.get());
    attachModule();
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "OK" : "Cancel");
        const ScanFingerprint activeBefore = fingerprintOf(active_->scanObject().scan());
        const ScanFingerprint targetBefore = fingerprintOf(target_->scanObject().scan());
        const Matrix4 targetPlacement = target_->placement();
        GenProjectPointGridCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        choose("2", "1");
        command.apply();
        EXPECT_TRUE(confirmed ? command.ok() : command.cancel());
        command.finish();
        EXPECT_EQ(fingerprintOf(active_->scanObject().scan()), activeBefore);
        EXPECT_EQ(fingerprintOf(target_->scanObject().scan()), targetBefore);
        EXPECT_EQ(target_->placement().identityDeviation(), targetPlacement.identityDeviation());
        EXPECT_TRUE(active_->isVisible());
        EXPECT_TRUE(target_->isVisible()) << "the chosen target is shown again";
        EXPECT_FALSE(other->isVisible()) << "other objects stay hidden";
        // The drawing reads the command's lists: it goes with the command.
        EXPECT_TRUE(drawn().empty());
        other->setVisible(1);
    }
}

// Point objects: the target's live points, and nothing to offer without a
// second object.
using ProjectPointsTest = AlignPointGridTest;

TEST_F(ProjectPointsTest, PointTargetGivesItsLivePoints) {
    // Two 10 x 10 lattices of spacing 4 in the plane z = 0; the target
    // placed 1 along x from the active one, four of its points deleted.
    const IPtr<INaxPoints> activeCloud = makePoints(100, 4.0);
    StandInDocObject* a = addObject(activeCloud.get());
    a->setActiveFlag(true);
    services().doc().setActive(a);
    attachModule();
    {
        GenProjectPointGridCmd alone;
        attach(alone);
        EXPECT_FALSE(alone.start()) << "nothing to offer";
    }
    const IPtr<INaxPoints> cloud = makePoints(100, 4.0);
    for (int i : {1, 2, 3, 50})
        cloud->deletedBits()->set(i);
    IPtr<StandInDocObject> b(new StandInDocObject("b", dynamic_cast<StandInPoints*>(cloud.get())));
    b->setPlacement(Matrix4::translation(NaxVector(1, 0, 0)));
    services().doc().addObject(b.get());
    GenProjectPointGridCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    int id = 0;
    std::string reason;
    ASSERT_TRUE(findDialogKey(dialog(), "Target", id));
    EXPECT_TRUE(enterDialogValue(dialog(), id, "b", reason)) << reason;
    // The default distance (2 % of 1) reaches no point of the active object.
    EXPECT_EQ(command.unprojected().size(), 96);
    EXPECT_EQ(command.projected().size(), 0);
    // Every live target point lies 1 from an active point.
    ASSERT_TRUE(findDialogKey(dialog(), "MaxDistance", id));
    dialog().control(id).max = 10.0;
    dialog().setDouble(id, 1.5, 0);
    command.apply();
    EXPECT_EQ(command.unprojected().size(), 0);
    EXPECT_EQ(command.projected().size(), 96);
    EXPECT_EQ(command.projected().element(1), NaxVector(13, 0, 0)) << "point 4, placed";
    EXPECT_EQ(command.projections().element(1), NaxVector(12, 0, 0));
    command.finish();
}

}  // namespace
