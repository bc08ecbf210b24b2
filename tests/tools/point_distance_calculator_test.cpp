// The distance calculator tool on stand-in point objects: pairs and their
// count, placements by transforms, the selection of the points within the
// limit, normals computed only where missing, pairs before prepare, and a
// cancel in a pair, in every pair and in the normals.

#include "tools/point_distance_calculator.h"

#include <cfloat>

#include "host_api/inax_progress.h"
#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"
#include "runtime/nax_mm_array.h"
#include "runtime/thread_seam.h"
#include "support/bit_vector_members.h"
#include "support/cancelling_progress.h"
#include "support/grid_points.h"
#include "tools_fixture.h"

namespace {

IPtr<StandInPoints> grid(int side, double h, double z) {
    return gridPoints(side, h, z);
}

class DistanceCalculatorTest : public ToolTest {};

TEST_F(DistanceCalculatorTest, PairsPlacementsAndSelections) {
    IPtr<StandInPoints> a = grid(20, 0.05, 0.0);
    IPtr<StandInPoints> b = grid(20, 0.05, 0.1);
    IPtr<StandInPoints> c = grid(20, 0.05, 0.3);
    INaxPoints* objects[] = {a.get(), b.get(), c.get()};
    const Matrix4 identity[3];
    PointDistanceCalculator calculator;
    EXPECT_FALSE(calculator.setObjects(objects, identity, 0));
    ASSERT_TRUE(calculator.setObjects(objects, identity, 3));
    EXPECT_FALSE(calculator.setObjects(objects, identity, 3)) << "once";

    // Before prepare: every point, no limit.
    DistanceInfo before;
    calculator.computePair(&before, 1, 2, nullptr);
    EXPECT_EQ(before.count(), 400);
    EXPECT_NEAR(before.average(), 0.1, 1e-6);
    EXPECT_FALSE(calculator.lastPairTransformed());

    auto* up = new FloatPArray(400);
    for (int i = 0; i < 400; ++i)
        up->appendXYZ(0.0, 0.0, 2.0);  // not unit: recomputing would change it
    b->setNormals(up, true);
    EXPECT_FALSE(a->hasNormals());
    calculator.prepare(DBL_MAX, 1.0, false);
    EXPECT_TRUE(a->hasNormals());
    EXPECT_TRUE(c->hasNormals());
    double n[3];
    b->normals()->getDoubles(7, n);
    EXPECT_EQ(n[2], 2.0) << "normals only where missing";

    DistanceInfo all;
    calculator.computeAll(&all);
    EXPECT_EQ(all.count(), 6 * 400) << "3 objects give 6 pairs";

    // allPoints: the selection becomes the points within the limit.
    PointDistanceCalculator limited;
    ASSERT_TRUE(limited.setObjects(objects, identity, 3));
    limited.prepare(0.2, 1.0, true);
    DistanceInfo near;
    limited.computePair(&near, 1, 3, nullptr);
    EXPECT_EQ(near.count(), 0);
    EXPECT_EQ(a->selectedBits()->getNumSet(), 0);
    limited.computePair(&near, 1, 2, nullptr);
    EXPECT_EQ(a->selectedBits()->getNumSet(), 400);

    // Different transforms: a transformed copy, the object untouched.
    Matrix4 placed[3];
    placed[1] = Matrix4::translation(NaxVector(0.0, 0.0, -0.1));
    PointDistanceCalculator moved;
    ASSERT_TRUE(moved.setObjects(objects, placed, 3));
    DistanceInfo zero;
    moved.computePair(&zero, 1, 2, nullptr);
    EXPECT_TRUE(moved.lastPairTransformed());
    EXPECT_EQ(zero.count(), 400);
    EXPECT_NEAR(zero.maximum(), 0.0, 1e-6) << "b placed onto a";
    double p[3];
    a->positions()->getDoubles(1, p);
    EXPECT_EQ(p[2], 0.0);
}

// Normals of every point facing +z, so that prepare computes none.
void giveNormals(StandInPoints& points) {
    const int n = points.positions()->size();
    auto* up = new FloatPArray(n);
    for (int i = 0; i < n; ++i)
        up->appendXYZ(0.0, 0.0, 1.0);
    points.setNormals(up, true);
}

// A cancel answered to the first report of a pair (its overlap detector's,
// after 1000 of 2500 points, in the target's progress) ends the pair: it
// answers false, no distance reaches the sink or the per-point minima, and
// the source's selection stays. computeAll, cancelled at the first report
// of its second pair, ends there too and puts back the selection its first
// pair replaced.
TEST_F(DistanceCalculatorTest, ACancelEndsThePairAndPutsTheSelectionsBack) {
    IPtr<StandInPoints> a = grid(50, 0.02, 0.0);
    IPtr<StandInPoints> b = grid(50, 0.02, 0.1);
    giveNormals(*a);
    giveNormals(*b);
    a->selectedBits()->set(5);
    INaxPoints* objects[] = {a.get(), b.get()};
    const Matrix4 identity[2];
    // b reports to a display that answers "cancel" from its `from`-th
    // update; the calculator is prepared over both objects.
    const auto prepared = [&](PointDistanceCalculator& calculator, size_t from) {
        auto* shown = new CancellingFrom(from);
        EXPECT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
        b->setProgressSink(true);
        EXPECT_TRUE(calculator.setObjects(objects, identity, 2));
        EXPECT_TRUE(calculator.prepare(1.0, 1.0, true));
        return shown;
    };

    {
        SCOPED_TRACE("one pair");
        PointDistanceCalculator calculator;
        CancellingFrom* shown = prepared(calculator, 1);
        DistanceInfo sink;
        NaxMM::Array<double> minimum(2502);
        for (int r = 1; r <= 2500; ++r)
            minimum.set(r, 7.0);
        EXPECT_FALSE(calculator.computePair(&sink, 1, 2, &minimum));
        EXPECT_EQ(shown->updates().size(), 1u) << ::testing::PrintToString(shown->updates());
        EXPECT_EQ(sink.count(), 0);
        for (int r = 1; r <= 2500; ++r)
            ASSERT_EQ(minimum.get(r), 7.0) << r;
        EXPECT_EQ(members(*a->selectedBits()), std::vector<int>{5});
    }
    {
        SCOPED_TRACE("every pair");
        // b's progress: the opening 0; the first pair's reports in its half
        // (0.2, 0.4), its detector's closing 1 and the pair's 0.5; then the
        // second pair's first report (0.7), answered "cancel", and the
        // closing 1.
        PointDistanceCalculator calculator;
        CancellingFrom* shown = prepared(calculator, 6);
        DistanceInfo sink;
        EXPECT_FALSE(calculator.computeAll(&sink));
        const std::vector<float> updates = shown->updates();
        ASSERT_EQ(updates.size(), 7u) << ::testing::PrintToString(updates);
        EXPECT_GT(updates[5], 0.5f) << "the second pair's first report";
        EXPECT_LT(updates[5], 1.0f);
        EXPECT_EQ(updates.back(), 1.0f);
        EXPECT_EQ(members(*a->selectedBits()), std::vector<int>{5});
        EXPECT_EQ(b->selectedBits()->getNumSet(), 0);
    }
}

// A cancel while prepare computes the normals of its second object takes
// back the normals it computed for the first as well. On one thread each
// object's normal run asks once whether the user cancelled before its
// workers start (their reports then go through the calling thread as
// updates): the second such poll is the second object's start.
TEST_F(DistanceCalculatorTest, ACancelInTheNormalsTakesBackEveryNormalMade) {
    struct OneThread {
        OneThread() { thread_seam::setProcessorCount(1); }
        ~OneThread() { thread_seam::restore(); }
    } oneThread;
    IPtr<StandInPoints> a = grid(30, 0.02, 0.0);
    IPtr<StandInPoints> b = grid(30, 0.02, 0.1);
    auto* shown = new CancellingFrom(2, CancellingFrom::Counting::Polls);
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
    INaxPoints* objects[] = {a.get(), b.get()};
    const Matrix4 identity[2];
    PointDistanceCalculator calculator;
    ASSERT_TRUE(calculator.setObjects(objects, identity, 2));
    EXPECT_FALSE(calculator.prepare(1.0, 1.0, false));
    EXPECT_EQ(shown->polls(), 2);
    EXPECT_FALSE(a->hasNormals());
    EXPECT_FALSE(b->hasNormals());
}

}  // namespace
