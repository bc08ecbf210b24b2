// Offset Points, Fit to Plane and Fit To Cylinder on real point objects, with
// the module's own offset and component-modifier tools made by interface
// name: when each may run, what it moves, the undo step it leaves, and what
// a failure or a cancel leaves behind.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_fit_to_prim_cmds.h"
#include "commands/gen_offset_points_cmd.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_script_args.h"
#include "normal_points.h"
#include "runtime/bit_vector.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

NaxVector pointPosition(StandInPoints& points, int i) {
    double p[3];
    points.positions()->getDoubles(i, p);
    return {p[0], p[1], p[2]};
}

class ShapingCommands : public NormalCommandTest {
protected:
    void TearDown() override {
        kept_.clear();
        NormalCommandTest::TearDown();
    }
    // A plane patch with normals +z (oriented), and after it a far cluster
    // of `zeroNormals` points whose normals are zero (no direction to offset
    // along: the offset's outliers).
    StandInPoints& addPlane(int n, int zeroNormals = 0) {
        NormalShape shape = planeShape(n, 1.0, 0.0);
        if (zeroNormals > 0) {
            NormalShape far = planeShape(zeroNormals, 0.1, 0.0);
            for (double& v : far.normals)
                v = 0.0;
            shape.add(far, 40.0, 40.0, 40.0);
        }
        return add(shapePoints(shape, Normals::True, true));
    }
    // The enabled test on a state whose active objects are `objects`.
    static bool enabledOn(IComponentCommand& command, const std::vector<INaxDocObject*>& objects,
                          const std::string& type = "Point") {
        StandInCommandState state;
        state.setActive(type, static_cast<int>(objects.size()));
        state.setActiveObjects(objects);
        return command.isEnabled(&state);
    }
    bool runOffset(GenOffsetPointsCmd& command, double offset, bool flip, bool deleteOutliers) {
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("offset", offset);
        args->put("flip", flip);
        args->put("delete_outliers", deleteOutliers);
        return command.runScript(args.get(), 0, 0);
    }
    // Keeps a point set alive for the test (one not given to the container).
    StandInPoints& keep(IPtr<StandInPoints> points) {
        kept_.push_back(points);
        return *points;
    }

private:
    std::vector<IPtr<StandInPoints>> kept_;
};

// ---- Offset Points ------------------------------------------------------------------

TEST_F(ShapingCommands, OffsetPointsRunsOnlyWhereEveryPointPartHasOrientedNormals) {
    const NormalShape shape = planeShape(50, 1.0, 0.0);
    StandInPoints& oriented = keep(shapePoints(shape, Normals::True, true));
    StandInPoints& unoriented = keep(shapePoints(shape, Normals::True, false));
    StandInPoints& none = keep(shapePoints(shape, Normals::None));
    IPtr<StandInDocObject> a(new StandInDocObject("a", &oriented));
    IPtr<StandInDocObject> b(new StandInDocObject("b", &unoriented));
    IPtr<StandInDocObject> c(new StandInDocObject("c", &none));
    IPtr<StandInDocObject> noPart(new StandInDocObject("d", static_cast<StandInPoints*>(nullptr)));
    struct Case {
        std::vector<INaxDocObject*> objects;
        bool enabled;
        const char* why;
    };
    const Case cases[] = {
        {{a.get()}, true, "oriented normals"},
        {{a.get(), b.get()}, false, "one object's normals are not oriented"},
        {{c.get(), a.get()}, false, "one object has no normals"},
        {{a.get(), noPart.get()}, true, "an object without a point part is passed over"},
        {{noPart.get()}, false, "no point part at all"},
    };
    GenOffsetPointsCmd command;
    for (const Case& k : cases)
        EXPECT_EQ(enabledOn(command, k.objects), k.enabled) << k.why;
    EXPECT_FALSE(enabledOn(command, {a.get()}, "Grid")) << "not points";
}

