// The moving, adding and uniform-sampling undo steps: one swap undoes, the
// next redoes, and nothing else of the object changes.

#include <cmath>
#include <vector>

#include "host/points/points_fixture.h"
#include "host_api/inax_point_groups.h"
#include "tools/ipoint_history_move.h"
#include "tools/ipoint_history_state.h"
#include "tools/point_history_add_points.h"
#include "tools/point_history_move.h"
#include "tools/point_uniform_sample_history.h"
#include "tools_fixture.h"

namespace {

using points_test::fullPoints;

// Moves the given points (and turns their normals) in place.
void movePoints(StandInPoints& points, std::initializer_list<int> which) {
    for (int i : which) {
        // The x value contains the point number, so positions given back to the wrong points would
        // be noticed.
        points.positions()->setXYZ(i, 100.0 + i, 0.5, -3.0);
        points.normals()->setXYZ(i, 1.0, 0.0, 0.0);
    }
}

// The step copies its points at init, so init must run before the move. Each swap exchanges those
// copies with the object's values, which is why the same call undoes first and redoes next.
TEST_F(ToolTest, MoveStepSwapsTheSubsetsPositionsAndNormals) {
    for (bool withSubset : {true, false}) {
        SCOPED_TRACE(withSubset ? "subset" : "live points");
        IPtr<StandInPoints> points = fullPoints(16);
        const PointFingerprint before = fingerprintOf(*points);
        BitVector subset(16);
        for (int i : {1, 4, 7, 9})
            subset.set(i);
        IPtr<IPointHistoryMove> move = make<IPointHistoryMove>();
        // Null in place of a subset makes the step cover the live points.
        ASSERT_TRUE(move->init(points.get(), withSubset ? &subset : nullptr));
        EXPECT_FALSE(move->init(points.get(), nullptr)) << "bound once";
        movePoints(*points, {1, 4, 7, 9});
        const PointFingerprint moved = fingerprintOf(*points);

        QueryCast<IHistoryItem> item(move.get());
        points->clearNotices();
        ASSERT_TRUE(item->swap(false));
        EXPECT_EQ(fingerprintOf(*points), before);
        // The swap changes the arrays silently, so whoever calls it is responsible for telling
        // listeners.
        EXPECT_TRUE(points->notices().empty()) << "the tool notifies";
        ASSERT_TRUE(item->swap(true));
        EXPECT_EQ(fingerprintOf(*points), moved);
    }
}

// An empty step is still valid: init and swap both succeed, so a caller needs no special case for
// a cloud whose points are all deleted.
TEST_F(ToolTest, MoveStepOverNoLivePointsDoesNothing) {
    IPtr<StandInPoints> points = cloud(8, false, false);
    points->deletedBits()->setRange(1, 8);
    IPtr<IPointHistoryMove> move = make<IPointHistoryMove>();
    ASSERT_TRUE(move->init(points.get(), nullptr));
    const PointFingerprint before = fingerprintOf(*points);
    EXPECT_TRUE(QueryCast<IHistoryItem>(move.get())->swap(false));
    EXPECT_EQ(fingerprintOf(*points), before);
}

// The step appends the points itself and so knows which ones to take off again. An undo removes
// them from the end and keeps their data for the redo.
TEST_F(ToolTest, AddPointsStepRemovesAndAppendsItsPoints) {
    IPtr<StandInPoints> points = fullPoints(12);
    const PointFingerprint before = fingerprintOf(*points);
    const int groupMembers = points->pointGroups()->members(1)->getNumSet();
    IPtr<PointHistoryAddPoints> add(new PointHistoryAddPoints(points.get()));
    EXPECT_EQ(add->typeCode(), 21);
    for (int k = 0; k < 5; ++k) {
        // The cloud has 12 points, so the new ones are numbered 13 to 17. Blue rises by 1/8 per
        // point to tell them apart: point 15 comes from k = 2 and has 2/8.
        const int index = add->addPoint(NaxVector(k, 2.0 * k, 0.25), NaxVector(0, 1, 0),
                                        {0.5f, 0.25f, k / 8.0f, 1.0f});
        EXPECT_EQ(index, 13 + k);
    }
    points->selectedBits()->set(14);
    // Done after the point was added, yet expected back after the redo. The step must therefore
    // read group membership when it removes the points, not when it adds them.
    points->pointGroups()->members(1)->set(15);
    const PointFingerprint added = fingerprintOf(*points);
    float rgb[3];
    points->positions()->getColorFloats(15, rgb);
    EXPECT_EQ(rgb[2], 2 / 8.0f);

    ASSERT_TRUE(add->swap(false));
    EXPECT_EQ(fingerprintOf(*points), before)
        << fingerprintDifference(fingerprintOf(*points), before);
    // Group 1 must lose point 15 along with the point; a leftover member would refer to a number
    // that no longer exists.
    EXPECT_EQ(points->pointGroups()->members(1)->getNumSet(), groupMembers);
    ASSERT_TRUE(add->swap(true));
    PointFingerprint redone = fingerprintOf(*points);
    // The redo brings the points, their colours, normals and groups back;
    // a selection made after adding is not part of the step.
    PointFingerprint expected = added;
    // Takes the selection out of the comparison by making both sides equal, so that the remaining
    // parts are still compared in full.
    expected.selected = redone.selected;
    EXPECT_EQ(redone, expected) << fingerprintDifference(redone, expected);

    // Shortens the object and the step together: 17 points become 15, and the step's 5 become 3.
    // If the two drifted apart, the next undo would remove the wrong number of points.
    add->removeLast(2);
    EXPECT_EQ(points->pointCount(), 15);
    EXPECT_EQ(add->count(), 3);
}

// Every coordinate of an array's points, in order.
std::vector<double> doublesOf(const RealPArray& array) {
    std::vector<double> all(3 * static_cast<size_t>(array.size()));
    // Points count from 1 and the vector from 0, so point i fills three slots from 3 * (i - 1):
    // point 2 goes to slots 3 to 5.
    for (int i = 1; i <= array.size(); ++i)
        array.getDoubles(i, &all[3 * static_cast<size_t>(i - 1)]);
    return all;
}

// Positions and normals a set holds as doubles come back from each step's
// undo and redo with the same bits, not rounded to floats.
TEST_F(ToolTest, StepsGiveBackDoublePositionsAndNormalsBitForBit) {
    // These values need more digits than a float holds, such as the added 1e-9. A step that stored
    // floats would give back different numbers.
    const auto point = [](int i) { return NaxVector(0.1 * i + 1e-9, 1.0 / (i + 3), -0.3 * i); };
    const auto normal = [](int i) {
        // y completes x to unit length. This works for i up to 10, beyond which the root would be
        // of a negative number; the tests go up to 7.
        const double x = 0.1 * i, y = std::sqrt(1.0 - x * x);
        return NaxVector(x, y, 0.0);
    };
    const auto doublePoints = [&](int n) {
        IPtr<StandInPoints> points(new StandInPoints());
        auto* positions = new DoublePArray(n);
        auto* normals = new DoublePArray(n);
        for (int i = 1; i <= n; ++i) {
            positions->append(point(i));
            normals->append(normal(i));
        }
        points->setPositions(positions);
        points->setNormals(normals, true);
        return points;
    };
    {
        SCOPED_TRACE("added points");
        IPtr<StandInPoints> points = doublePoints(4);
        IPtr<PointHistoryAddPoints> add(new PointHistoryAddPoints(points.get()));
        for (int i = 5; i <= 7; ++i)
            add->addPoint(point(i), normal(i));
        // Recorded with all 7 points present, as this is the state the redo has to reach. The
        // vectors are compared exactly, without a tolerance.
        const std::vector<double> positions = doublesOf(*points->positions());
        const std::vector<double> normals = doublesOf(*points->normals());
        ASSERT_TRUE(add->swap(false));
        EXPECT_EQ(points->pointCount(), 4);
        ASSERT_TRUE(add->swap(true));
        EXPECT_EQ(doublesOf(*points->positions()), positions);
        EXPECT_EQ(doublesOf(*points->normals()), normals);
    }
    {
        SCOPED_TRACE("moved points");
        IPtr<StandInPoints> points = doublePoints(6);
        const std::vector<double> positions = doublesOf(*points->positions());
        const std::vector<double> normals = doublesOf(*points->normals());
        IPtr<IPointHistoryMove> move = make<IPointHistoryMove>();
        ASSERT_TRUE(move->init(points.get(), nullptr));
        for (int i = 1; i <= 6; ++i) {
            // Every point gets the same values, so nothing of the old coordinates is left in the
            // object and the undo must take them from the step.
            points->positions()->setXYZ(i, 2.0, 3.0, 4.0);
            points->normals()->setXYZ(i, 0.0, 0.0, 1.0);
        }
        ASSERT_TRUE(QueryCast<IHistoryItem>(move.get())->swap(false));
        EXPECT_EQ(doublesOf(*points->positions()), positions);
        EXPECT_EQ(doublesOf(*points->normals()), normals);
    }
    {
        SCOPED_TRACE("a snapshot of the normals");
        IPtr<StandInPoints> points = doublePoints(6);
        const std::vector<double> normals = doublesOf(*points->normals());
        IPtr<IPointHistoryState> state = make<IPointHistoryState>();
        // The mask limits the snapshot to the normals, which are the one part changed below.
        ASSERT_TRUE(state->init(points.get(), IPointHistoryState::kNormals));
        for (int i = 1; i <= 6; ++i)
            points->normals()->setXYZ(i, 0.0, 0.0, 1.0);
        ASSERT_TRUE(QueryCast<IHistoryItem>(state.get())->swap(false));
        EXPECT_EQ(doublesOf(*points->normals()), normals);
    }
}

// The step copies the bits and colours when it is constructed and offers two ways back: restore
// copies them into the object and may be repeated, while swap exchanges them and so can also redo.
TEST_F(ToolTest, UniformSampleStepSwapsBitsAndColoursAndRestoresByCopy) {
    IPtr<StandInPoints> points = fullPoints(12);
    const PointFingerprint before = fingerprintOf(*points);
    IPtr<PointUniformSampleHistory> step(new PointUniformSampleHistory(points.get()));
    EXPECT_EQ(step->typeCode(), 24);

    // Touches one deleted bit, one selected bit and one colour, so that each part the step stores
    // is changed.
    auto change = [&] {
        points->deletedBits()->set(3);
        points->selectedBits()->clear(1);
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        points->positions()->setColorFloats(4, grey);
    };
    change();
    step->restore();
    EXPECT_EQ(fingerprintOf(*points), before) << "bits and colours copied back";
    // If restore exchanged the data as swap does, this second call would bring the changes back.
    step->restore();
    EXPECT_EQ(fingerprintOf(*points), before) << "the step keeps its copies";

    change();
    const PointFingerprint changed = fingerprintOf(*points);
    // Still works after two restores, since they left the stored copies intact. From here on the
    // step holds the changed state, which the next swap returns.
    ASSERT_TRUE(step->swap(false));
    EXPECT_EQ(fingerprintOf(*points), before);
    ASSERT_TRUE(step->swap(true));
    EXPECT_EQ(fingerprintOf(*points), changed);
}

}  // namespace
