// The two sample commands on real point objects, with the module's own
// samplers made by interface name: what a script run leaves, what cancel
// and the host's undo bring back, and refused values changing nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "command_harness.h"
#include "commands/gen_curvature_sample_cmd.h"
#include "commands/gen_random_sample_cmd.h"
#include "commands/gen_uniform_sample_cmd.h"
#include "data/points/typed_p_arrays.h"
#include "host/document/stand_in_script_args.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_points.h"
#include "module/class_binding.h"
#include "runtime/bit_vector.h"
#include "support/bit_vector_members.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

// n points spread over [0, 10)^3 by a fixed formula (no two alike), each
// with its own colour; nothing selected or deleted.
IPtr<INaxPoints> scattered(int n) {
    // The fractional part lies in [0, 1) for positive x, so ten times it stays inside [0, 10).
    auto fraction = [](double x) { return x - std::floor(x); };
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(n);
    // Indices run from 1 here and in the other loops over points. Point 1 lands near (6.18, 7.55,
    // 5.70) and point 2 near (2.36, 5.10, 1.40). Since nothing is drawn at random, two calls with
    // the same n build equal points, which the repeat test relies on.
    for (int i = 1; i <= n; ++i)
        positions->append(NaxVector(10.0 * fraction(i * 0.6180339887),
                                    10.0 * fraction(i * 0.7548776662),
                                    10.0 * fraction(i * 0.5698402910)));
    // The colour loop below goes on writing through the raw pointer, so the array has to stay
    // alive after this hand-over.
    points->setPositions(positions);
    for (int i = 1; i <= n; ++i) {
        // Each channel steps from 0 to 1 on its own cycle of 17, 5 or 3 points. Point 20 gets
        // 3/16, 0 and 1.
        const float rgb[3] = {static_cast<float>(i % 17) / 16.0f, static_cast<float>(i % 5) / 4.0f,
                              static_cast<float>(i % 3) / 2.0f};
        positions->putColorFloats(i, rgb);
    }
    return IPtr<INaxPoints>(points.get());
}

// The live box of the points, as doubles of the stored coordinates.
struct LiveBox {
    // The box starts inside out, so the first live point replaces both corners. With no live point
    // it stays that way and largestSide() gives minus infinity, so callers need at least one live
    // point.
    double min[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double max[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    double largestSide() const {
        return std::max({max[0] - min[0], max[1] - min[1], max[2] - min[2]});
    }
};

NaxVector positionOf(INaxPoints& points, int i) {
    NaxVector p;
    points.positions()->get(i, p);
    return p;
}

LiveBox liveBox(INaxPoints& points) {
    LiveBox box;
    const BitVector& deleted = *points.deletedBits();
    for (int i = 1; i <= points.pointCount(); ++i) {
        // Deleted points keep their place in the arrays and must be skipped, or they would stretch
        // the box.
        if (deleted.isSet(i)) continue;
        const NaxVector p = positionOf(points, i);
        const double c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            box.min[k] = std::min(box.min[k], c[k]);
            box.max[k] = std::max(box.max[k], c[k]);
        }
    }
    return box;
}

class SampleCommands : public CommandTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the module is attached to it.
        CommandTest::SetUp();
        attachModule();
    }
    void TearDown() override {
        // The tests' own references go first, while the base fixture is still standing.
        points_.clear();
        CommandTest::TearDown();
    }

    INaxPoints& addPoints(IPtr<INaxPoints> points) {
        // The fixture keeps a reference of its own, so the returned reference stays valid until
        // TearDown, even after a test empties the container's object list.
        points_.push_back(points);
        addObject(points.get());
        return *points;
    }

    // Runs a command's script with one real parameter.
    bool run(IComponentCommand& command, IScriptable& script, const char* name, double value) {
        // Callers pass the same object twice, once for each of its two interfaces. The scripted
        // runs attach with true, while the dialog tests leave the flag out.
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put(name, value);
        return script.runScript(args.get(), 0, 0);
    }

    std::vector<IPtr<INaxPoints>> points_;
};

