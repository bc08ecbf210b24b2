// Point Normal Info, Recompute Normals, Orient Normals and Display Normals
// on real point objects, with the module's own normal tools made by
// interface name: what each leaves, the undo step the changing ones
// record, and what the normal iterator draws as the object changes under
// it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_display_normals_cmd.h"
#include "commands/gen_orient_normals_cmd.h"
#include "commands/gen_point_normal_info_cmd.h"
#include "commands/gen_recompute_normals_cmd.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_display_nodes.h"
#include "normal_points.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

using NormalCommands = NormalCommandTest;

TEST_F(NormalCommands, PointNormalInfoTellsWhetherNormalsAreThereAndOriented) {
    struct Case {
        Normals normals;
        bool oriented;
        const char* text;
    };
    // The first case sets the oriented flag on an object without normals, and the command must
    // still answer no to both questions.
    const Case cases[] = {
        {Normals::None, true, "Normals: no\nOriented: no"},  // the flag alone is no normals
        {Normals::True, false, "Normals: yes\nOriented: no"},
        {Normals::True, true, "Normals: yes\nOriented: yes"},
    };
    const NormalShape shape = sphereShape(50, 1.0, 0, 0, 0, 0.0);
    for (const Case& c : cases) {
        // The previous case's object leaves the container, so the one message counted below
        // describes this case's object.
        container().objects.clear();
        container().current = nullptr;
        StandInPoints& points = add(shapePoints(shape, c.normals));
        points.setNormalsUsable(c.oriented);
        GenPointNormalInfoCmd command;
        EXPECT_EQ(command.stateWord(), 0) << "no dialog";
        attach(command);
        services().simpleDlg().clear();
        ASSERT_TRUE(command.execute());
        ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
        EXPECT_EQ(services().simpleDlg().messages()[0].text, c.text);
        EXPECT_EQ(services().simpleDlg().messages()[0].kind, 2);
        // The edit is ended with 1 even though the command only reports.
        EXPECT_EQ(container().calls().back(), "endEdit 1");
    }
}

TEST_F(NormalCommands, RecomputeNormalsOffersItsDefaultsAndIsOneUndoStep) {
    const NormalShape shape = sphereShape(2000, 1.0, 0, 0, 0, 0.0);
    StandInPoints& points = add(shapePoints(shape, Normals::Flipped));
    // A second object from the same shape keeps the normals as they were before the spoiling
    // below. It is never added to the container, so the command cannot touch it.
    const IPtr<StandInPoints> given = shapePoints(shape, Normals::Flipped);
    // Spoil the normals: every third turned well away from the truth.
    for (int i = 1; i <= shape.size(); i += 3) {
        // Points 1, 4, 7 and so on get 0.5 added to x. That turns a unit normal by 30 degrees at
        // most; (0, 0, 1) becomes (0.5, 0, 1), about 27 degrees off. No normal changes sides, so
        // the side found in the unspoiled copy is still the right one to compare with.
        double n[3];
        points.normals()->getDoubles(i, n);
        n[0] += 0.5;
        points.normals()->setDoubles(i, n);
    }
    StandInPoints& without = add(shapePoints(shape, Normals::None));
    // Taken after the spoiling, so undo has to bring back the spoiled normals and not the ones the
    // shape came with.
    const PointFingerprint before = fingerprintOf(points);
    const PointFingerprint withoutBefore = fingerprintOf(without);

    GenRecomputeNormalsCmd command;
    attach(command);
    const StandInDialog::Control& level = dialog().control(GenRecomputeNormalsCmd::kNeighborhood);
    EXPECT_TRUE(level.wholeNumbers);
    EXPECT_EQ(level.min, 0.0);
    EXPECT_EQ(level.max, 3.0);
    EXPECT_EQ(level.integer, 3);
    const StandInDialog::Control& angle = dialog().control(GenRecomputeNormalsCmd::kAngle);
    EXPECT_EQ(angle.min, 0.0);
    EXPECT_EQ(angle.max, 90.0);
    EXPECT_EQ(angle.number, 90.0);
    EXPECT_FALSE(dialog().control(StandInDialog::kApplyButton).shown);

    ASSERT_TRUE(command.start());
    EXPECT_EQ(fingerprintOf(points), before) << "nothing changes before OK";
    // A value other than the default 3 is entered, so the run goes through a changed field.
    dialog().enterInt(GenRecomputeNormalsCmd::kNeighborhood, 1);
    ASSERT_TRUE(command.ok());
    command.finish();
    // Each normal recomputed and kept on the side of the normal it replaced.
    int close = 0;
    double worst = 0.0;
    for (int i = 1; i <= shape.size(); ++i) {
        double n[3], was[3];
        points.normals()->getDoubles(i, n);
        // The shape counts its normals from 0 and the object its points from 1.
        const double* t = shape.normal(i - 1);
        // The angle to the true normal is taken without regard to sign, since the flipped normals
        // rightly stay flipped. The side is checked on its own by the dot product below.
        if (unorientedAngle(n, t) < 1.0) ++close;
        worst = std::max(worst, unorientedAngle(n, t));
        given->normals()->getDoubles(i, was);
        EXPECT_GT(n[0] * was[0] + n[1] * was[1] + n[2] * was[2], 0.0) << i;
    }
    // 99 in 100 of the 2000 points, that is 1980, must come within 1 of the truth; the few others
    // are held by the limit of 3 below.
    EXPECT_GE(close, shape.size() * 99 / 100);
    EXPECT_LT(worst, 3.0);
    EXPECT_EQ(fingerprintOf(without), withoutBefore) << "no normals: left as it is";
    EXPECT_EQ(without.history().size(), 0);

    ASSERT_EQ(points.history().size(), 1);
    ASSERT_TRUE(points.undo());
    EXPECT_EQ(fingerprintOf(points), before)
        << fingerprintDifference(fingerprintOf(points), before);
}