// The script's offset with Flip moves the other way; an object without a
// point part among the active ones is passed over (no tool, no crash).
TEST_F(ShapingCommands, OffsetPointsScriptFlipMovesAgainstTheNormals) {
    container().measureValue = 10.0;
    StandInPoints& points = addPlane(400);
    IPtr<StandInDocObject> noPart(
        new StandInDocObject("empty", static_cast<StandInPoints*>(nullptr)));
    container().objects.push_back(noPart.get());
    std::vector<NaxVector> was;
    for (int i = 1; i <= points.pointCount(); ++i)
        was.push_back(pointPosition(points, i));
    GenOffsetPointsCmd command;
    ASSERT_TRUE(runOffset(command, 2.0, true, false));
    for (int i = 1; i <= points.pointCount(); ++i) {
        const NaxVector p = pointPosition(points, i);
        const NaxVector w = was[static_cast<size_t>(i - 1)];
        ASSERT_EQ(p.x, w.x) << i;
        ASSERT_EQ(p.y, w.y) << i;
        ASSERT_NEAR(p.z, w.z - 2.0, 1e-6) << i;
    }
    EXPECT_EQ(points.history().size(), 1);
    container().objects.pop_back();
}

TEST_F(ShapingCommands, OffsetPointsRefusesAnOffsetThatIsNoNumber) {
    StandInPoints& points = addPlane(100);
    const PointFingerprint before = fingerprintOf(points);
    for (const double offset :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        GenOffsetPointsCmd command;
        EXPECT_FALSE(runOffset(command, offset, false, false));
        EXPECT_EQ(logLines("beginScriptRun", container().calls()).size(), 0u)
            << "refused before the run starts";
        EXPECT_EQ(command.arrow(1), nullptr) << "nothing attached";
    }
    EXPECT_EQ(fingerprintOf(points), before);
    EXPECT_EQ(points.history().size(), 0);
}

// Flip turns the arrows and the offset; twice clears the flag and turns the
// arrows back. Cancel after apply puts the object back exactly.
TEST_F(ShapingCommands, OffsetPointsFlipTwiceAndCancelAfterApply) {
    container().measureValue = 10.0;
    StandInPoints& points = addPlane(400);
    const PointFingerprint before = fingerprintOf(points);
    GenOffsetPointsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    auto* arrow = dynamic_cast<StandInArrow*>(command.arrow(1));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->shownDirection().z, 1.0) << "shows the way a positive offset moves";
    dialog().pushButton(GenOffsetPointsCmd::kFlip);
    EXPECT_TRUE(command.flipped());
    EXPECT_EQ(arrow->shownDirection().z, -1.0);
    dialog().pushButton(GenOffsetPointsCmd::kFlip);
    EXPECT_FALSE(command.flipped());
    EXPECT_EQ(arrow->reversals(), 2);
    EXPECT_EQ(arrow->shownDirection().z, 1.0);

    dialog().enterDouble(GenOffsetPointsCmd::kOffset, 0.5);
    command.apply();
    EXPECT_NEAR(pointPosition(points, 7).z, 0.5, 1e-6);
    EXPECT_NE(fingerprintOf(points), before);
    ASSERT_TRUE(command.cancel());
    command.finish();
    EXPECT_EQ(fingerprintOf(points), before)
        << fingerprintDifference(fingerprintOf(points), before);
    EXPECT_EQ(points.history().size(), 0);
}

// Ticked, Delete Outliers deletes the points without a direction; unticked
// it keeps them, and the label counts them either way.
TEST_F(ShapingCommands, DeleteOutliersDecidesTheFateOfThePointsWithoutADirection) {
    container().measureValue = 10.0;
    for (const bool deleteOutliers : {true, false}) {
        SCOPED_TRACE(deleteOutliers ? "ticked" : "unticked");
        container().objects.clear();
        container().current = nullptr;
        StandInPoints& points = addPlane(400, 25);
        const int plane = points.pointCount() - 25;
        GenOffsetPointsCmd command;
        ASSERT_TRUE(runOffset(command, 0.25, false, deleteOutliers));
        EXPECT_EQ(points.liveCount(), deleteOutliers ? plane : plane + 25);
        for (int i = plane + 1; i <= plane + 25; ++i)
            ASSERT_EQ(points.deletedBits()->isSet(i), deleteOutliers) << i;
        EXPECT_EQ(dialog().control(GenOffsetPointsCmd::kDeleteOutliers).label,
                  "Delete Outliers (25)");
        EXPECT_NEAR(pointPosition(points, 1).z, 0.25, 1e-6);
        EXPECT_EQ(pointPosition(points, plane + 1).z, 40.0) << "an outlier does not move";
    }
}

// ---- Fit to Plane and Fit To Cylinder ----------------------------------------------------