TEST_F(SampleCommands, RandomSampleKeepsTheShareAndRepeats) {
    INaxPoints& first = addPoints(scattered(1000));
    GenRandomSampleCmd command;
    ASSERT_TRUE(run(command, command, "percentage", 25.0));
    // 1000 x 25 / 100 + 0.5 = 250.5, cut to 250.
    EXPECT_EQ(first.liveCount(), 250);
    EXPECT_EQ(first.selectedCount(), 0) << "no selection at start: none after";
    const std::vector<int> kept = members(*first.deletedBits());

    // A second run on a fresh copy of the same points keeps the same points.
    container().objects.clear();
    // The current object is reset together with the list, so the second run finds only the fresh
    // points.
    container().current = nullptr;
    INaxPoints& second = addPoints(scattered(1000));
    // A new command object carries nothing over from the first, so equal results mean that the
    // choice depends on the points and the percentage, not on earlier runs.
    GenRandomSampleCmd again;
    ASSERT_TRUE(run(again, again, "percentage", 25.0));
    EXPECT_EQ(members(*second.deletedBits()), kept);
}

// The percentage samplers keep int(candidates x percentage / 100 + 0.5) of
// their candidates, every live point of an object without a selection being
// one: a percentage of 0, or one that rounds to none of an object's
// candidates, marks them all deleted, as asked (with points selected, the
// others stay), and the host's undo gives every object back.
TEST_F(SampleCommands, PercentageSamplersMarkEveryCandidateDeletedAtNone) {
    struct Case {
        bool curvature;
        std::vector<int> counts;  // points per object
        int selected;             // the first object's points selected
        double percentage;
        std::vector<int> live;  // after the run
    };
    // Worked through: 10 points at 4 give 0.9, so 0 stay, and at 5 give exactly 1. One point at 49
    // gives 0.99, so 0, and at 50 gives 1. The share is taken per object: 400 and 10 points at 4
    // leave 16 and 0. With 100 of 400 selected, 0 percent removes just those 100. Curvature on 400
    // points gives 0.9 at 0.1 and 1.3 at 0.2.
    const Case cases[] = {
        {false, {400}, 0, 100, {400}},     {false, {400}, 0, 0, {0}},     {false, {10}, 0, 4, {0}},
        {false, {10}, 0, 5, {1}},          {false, {1}, 0, 49, {0}},      {false, {1}, 0, 50, {1}},
        {false, {400, 10}, 0, 4, {16, 0}}, {false, {400}, 100, 0, {300}}, {true, {400}, 0, 0, {0}},
        {true, {400}, 0, 0.1, {0}},        {true, {400}, 0, 0.2, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.curvature ? "curvature " : "random ") +
                     std::to_string(c.percentage) + " on " + std::to_string(c.counts.front()));
        container().objects.clear();
        container().current = nullptr;
        // All cases share one fixture, so old messages are dropped here; otherwise the check for
        // refusals could see those of an earlier case.
        services().simpleDlg().clear();
        std::vector<INaxPoints*> objects;
        std::vector<PointFingerprint> before;
        for (int n : c.counts) {
            objects.push_back(&addPoints(scattered(n)));
            before.push_back(fingerprintOf(*objects.back(), false));
        }
        for (int i = 1; i <= c.selected; ++i)
            objects.front()->selectedBits()->set(i);
        // The fingerprint taken in the loop above predates the selection, so it is taken again to
        // describe the state the run really starts from.
        if (c.selected > 0) before.front() = fingerprintOf(*objects.front(), false);
        GenRandomSampleCmd random;
        GenCurvatureSampleCmd curvature;
        const bool ran = c.curvature ? run(curvature, curvature, "percentage", c.percentage)
                                     : run(random, random, "percentage", c.percentage);
        ASSERT_TRUE(ran);
        EXPECT_TRUE(services().simpleDlg().messages().empty()) << "nothing refused";
        for (size_t k = 0; k < objects.size(); ++k) {
            // The count is read before the undo below, which brings the removed points back. Each
            // object is undone separately.
            EXPECT_EQ(objects[k]->liveCount(), c.live[k]) << k;
            // The host's undo of the run gives the object back.
            ASSERT_TRUE(objects[k]->undoLastItem()) << k;
            const PointFingerprint after = fingerprintOf(*objects[k], false);
            EXPECT_EQ(after, before[k]) << fingerprintDifference(after, before[k]);
        }
    }
}

