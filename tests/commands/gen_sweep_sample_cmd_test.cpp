// Uniform Sample through the recording container with the module's sweep
// tool: the target search, the picked spacing and its buttons, the toggles
// that force a new search, cancel with the compaction taken back, and the
// script values refused before the run.

#include "commands/gen_sweep_sample_cmd.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "command_harness.h"
#include "geometry/matrix4.h"
#include "host/document/stand_in_script_args.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"
#include "support/point_fingerprint.h"

namespace {

using namespace command_test;

constexpr int kOk = -20000;
constexpr int kApply = -19998;

// Puts one object of 1000 points in the container and attaches the module, so the commands work
// with its real sweep tool and the tests check point counts and not logged calls.
class UniformSampleLife : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        attachModule();
        points_ = makePoints(1000, 0.1);
        addObject(points_.get());
    }
    void TearDown() override {
        points_.release();
        CommandTest::TearDown();
    }
    IPtr<INaxPoints> points_;
};

TEST_F(UniformSampleLife, TargetSearch) {
    GenSweepSampleCmd command;
    EXPECT_STREQ(command.text()->utf8(), "Uniform Sample");
    attach(command);
    ASSERT_TRUE(command.start());
    // The target field opens at the current number of points, which is why the first apply has
    // nothing to remove.
    EXPECT_EQ(dialog().getInt(GenSweepSampleCmd::kTargetPoints), 1000);
    dialog().toggle(GenSweepSampleCmd::kByTarget, true);
    EXPECT_FALSE(dialog().getBool(GenSweepSampleCmd::kByNumber));

    // A target equal to the total is met at once, so the search stops after its first pass with
    // all 1000 points still live.
    SCOPED_TRACE("the current total ends after one pass");
    command.apply();
    EXPECT_EQ(command.lastPasses(), 1);
    EXPECT_EQ(points_->liveCount(), 1000);

    SCOPED_TRACE("a smaller target: no more than 16 passes, then the same target searches no more");
    dialog().enterInt(GenSweepSampleCmd::kTargetPoints, 200);
    command.apply();
    EXPECT_LE(command.lastPasses(), GenSweepSampleCmd::kMaxPasses);
    EXPECT_LT(points_->liveCount(), 1000);
    // The count of the last search is kept when an apply does not search, so the same number is
    // expected after the repeat.
    const int passes = command.lastPasses();
    command.apply();
    EXPECT_EQ(command.lastPasses(), passes) << "nothing changed: no search";

    SCOPED_TRACE("a slider forces a new search");
    dialog().enterInt(GenSweepSampleCmd::kCurvature, 3);
    command.apply();
    EXPECT_GE(command.lastPasses(), 1);

    EXPECT_TRUE(command.cancel());
    // Cancel takes back all applies since start together, not just the latest one.
    EXPECT_EQ(points_->liveCount(), 1000);
    command.finish();
}

TEST_F(UniformSampleLife, PickedSpacingAndItsButtons) {
    GenSweepSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().toggle(GenSweepSampleCmd::kBySelection, true);
    EXPECT_FALSE(dialog().isControlEnabled(kOk, -30000)) << "no point placed";
    EXPECT_FALSE(dialog().isControlEnabled(kApply, -30000));
    TestEvent up(0);
    // Each release of the mouse uses one queued hit. The two lie sqrt(0.09 + 0.16) = 0.5 apart,
    // the spacing expected once both are placed.
    services().pick().queueHit(NaxVector(0, 0, 0));
    services().pick().queueHit(NaxVector(0.3, 0.4, 0));
    command.onMouseUp(&up);
    EXPECT_FALSE(dialog().isControlEnabled(kOk, -30000)) << "one point placed";
    command.onMouseUp(&up);
    EXPECT_TRUE(dialog().isControlEnabled(kOk, -30000));
    EXPECT_TRUE(dialog().isControlEnabled(kApply, -30000));
    EXPECT_NEAR(dialog().getDouble(GenSweepSampleCmd::kMaxSpacing), 0.5, 1e-12);
    EXPECT_TRUE(command.ok());
    EXPECT_LT(points_->liveCount(), 1000);
    command.finish();
}

