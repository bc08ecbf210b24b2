// The offset tool over the registered offsetter, made by interface name as
// the command makes it: exact restores by cancel and by host undo after
// finish (fingerprints), which points move with and without a selection,
// repeated distances, the unresolved points, the boundary found at attach
// and the centre point.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "host_api/ihistory_item.h"
#include "modifiers/complex0d_offsetter.h"
#include "support/normal_shapes.h"
#include "tools/ipoint_offsetter.h"
#include "tools/point_offsetter.h"
#include "tools_fixture.h"

namespace {

class PointOffsetterTest : public ToolTest {
protected:
    // The algorithm of an attached tool.
    static Complex0D_Offsetter* offsetterOf(IPointOffsetter* tool) {
        PointOffsetter* own = asClass<PointOffsetter>(tool);
        return own ? asClass<Complex0D_Offsetter>(own->algorithm()) : nullptr;
    }
    static IPtr<IPointOffsetter> attached(StandInPoints& points) {
        IPtr<IPointOffsetter> tool = make<IPointOffsetter>();
        EXPECT_TRUE(tool && tool->attach(&points));
        return tool;
    }
};

TEST_F(PointOffsetterTest, AttachRefusals) {
    auto points = shapeObject(planeShape(100, 1.0, 0.0));
    FloatPArray notPoints;
    IPtr<IPointOffsetter> tool = make<IPointOffsetter>();
    ASSERT_TRUE(tool);
    double p[3], n[3];
    EXPECT_FALSE(tool->pickCentre(p, n)) << "not attached";
    tool->setOffset(1.0);
    tool->flipOffset();
    tool->excludeUnresolved(false);
    EXPECT_EQ(tool->unresolvedCount(), 0);
    tool->finish();
    tool->cancel();
    EXPECT_FALSE(tool->attach(nullptr));
    EXPECT_FALSE(tool->attach(&notPoints));
    EXPECT_TRUE(tool->attach(points.get()));
    EXPECT_FALSE(tool->attach(points.get())) << "a second attach";
    EXPECT_EQ(points->history().size(), 0) << "nothing recorded before finish";
}

// Cancel puts back every part exactly (moved points, deleted unresolved
// points, their selection); finish leaves one undo step, which the host's
// undo and redo take back and bring again exactly.
TEST_F(PointOffsetterTest, CancelFinishUndoAndRedoAreExact) {
    auto points = shapeObject(sphereShape(2000, 1.0, 0.2, 0.3, 0.4, 0.01), 36);
    points->selectedBits()->setRange(1, 1500);
    points->selectedBits()->setRange(2001, 2036);
    points->deletedBits()->set(17);
    const PointFingerprint before = fingerprintOf(*points);
    {
        IPtr<IPointOffsetter> tool = attached(*points);
        tool->setOffset(0.05);
        tool->flipOffset();
        tool->excludeUnresolved(false);
        EXPECT_EQ(tool->unresolvedCount(), 36);
        EXPECT_NE(fingerprintOf(*points), before);
        tool->cancel();
        EXPECT_EQ(fingerprintOf(*points), before)
            << fingerprintDifference(fingerprintOf(*points), before);
        EXPECT_EQ(points->history().size(), 0);
        tool->setOffset(0.1);
        EXPECT_EQ(fingerprintOf(*points), before) << "the tool is done";
    }
    IPtr<IPointOffsetter> tool = attached(*points);
    tool->setOffset(0.05);
    tool->excludeUnresolved(false);
    tool->finish();
    const PointFingerprint after = fingerprintOf(*points);
    EXPECT_NE(after, before);
    EXPECT_EQ(points->history().size(), 1);
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintOf(*points), before)
        << fingerprintDifference(fingerprintOf(*points), before);
    ASSERT_TRUE(points->redo());
    EXPECT_EQ(fingerprintOf(*points), after)
        << fingerprintDifference(fingerprintOf(*points), after);
}