// In the dialog the preview of 0 takes every point, and OK keeps that; the
// host's undo gives them back.
TEST_F(SampleCommands, RandomSampleOkKeepsAPercentageOfNone) {
    INaxPoints& points = addPoints(scattered(400));
    const PointFingerprint before = fingerprintOf(points, false);
    GenRandomSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    // The value goes in after start() and before apply(), which makes the preview from it; ok()
    // then keeps the result.
    dialog().setDouble(GenRandomSampleCmd::kPercentage, 0.0, 0);
    command.apply();
    EXPECT_TRUE(command.ok());
    command.finish();
    EXPECT_EQ(points.liveCount(), 0);
    EXPECT_TRUE(services().simpleDlg().messages().empty()) << "nothing refused";
    ASSERT_TRUE(points.undoLastItem());
    const PointFingerprint after = fingerprintOf(points, false);
    EXPECT_EQ(after, before) << fingerprintDifference(after, before);
}

TEST_F(SampleCommands, RandomSampleCancelRestoresEverything) {
    INaxPoints& points = addPoints(scattered(300));
    points.selectedBits()->set(5);
    for (int i = 10; i <= 200; ++i)
        points.selectedBits()->set(i);
    // Point 7 is deleted beforehand and lies outside the selection of 5 and 10 to 200, so cancel
    // must bring back the earlier deletion as well as the selection, not simply clear all bits.
    points.deletedBits()->set(7);
    const PointFingerprint before = fingerprintOf(points);
    GenRandomSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().setDouble(GenRandomSampleCmd::kPercentage, 30.0, 0);
    command.apply();
    // This proves that the preview removed points, without which the comparison after cancel would
    // pass trivially. 299 points are live at the start; 30 percent of the 192 selected keeps 58,
    // leaving 165.
    ASSERT_LT(points.liveCount(), 290);
    ASSERT_TRUE(command.cancel());
    command.finish();
    const PointFingerprint after = fingerprintOf(points);
    EXPECT_EQ(after, before) << fingerprintDifference(after, before);
}

TEST_F(SampleCommands, HostUndoAfterOkRestoresThePoints) {
    INaxPoints& points = addPoints(scattered(500));
    const PointFingerprint before = fingerprintOf(points, false);
    GenRandomSampleCmd command;
    ASSERT_TRUE(run(command, command, "percentage", 40.0));
    // 500 x 40 / 100 + 0.5 = 200.5, cut to 200. Checking it first shows that the undo has
    // something to bring back.
    ASSERT_EQ(points.liveCount(), 200);
    ASSERT_TRUE(points.undoLastItem());
    const PointFingerprint after = fingerprintOf(points, false);
    EXPECT_EQ(after, before) << fingerprintDifference(after, before);
}