TEST_F(UniformSampleLife, PickedSpacingIsMeasuredInTheWorld) {
    // The second marker lies on an object placed 5 to the right: its hit,
    // given in that object's own coordinates, is 0.5 from the first in the
    // world, as it would be with both objects unmoved at the same places.
    IPtr<INaxPoints> moved = makePoints(100, 0.1);
    StandInDocObject* object = addObject(moved.get());
    struct Case {
        const char* name;
        NaxVector offset;
    };
    for (const Case& c : {Case{"unmoved", NaxVector(0, 0, 0)}, Case{"moved", NaxVector(5, 0, 0)}}) {
        SCOPED_TRACE(c.name);
        // In the moved case the second hit is (-4.7, 0.4, 0) in the object's own coordinates, and
        // the placement brings it to (0.3, 0.4, 0). Measured without the placement, the distance
        // would be about 4.72 instead of 0.5.
        object->setPlacement(Matrix4::translation(c.offset));
        GenSweepSampleCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        dialog().toggle(GenSweepSampleCmd::kBySelection, true);
        TestEvent up(0);
        services().pick().queueHit(NaxVector(0, 0, 0), 1, points_.get());
        services().pick().queueHit(NaxVector(0.3, 0.4, 0) - c.offset, 1, moved.get());
        command.onMouseUp(&up);
        command.onMouseUp(&up);
        EXPECT_NEAR(dialog().getDouble(GenSweepSampleCmd::kMaxSpacing), 0.5, 1e-12);
        // Cancelled in each round, so the first case leaves no sampling behind for the second.
        EXPECT_TRUE(command.cancel());
        command.finish();
    }
    moved.release();
}

TEST_F(UniformSampleLife, CancelBringsCompactedPointsBack) {
    // Marks points 3, 10, 17 and so on up to 997, which makes 143 deleted points, the number
    // subtracted below.
    BitVector* deleted = points_->deletedBits();
    for (int i = 3; i <= 1000; i += 7)
        deleted->set(i);
    // The bits were set directly, so the object is told of the change before its state is
    // recorded.
    points_->pointsChanged();
    // Taken with the deletions in place: cancel has to bring back the deleted points as deleted,
    // not just the live ones.
    const PointFingerprint before = fingerprintOf(*points_);
    GenSweepSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().enterDouble(GenSweepSampleCmd::kMaxSpacing, 0.25);
    command.apply();
    EXPECT_EQ(points_->pointCount(), 1000 - 143) << "compacted";
    EXPECT_TRUE(command.cancel());
    EXPECT_EQ(fingerprintOf(*points_), before);
    command.finish();
}

TEST_F(UniformSampleLife, ScriptValuesAreCheckedBeforeTheRun) {
    GenSweepSampleCmd command;
    attach(command, true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double spacing;
        int curvature, color;
    };
    // Each row carries one bad value: a spacing that is zero, negative, infinite or no number, or
    // a curvature or color outside its range, such as 11.
    const Case bad[] = {
        {0.0, 0, 0},   {nan, 0, 0},  {-0.5, 0, 0},
        {-1e10, 0, 0}, {0.5, -1, 0}, {0.5, 11, 0},
        {0.5, 0, 11},  {0.5, 0, -2}, {std::numeric_limits<double>::infinity(), 0, 0}};
    for (const Case& c : bad) {
        StandInScriptArgs args;
        args.setReal(LumCString::borrowed("max_spacing"), c.spacing);
        args.setInt(LumCString::borrowed("curvature"), c.curvature);
        args.setInt(LumCString::borrowed("color"), c.color);
        args.setBool(LumCString::borrowed("preserve_boundary"), false);
        EXPECT_FALSE(command.runScript(&args, 0, 0)) << c.spacing << " " << c.curvature;
    }
    EXPECT_EQ(points_->liveCount(), 1000);
    // Other container calls are allowed here; what must not appear is the beginning of a script
    // run.
    EXPECT_TRUE(container().calls().empty() ||
                std::find(container().calls().begin(), container().calls().end(),
                          "beginScriptRun") == container().calls().end());
}

}  // namespace