// Without a selection every live point moves (the deleted ones stay); with
// one only its points move. On a plane with normals +z a move is d up.
TEST_F(PointOffsetterTest, TheSelectionChoosesThePointsThatMove) {
    const NormalShape plane = planeShape(900, 2.0, 0.0);
    for (const bool withSelection : {false, true}) {
        SCOPED_TRACE(withSelection ? "a selection" : "no selection");
        auto points = shapeObject(plane);
        points->deletedBits()->set(5);
        if (withSelection)
            for (int i = 1; i <= points->pointCount(); i += 3)
                points->selectedBits()->set(i);
        std::vector<NaxVector> was;
        for (int i = 1; i <= points->pointCount(); ++i)
            was.push_back(at(*points, i));
        IPtr<IPointOffsetter> tool = attached(*points);
        tool->setOffset(0.25);
        for (int i = 1; i <= points->pointCount(); ++i) {
            const bool moves = i != 5 && (!withSelection || (i - 1) % 3 == 0);
            const NaxVector p = at(*points, i), w = was[static_cast<size_t>(i - 1)];
            ASSERT_EQ(p.x, w.x) << i;
            ASSERT_EQ(p.z, moves ? static_cast<float>(w.z + 0.25) : w.z) << i;
        }
        tool->cancel();
    }
}

TEST_F(PointOffsetterTest, TheSameDistanceTwiceRunsTheWorkersOnce) {
    auto points = shapeObject(planeShape(400, 1.0, 0.0));
    IPtr<IPointOffsetter> tool = attached(*points);
    auto* offsetter = offsetterOf(tool.get());
    ASSERT_NE(offsetter, nullptr);
    tool->setOffset(0.1);
    tool->setOffset(0.1);
    EXPECT_EQ(offsetter->runs(), 1);
    tool->setOffset(0.2);
    EXPECT_EQ(offsetter->runs(), 2);
    tool->cancel();
}

// The boundary points found at attach take no part in the smoothing: on a
// square patch they lie along its edges, not in its middle.
TEST_F(PointOffsetterTest, TheBoundaryIsFoundAtAttach) {
    const NormalShape plane = planeShape(2500, 1.0, 0.0);
    auto points = shapeObject(plane);
    IPtr<IPointOffsetter> tool = attached(*points);
    auto* offsetter = offsetterOf(tool.get());
    ASSERT_NE(offsetter, nullptr);
    const BitVector& boundary = offsetter->excluded();
    EXPECT_GT(boundary.getNumSet(), 100);
    boundary.forEachMember(1, [&](int i) {
        const NaxVector p = at(*points, i);
        const double edge = std::min({p.x, p.y, 1.0 - p.x, 1.0 - p.y});
        EXPECT_LT(edge, 0.1) << i;
        return true;
    });
    tool->cancel();
}

// The centre point: among the offset points with normals at least 0.5 long,
// the one nearest to the centre of their box; none without normals.
TEST_F(PointOffsetterTest, TheCentrePoint) {
    auto points = shapeObject(planeShape(400, 2.0, 0.0));
    const int n = points->pointCount();
    // The box of all points, and the points by distance to its centre.
    NaxVector lo(DBL_MAX, DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (int i = 1; i <= n; ++i) {
        lo.minWith(at(*points, i));
        hi.maxWith(at(*points, i));
    }
    const NaxVector centre = (lo + hi) * 0.5;
    int first = 0, second = 0;
    for (int i = 1; i <= n; ++i) {
        const double d = (at(*points, i) - centre).length();
        if (!first || d < (at(*points, first) - centre).length()) {
            second = first;
            first = i;
        } else if (!second || d < (at(*points, second) - centre).length()) {
            second = i;
        }
    }
    // The nearest point's normal is too short.
    points->normals()->setXYZ(first, 0.0, 0.3, 0.0);
    IPtr<IPointOffsetter> tool = attached(*points);
    double p[3], normal[3];
    ASSERT_TRUE(tool->pickCentre(p, normal));
    EXPECT_EQ(NaxVector(p[0], p[1], p[2]), at(*points, second));
    EXPECT_EQ(NaxVector(normal[0], normal[1], normal[2]), NaxVector(0, 0, 1));
    tool->cancel();

    points->dropNormals();
    IPtr<IPointOffsetter> without = attached(*points);
    EXPECT_FALSE(without->pickCentre(p, normal));
    without->cancel();
}

}  // namespace