TEST_F(ShapingCommands, FitCommandsRunOnOneSelectedPointObjectWhileNoMacroIsRecorded) {
    GenFitToPlaneCmd plane;
    GenFitToCylinderCmd cylinder;
    struct Case {
        const char* type;
        std::vector<const char*> flags;
        bool enabled;
        const char* why;
    };
    const Case cases[] = {
        {"Point", {"singleObjectActive", "anyObjectsSelected"}, true, "one object, a selection"},
        {"Point",
         {"singleObjectActive", "anyObjectsSelected", "recordingMacro"},
         false,
         "a macro is recorded"},
        {"Point", {"singleObjectActive"}, false, "no selection"},
        {"Point", {"anyObjectsSelected"}, false, "two objects"},
        {"Grid", {"singleObjectActive", "anyObjectsSelected"}, false, "not points"},
        {"Point", {"singleObjectActive", "anyObjectsSelected", "inCommand"}, false, "in a command"},
    };
    for (const Case& c : cases) {
        StandInCommandState state;
        state.setActive(c.type, 1);
        for (const char* flag : c.flags)
            state.setFlag(flag, true);
        EXPECT_EQ(plane.isEnabled(&state), c.enabled) << c.why;
        EXPECT_EQ(cylinder.isEnabled(&state), c.enabled) << c.why;
    }
}

TEST_F(ShapingCommands, FitToPlaneFlattensTheSelectionInOneUndoStep) {
    NormalShape shape = planeShape(900, 1.0, 0.01);
    for (int i = 0; i < shape.size(); ++i)
        shape.xyz[3 * i + 2] += 0.3 * shape.xyz[3 * i] - 0.2 * shape.xyz[3 * i + 1];
    StandInPoints& points = add(shapePoints(shape, Normals::True, true));
    points.selectedBits()->setRange(1, 600);
    const PointFingerprint before = fingerprintOf(points);
    const NaxVector unselected = pointPosition(points, 700);
    GenFitToPlaneCmd command;
    attach(command);
    ASSERT_TRUE(container().executeCommand());
    EXPECT_EQ(container().calls().back(), "endEdit 1");
    EXPECT_TRUE(services().simpleDlg().messages().empty());
    // The flattened points lie on one plane: every 4 of them span no volume.
    const NaxVector o = pointPosition(points, 1);
    NaxVector n;
    crossProduct(pointPosition(points, 300) - o, pointPosition(points, 599) - o, n);
    n = n.normalized();
    for (int i = 1; i <= 600; ++i)
        ASSERT_NEAR(dotProduct(pointPosition(points, i) - o, n), 0.0, 1e-6) << i;
    EXPECT_EQ(pointPosition(points, 700), unselected) << "an unselected point stays";
    ASSERT_EQ(points.history().size(), 1);
    ASSERT_TRUE(points.undo());
    EXPECT_EQ(fingerprintOf(points), before);
}

// Two points are no plane and a flat patch is no cylinder: the message once,
// the edit ended with false, the points and the history as they were.
TEST_F(ShapingCommands, AFailedFitShowsItsMessageAndChangesNothing) {
    struct Case {
        bool cylinder;
        int selected;
        const char* message;
    };
    const Case cases[] = {
        {false, 2, "Can't fit points to plane."},
        {true, 2, "Can't fit points to cylinder."},
        {true, 400, "Can't fit points to cylinder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + std::to_string(c.selected));
        container().objects.clear();
        container().current = nullptr;
        StandInPoints& points = add(shapePoints(planeShape(400, 1.0, 0.002), Normals::True, true));
        points.selectedBits()->setRange(1, c.selected);
        const PointFingerprint before = fingerprintOf(points);
        GenFitToPlaneCmd plane;
        GenFitToCylinderCmd cylinder;
        IComponentCommand& command = c.cylinder ? static_cast<IComponentCommand&>(cylinder) : plane;
        attach(command);
        services().simpleDlg().clear();
        EXPECT_FALSE(container().executeCommand());
        ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
        EXPECT_EQ(services().simpleDlg().messages()[0].text, c.message);
        EXPECT_EQ(container().calls().back(), "endEdit 0");
        EXPECT_EQ(fingerprintOf(points), before);
        EXPECT_EQ(points.history().size(), 0) << "no empty step";
    }
}

}  // namespace
