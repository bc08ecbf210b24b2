// Add Noise on real point objects: the value the slider and the edit give,
// offsets shorter than the value, noise 0, different offsets for two
// commands, and everything given back (normals included) by a cancel after
// several applies or by the host's undo after OK.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "command_harness.h"
#include "commands/gen_add_noise_cmd.h"
#include "host/document/stand_in_command_state.h"
#include "host/points/stand_in_points.h"
#include "normal_points.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

using AddNoiseCmd = GenAddNoiseCmd;

// Indices in the point array start at 1, so entry i of the result is point i + 1. It returns a
// copy, which later applies leave alone, so whole states can be compared with ==.
std::vector<NaxVector> positionsOf(StandInPoints& points) {
    std::vector<NaxVector> out;
    for (int i = 1; i <= points.pointCount(); ++i) {
        NaxVector p;
        points.positions()->get(i, p);
        out.push_back(p);
    }
    return out;
}

class AddNoiseTest : public NormalCommandTest {
protected:
    // A sphere of radius 2 (side 4) with oriented normals, every point but
    // the first ten selected; and a second object 10 away.
    void SetUp() override {
        NormalCommandTest::SetUp();
        first_ = &add(shapePoints(sphereShape(500, 2.0, 0, 0, 0, 0.0), Normals::True, true));
        second_ = &add(shapePoints(sphereShape(300, 1.0, 10, 0, 0, 0.0), Normals::True, true));
        // Of the 500 points in the first sphere, 1 to 10 lose their selection, which leaves the
        // 490 that the offset test expects to move.
        for (StandInPoints* points : {first_, second_}) {
            points->selectAll();
            for (int i = 1; i <= 10; ++i)
                points->selectedBits()->clear(i);
        }
    }
    StandInPoints* first_ = nullptr;
    StandInPoints* second_ = nullptr;
};

TEST_F(AddNoiseTest, TheSliderAndTheEditFollowTheSizeOfThePlacedObjects) {
    AddNoiseCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    // The spheres reach from x = -2 to x = 10 + 1 = 11, a span of 13, while y and z span just 4. A
    // box diagonal would be about 14.2, so the scale is an extent along one axis.
    const double s = command.scale();
    EXPECT_NEAR(s, 13.0, 0.01) << "x from -2 to 11";
    EXPECT_NEAR(dialog().control(AddNoiseCmd::kValue).max, 0.1 * s, 1e-12);
    // The value follows 0.02 * s * slider / 9 at both ends tested: slider 1 gives about 0.029 and
    // slider 9 gives 0.26, well below the maximum of 1.3.
    EXPECT_NEAR(dialog().control(AddNoiseCmd::kValue).number, 0.02 * s / 9, 1e-12);
    EXPECT_EQ(dialog().control(AddNoiseCmd::kSlider).integer, 1);
    dialog().enterInt(AddNoiseCmd::kSlider, 9);
    EXPECT_NEAR(dialog().control(AddNoiseCmd::kValue).number, 0.02 * s, 1e-12);
    // Placed elsewhere, the objects span more.
    auto* object = dynamic_cast<StandInDocObject*>(container().objects[1]);
    // The second sphere now ends at x = 111, so the span is 111 + 2 = 113. The scale must follow
    // placements changed after start, so a value kept from start would fail here.
    object->setPlacement(Matrix4::translation(NaxVector(100, 0, 0)));
    EXPECT_NEAR(command.scale(), 113.0, 0.01);
    ASSERT_TRUE(command.cancel());
    command.finish();

    IPtr<StandInCommandState> state(new StandInCommandState);
    EXPECT_FALSE(command.isEnabled(state.get())) << "no active object";
    state->setActive("Point", 2);
    EXPECT_TRUE(command.isEnabled(state.get()));
    // The state was accepted just before, so this flag alone accounts for the refusal.
    state->setFlag("sectionCurrent", true);
    EXPECT_FALSE(command.isEnabled(state.get()));
}