TEST_F(SampleCommands, GridSampleKeepsOnePointPerOccupiedCell) {
    INaxPoints& points = addPoints(scattered(3000));
    for (int i = 2; i <= 3000; i += 50)
        points.deletedBits()->set(i);  // deleted points stay deleted and outside the box
    // The box is measured after the deletions, because it anchors the cells and sets the scale.
    const LiveBox box = liveBox(points);
    container().measureValue = box.largestSide();
    const double size = 1.7;
    // The cells of edge `size` anchored at the live box's low corner.
    auto cellOf = [&](int i) {
        const NaxVector p = positionOf(points, i);
        const double c[3] = {p.x, p.y, p.z};
        // With measureValue equal to the largest side this comes to 1 / size, about 0.588 per
        // unit, so an offset of 3.5 falls in cell 2. Reordering the divisions may change the last
        // bits and move a point on a border into the next cell.
        const double scale = (1.0 / (size / container().measureValue)) / box.largestSide();
        std::array<long long, 3> cell{};
        for (int k = 0; k < 3; ++k)
            cell[static_cast<size_t>(k)] =
                static_cast<long long>(std::floor((c[k] - box.min[k]) * scale));
        return cell;
    };
    // The occupied cells and the deleted points are recorded before the run, since the command
    // changes the deleted bits that both are read from.
    std::set<std::array<long long, 3>> occupied;
    for (int i = 1; i <= 3000; ++i)
        if (!points.deletedBits()->isSet(i)) occupied.insert(cellOf(i));
    const std::vector<int> deletedBefore = members(*points.deletedBits());

    GenUniformSampleCmd command;
    ASSERT_TRUE(run(command, command, "size", size));
    std::set<std::array<long long, 3>> kept;
    for (int i = 1; i <= 3000; ++i) {
        if (points.deletedBits()->isSet(i)) continue;
        // insert() reports false when the cell is already there, which means a second survivor in
        // it.
        EXPECT_TRUE(kept.insert(cellOf(i)).second) << "two kept points share a cell: " << i;
    }
    // Together with the check above, equal sets mean exactly one survivor in each occupied cell.
    EXPECT_EQ(kept, occupied) << "every occupied cell keeps a point";
    for (int i : deletedBefore)
        EXPECT_TRUE(points.deletedBits()->isSet(i)) << i;
}

TEST_F(SampleCommands, GridSampleCancelAndUndoRestore) {
    INaxPoints& points = addPoints(scattered(800));
    for (int i = 1; i <= 400; ++i)
        points.selectedBits()->set(i);  // the sampler thins the selection
    container().measureValue = liveBox(points).largestSide();
    const PointFingerprint before = fingerprintOf(points);
    {
        // The inner scope destroys the cancelled command before the second one is made.
        GenUniformSampleCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        dialog().setDouble(GenUniformSampleCmd::kSize, 2.0, 0);
        command.apply();
        ASSERT_LT(points.liveCount(), 800);
        ASSERT_TRUE(command.cancel());
        command.finish();
    }
    PointFingerprint after = fingerprintOf(points);
    EXPECT_EQ(after, before) << fingerprintDifference(after, before);

    // The restored points, still half selected, are the start of the second run. Its fingerprint
    // uses the same flag as the one after the undo, as the two must be taken alike to be
    // comparable.
    const PointFingerprint beforeOk = fingerprintOf(points, false);
    GenUniformSampleCmd command;
    ASSERT_TRUE(run(command, command, "size", 2.0));
    ASSERT_LT(points.liveCount(), 800);
    ASSERT_TRUE(points.undoLastItem());
    after = fingerprintOf(points, false);
    EXPECT_EQ(after, beforeOk) << fingerprintDifference(after, beforeOk);
}

TEST_F(SampleCommands, RefusedValuesChangeNothing) {
    INaxPoints& points = addPoints(scattered(200));
    // A valid measure is set so that a refusal can only come from the size itself.
    container().measureValue = liveBox(points).largestSide();
    const PointFingerprint before = fingerprintOf(points);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN fails every ordered comparison, so a range check that only asks for below 0 or above 100
    // would let it through.
    for (double percentage : {-1.0, 101.0, nan}) {
        GenRandomSampleCmd command;
        EXPECT_FALSE(run(command, command, "percentage", percentage)) << percentage;
    }
    for (double size : {0.0, -0.5, nan, std::numeric_limits<double>::infinity()}) {
        GenUniformSampleCmd command;
        EXPECT_FALSE(run(command, command, "size", size)) << size;
    }
    // One comparison after all seven refused runs is enough, as a change left by any of them would
    // still show.
    EXPECT_EQ(fingerprintOf(points), before);
    EXPECT_FALSE(points.undoLastItem()) << "nothing recorded in the history";
    EXPECT_TRUE(container().calls().empty());
}

}  // namespace

namespace {

// This needs no fixture: it only looks the names up in the module's binding table, where a null
// result means the name is not bound.
TEST(SampleCommandBindings, BothCommandsAreBound) {
    for (const char* name : {"GenRandomSampleCmd", "GenUniformSampleCmd"})
        EXPECT_NE(findBinding(classBindings(), name), nullptr) << name;
}

}  // namespace
