// Perturb on placed document objects: angle 0 is refused (it would turn
// nothing) and keeps every placement, the
// same objects and angle give the same rotations, each object takes its own
// four draws and turns about its box centre by at most the angle, and with
// no objects only a redraw happens.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "command_harness.h"
#include "commands/command_frame.h"
#include "commands/gen_perturb_cmd.h"
#include "host/document/stand_in_command_state.h"
#include "host/points/stand_in_points.h"
#include "normal_points.h"

using namespace command_test;

namespace {

using PerturbCmd = GenPerturbCmd;

class PerturbTest : public NormalCommandTest {
protected:
    StandInDocObject* object(int i) {
        return dynamic_cast<StandInDocObject*>(container().objects[static_cast<size_t>(i)]);
    }
    // The placements after one OK with the angle, from the given ones; OK
    // answers `accepted`.
    std::vector<Matrix4> run(double angle, const std::vector<Matrix4>& from, bool accepted = true) {
        for (size_t i = 0; i < from.size(); ++i)
            object(static_cast<int>(i))->setPlacement(from[i]);
        PerturbCmd command;
        attach(command);
        if (!command.start()) return {};
        dialog().enterDouble(PerturbCmd::kAngle, angle);
        EXPECT_EQ(command.ok(), accepted);
        command.finish();
        std::vector<Matrix4> out;
        for (size_t i = 0; i < from.size(); ++i)
            out.push_back(object(static_cast<int>(i))->placement());
        return out;
    }
};

TEST_F(PerturbTest, RotationsAreSmallRepeatableAndAboutTheBoxCentre) {
    add(shapePoints(sphereShape(200, 1.0, 5, 0, 0, 0.0), Normals::None));
    add(shapePoints(planeShape(200, 2.0, 0.0), Normals::None));
    const Matrix4 moved = Matrix4::translation(NaxVector(1, 2, 3));
    const std::vector<Matrix4> start = {Matrix4(), moved};

    EXPECT_EQ(run(0.0, start), start) << "angle 0 turns nothing and keeps every placement";
    const std::vector<Matrix4> once = run(5.0, start);
    EXPECT_EQ(run(5.0, start), once) << "the same rotations again";
    EXPECT_NE(once[0], start[0]);

    const double limit = 5.0 * std::numbers::pi / 180.0;
    for (int i = 0; i < 2; ++i) {
        // The turn in the object's own coordinates: start^-1 once.
        const Matrix4 turn = start[static_cast<size_t>(i)].inverse() * once[static_cast<size_t>(i)];
        const double trace = turn[0][0] + turn[1][1] + turn[2][2];
        EXPECT_LE(std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0)), limit + 1e-12) << i;
        EXPECT_TRUE(turn.isRotation());
        NaxVector low, high;
        ASSERT_TRUE(object(i)->bounds(low, high, 1));
        const NaxVector centre((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
        const NaxVector fixed = turn.transformPoint(centre);
        EXPECT_NEAR(fixed.x, centre.x, 1e-9) << "the centre stays";
        EXPECT_NEAR(fixed.y, centre.y, 1e-9);
        EXPECT_NEAR(fixed.z, centre.z, 1e-9);
    }

    // Object 1 takes the first four draws whatever follows it.
    container().objects.resize(1);
    EXPECT_EQ(run(5.0, {Matrix4()})[0], once[0]);
    EXPECT_EQ(logLines("settings").back(), "settings notice 0 Document/ModelInfo");
    EXPECT_EQ(container().calls().back(), "endEdit 0");
}

TEST_F(PerturbTest, WithoutObjectsOnlyARedraw) {
    PerturbCmd command;
    IPtr<StandInCommandState> state(new StandInCommandState);
    EXPECT_TRUE(command.isEnabled(state.get())) << "no objects needed";
    state->setFlag("inCommand", true);
    EXPECT_FALSE(command.isEnabled(state.get()));
    attach(command);
    EXPECT_FALSE(dialog().control(kApplyButtonId).shown);
    ASSERT_TRUE(command.start());
    ASSERT_TRUE(command.ok());
    EXPECT_EQ(logLines("renderer"), (std::vector<std::string>{"renderer redraw 0"}));
    EXPECT_TRUE(logLines("gfx").empty());
    command.finish();
}

}  // namespace