TEST_F(NormalCommands, OrientNormalsOrientsEveryObjectAndShowsItShaded) {
    const NormalShape small = sphereShape(3000, 1.0, 0, 0, 0, 0.002, 4);
    const NormalShape large = sphereShape(4000, 2.0, 10, 0, 0, 0.002, 5);
    StandInPoints& first = add(shapePoints(small, Normals::Flipped));
    StandInPoints& second = add(shapePoints(large, Normals::Flipped));
    const PointFingerprint firstBefore = fingerprintOf(first);
    GenOrientNormalsCmd command;
    EXPECT_EQ(command.stateWord(), 0) << "no dialog";
    attach(command);
    ASSERT_TRUE(command.execute());
    // Each object is checked against its own shape, by pointer so that the objects themselves are
    // examined and not copies. Both must have one undo step of their own.
    for (auto [points, shape] : {std::pair{&first, &small}, std::pair{&second, &large}}) {
        EXPECT_TRUE(points->normalsUsable());
        EXPECT_GE(outwardShare(*points, *shape), 0.995);
        EXPECT_EQ(points->history().size(), 1);
    }
    // Both display styles are set on the first object before the second is reached. The order of
    // objects is that in which they were added.
    EXPECT_EQ(
        logLines("object "),
        (std::vector<std::string>{"object 1 setDisplayStyle PrimViewShadedPoints 1 1",
                                  "object 1 setDisplayStyle PrimColorBackfacingTriangles 1 1",
                                  "object 2 setDisplayStyle PrimViewShadedPoints 1 1",
                                  "object 2 setDisplayStyle PrimColorBackfacingTriangles 1 1"}));
    // A single busy message spans the work on both objects, not one for each.
    EXPECT_EQ(logLines("busy "),
              (std::vector<std::string>{"busy begin Orienting normals...", "busy end"}));
    ASSERT_TRUE(first.undo());
    EXPECT_EQ(fingerprintOf(first), firstBefore);
}

// Five points on the x axis with normals (0, 0, 1).
IPtr<StandInPoints> fivePoints() {
    // Point i lies at x = i, so the x of a drawn segment tells which point it belongs to. The
    // normals along z leave the whole length of a segment in z.
    NormalShape shape;
    for (int i = 1; i <= 5; ++i) {
        shape.xyz.insert(shape.xyz.end(), {static_cast<double>(i), 0.0, 0.0});
        shape.normals.insert(shape.normals.end(), {0.0, 0.0, 1.0});
    }
    return shapePoints(shape, Normals::True, true);
}

// The segments one traversal of the iterator draws, as "x:z0..z1".
std::vector<std::string> drawn(INaxItr* iterator) {
    // The iterator is walked through a scene node, as the scene would do it. One group is expected
    // even when nothing is to be drawn; that group then has no vertices and the result is empty.
    IPtr<StandInStaticIteratorNode> node(new StandInStaticIteratorNode(iterator));
    std::vector<std::string> segments;
    const auto primitives = node->walk();
    EXPECT_EQ(primitives.size(), 1u) << "one group per traversal";
    for (const auto& primitive : primitives) {
        EXPECT_EQ(primitive.type, 3);
        // Vertices come in pairs, one pair for a segment. Testing k + 1 against the size also
        // covers an empty group without wrapping below zero.
        for (size_t k = 0; k + 1 < primitive.vertices.size(); k += 2) {
            const NaxVector& a = primitive.vertices[k];
            const NaxVector& b = primitive.vertices[k + 1];
            EXPECT_EQ(a.x, b.x);
            // Each z is cut to five characters of its six-decimal text: 0.5 gives "0.500", but
            // -0.25 gives "-0.25" because the minus sign takes a place. The expected strings below
            // depend on this.
            segments.push_back(std::to_string(static_cast<int>(a.x)) + ":" +
                               std::to_string(a.z).substr(0, 5) + ".." +
                               std::to_string(b.z).substr(0, 5));
        }
    }
    return segments;
}