TEST_F(AddNoiseTest, EveryOffsetIsShorterThanTheValueAndOnlySelectedPointsMove) {
    const std::vector<NaxVector> before = positionsOf(*first_);
    AddNoiseCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().enterDouble(AddNoiseCmd::kValue, 0.05);
    command.apply();
    const std::vector<NaxVector> after = positionsOf(*first_);
    double longest = 0.0;
    int moved = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const double d = std::sqrt((after[i].x - before[i].x) * (after[i].x - before[i].x) +
                                   (after[i].y - before[i].y) * (after[i].y - before[i].y) +
                                   (after[i].z - before[i].z) * (after[i].z - before[i].z));
        longest = std::max(longest, d);
        // Counts exact changes, so a selected point whose offset came out as zero would make the
        // total fall short of 490.
        if (d > 0.0) ++moved;
        // i counts from 0 here, so i < 10 covers points 1 to 10, the ones SetUp deselected.
        if (i < 10) {
            EXPECT_EQ(d, 0.0) << "not selected";
        }
    }
    // The upper bound is strict. The lower one stops a command that scales its offsets far too
    // small from passing.
    EXPECT_LT(longest, 0.05);
    EXPECT_GT(longest, 0.04);
    EXPECT_EQ(moved, 490);
    EXPECT_FALSE(first_->hasNormals()) << "moved points lose their normals";
    EXPECT_EQ(logLines("renderer"), (std::vector<std::string>{"renderer redraw 1"}));
    ASSERT_TRUE(command.cancel());
    command.finish();

    // A second command draws other offsets.
    AddNoiseCmd other;
    attach(other);
    ASSERT_TRUE(other.start());
    dialog().enterDouble(AddNoiseCmd::kValue, 0.05);
    other.apply();
    // This relies on the cancel above having put the points back: both commands start from the
    // same positions with the same value, so a difference can come only from the offsets. A fixed
    // random seed would fail here.
    EXPECT_NE(positionsOf(*first_), after);
    ASSERT_TRUE(other.cancel());
    other.finish();
}

TEST_F(AddNoiseTest, NoiseZeroMovesNothingButDropsTheNormals) {
    const std::vector<NaxVector> before = positionsOf(*first_);
    AddNoiseCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().enterDouble(AddNoiseCmd::kValue, 0.0);
    ASSERT_TRUE(command.ok());  // OK applies once
    command.finish();
    // Exact equality is meant: a zero offset must not even cause rounding. The normals still go,
    // on both objects, so dropping them doesn't depend on whether a point moved.
    EXPECT_EQ(positionsOf(*first_), before);
    EXPECT_FALSE(first_->hasNormals());
    EXPECT_FALSE(second_->hasNormals());
}

TEST_F(AddNoiseTest, CancelAndTheHostsUndoGiveEverythingBack) {
    // Taken once, before both rounds, so anything the cancel round leaves behind also shows up in
    // the OK round.
    const PointFingerprint firstBefore = fingerprintOf(*first_);
    const PointFingerprint secondBefore = fingerprintOf(*second_);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "OK, then undo" : "cancel");
        AddNoiseCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        for (int k = 0; k < 3; ++k)
            command.apply();
        if (keep) {
            ASSERT_TRUE(command.ok());
            command.finish();
            EXPECT_NE(fingerprintOf(*first_), firstBefore);
            // Three applies must end up as one step in the object's history, so a single undo is
            // enough. Each object has its own history and is undone separately.
            ASSERT_EQ(first_->history().size(), 1);
            ASSERT_TRUE(first_->undo());
            ASSERT_TRUE(second_->undo());
        } else {
            ASSERT_TRUE(command.cancel());
            command.finish();
            EXPECT_EQ(first_->history().size(), 0) << "cancel leaves no step";
        }
        EXPECT_EQ(fingerprintOf(*first_), firstBefore)
            << fingerprintDifference(fingerprintOf(*first_), firstBefore);
        EXPECT_EQ(fingerprintOf(*second_), secondBefore);
    }
}

}  // namespace