TEST_F(NormalCommands, DisplayNormalsDrawsTheVisiblePointsOrientedOrCentred) {
    StandInPoints& points = add(fivePoints());
    // Point 2 is hidden by deletion and point 3 by exclusion, so points 1, 4 and 5 remain to be
    // drawn.
    points.deletedBits()->set(2);
    points.excludedBits()->set(3);
    GenDisplayNormalsCmd command;
    attach(command);
    // Set before start, which takes the scale's range from it: a tenth of 20 is the maximum of 2,
    // a hundredth is the first value of 0.2.
    container().measureValue = 20.0;
    ASSERT_TRUE(command.start());
    const StandInDialog::Control& scale = dialog().control(GenDisplayNormalsCmd::kScale);
    EXPECT_DOUBLE_EQ(scale.max, 2.0);
    EXPECT_DOUBLE_EQ(scale.number, 0.2);
    EXPECT_TRUE(dialog().getBool(GenDisplayNormalsCmd::kOriented)) << "the object's normals are";
    EXPECT_EQ(logLines("node object"),
              (std::vector<std::string>{"node object addChild", "node object addChild"}));

    // Oriented, a segment runs from the point along its normal for the full scale, 0 to 0.5. With
    // the box off it has the same length but is centred on the point, -0.25 to 0.25.
    dialog().enterDouble(GenDisplayNormalsCmd::kScale, 0.5);
    EXPECT_EQ(drawn(command.iterator()),
              (std::vector<std::string>{"1:0.000..0.500", "4:0.000..0.500", "5:0.000..0.500"}));
    dialog().toggle(GenDisplayNormalsCmd::kOriented, false);
    const std::vector<std::string> centred = {"1:-0.25..0.250", "4:-0.25..0.250", "5:-0.25..0.250"};
    EXPECT_EQ(drawn(command.iterator()), centred);
    EXPECT_EQ(drawn(command.iterator()), centred) << "a second traversal draws the same";
    // One redraw for the scale and one for the box; walking the iterator asks for none.
    EXPECT_EQ(logLines("renderer"),
              (std::vector<std::string>{"renderer redraw 0", "renderer redraw 0"}));
    command.finish();

    // With a selection only the selected visible points get a segment.
    points.selectedBits()->set(3);
    // Point 3 is selected but still excluded, so of the two selected points only point 5 enters
    // the mask.
    points.selectedBits()->set(5);
    GenDisplayNormalsCmd selected;
    attach(selected);
    ASSERT_TRUE(selected.start());
    EXPECT_EQ(selected.iterator()->mask().getNumSet(), 1);
    selected.finish();
}

TEST_F(NormalCommands, TheNormalIteratorNeverReadsPastTheObjectsArrays) {
    StandInPoints& points = add(fivePoints());
    GenDisplayNormalsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    // This reference keeps the iterator alive after the command has finished, so the later
    // traversals do not depend on the command.
    IPtr<GenDisplayNormalsCmd::Itr> iterator(command.iterator());
    command.finish();  // the scene keeps drawing after the command
    ASSERT_EQ(drawn(iterator.get()).size(), 5u);

    // Compacting leaves three points: the mask made at start still names
    // five, but only what the arrays hold now is drawn.
    points.deletedBits()->set(1);
    points.deletedBits()->set(2);
    points.compact(0);
    EXPECT_EQ(drawn(iterator.get()).size(), 3u);
    // Without normals (as after Unshade) nothing is drawn.
    points.dropNormals();
    // The helper still expects its one group here, so the iterator must give an empty group rather
    // than none.
    EXPECT_TRUE(drawn(iterator.get()).empty());
}

TEST_F(NormalCommands, DisplayNormalsNeedsOneObjectWithNormals) {
    IPtr<StandInCommandState> state(new StandInCommandState);
    StandInPoints& points = add(fivePoints());
    IPtr<StandInDocObject> object(new StandInDocObject("points", &points));
    state->setFlag("singleObjectActive", true);
    state->setActive("Point", 1);
    state->active = object.get();
    GenDisplayNormalsCmd command;
    EXPECT_TRUE(command.isEnabled(state.get()));
    // The state is left as it was and only the normals go, so the refusal can come from nothing
    // else.
    points.dropNormals();
    EXPECT_FALSE(command.isEnabled(state.get()));
}

}  // namespace
