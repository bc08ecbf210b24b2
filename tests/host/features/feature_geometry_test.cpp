// The geometry the host's plane, line and point features give through
// "INaxFeatureExt" (the nearest point with the unit normal there, and the
// bounding box), the feature modifier that edits nothing, and the phase
// service's point phase.

#include <gtest/gtest.h>

#include <cfloat>

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/features/stand_in_feature_modifier.h"
#include "host/features/stand_in_line.h"
#include "host/features/stand_in_plane.h"
#include "host/features/stand_in_point.h"
#include "host/services/stand_in_phase_service.h"
#include "host_api/inax_feature_ext.h"
#include "runtime/bit_vector.h"
#include "support/host_fixture.h"

namespace {

class FeatureGeometryTest : public HostTest {};

// Every case goes through the same three calls, and the results are compared exactly, which the
// small whole-number inputs allow.
TEST_F(FeatureGeometryTest, NearestPointNormalAndBox) {
    IPtr<StandInPlane> corners(new StandInPlane);
    // The edges from the first corner are (4, 0, 0) and (0, 2, 0), so the box must reach (4, 2,
    // 1), a corner that is not passed in.
    corners->setFromCorners(NaxVector(0, 0, 1), NaxVector(4, 0, 1), NaxVector(0, 2, 1));
    IPtr<StandInPlane> endless(new StandInPlane);
    // The normal is given with length 3 and must come back as (0, 0, 1).
    endless->setFromPointNormal(NaxVector(0, 0, 1), NaxVector(0, 0, 3), NaxVector(1, 0, 0), 0, 0);
    IPtr<StandInLine> line(new StandInLine);
    line->setEnds(NaxVector(0, 0, 0), NaxVector(2, 0, 0), 0, 0.0);
    IPtr<StandInPoint> point(new StandInPoint);
    const double at[3] = {1, 2, 3};
    point->setPosition(at);

    const NaxVector unbounded = NaxVector(FLT_MAX, FLT_MAX, FLT_MAX);
    struct Case {
        const char* what;
        INaxUnknown* feature;
        NaxVector from, nearest, normal, lo, hi;
    };
    // Projection onto a plane is not clamped to its corners: (7, 5, 4) lies outside the 4 by 2
    // rectangle and still lands on (7, 5, 1). A plane's normal also keeps its side, staying (0, 0,
    // 1) for a query below it at z = -4. A line's normal points from the nearest point to the
    // query, (0, 0, 2) scaled to length 1, and is zero when the query lies on the line.
    const Case cases[] = {
        {"plane from corners",
         static_cast<INaxPlane*>(corners.get()),
         {7, 5, 4},
         {7, 5, 1},
         {0, 0, 1},
         {0, 0, 1},
         {4, 2, 1}},
        {"plane from a point and a normal",
         static_cast<INaxPlane*>(endless.get()),
         {7, 5, -4},
         {7, 5, 1},
         {0, 0, 1},
         unbounded.negated(),
         unbounded},
        // Beyond an end: the nearest point of the whole line.
        {"line",
         static_cast<INaxLine*>(line.get()),
         {3, 0, 2},
         {3, 0, 0},
         {0, 0, 1},
         {0, 0, 0},
         {2, 0, 0}},
        {"a point on the line",
         static_cast<INaxLine*>(line.get()),
         {1, 0, 0},
         {1, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         {2, 0, 0}},
        {"point",
         static_cast<INaxPoint*>(point.get()),
         {1, 2, 5},
         {1, 2, 3},
         {0, 0, 1},
         {1, 2, 3},
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueryCast<INaxFeatureExt> geometry(c.feature);
        ASSERT_TRUE(geometry);
        // The normal starts as a value no case expects, so the zero normal of the point on the
        // line passes only if project writes it.
        NaxVector nearest, normal(9, 9, 9);
        geometry->project(c.from, nearest, &normal);
        EXPECT_EQ(nearest, c.nearest);
        EXPECT_EQ(normal, c.normal);
        geometry->project(c.from, nearest, nullptr);
        EXPECT_EQ(nearest, c.nearest);
        // The box starts inside out, with lo above hi, so a feature may either overwrite it or
        // widen it and end with the same corners.
        NaxVector lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        geometry->boundingBox(lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

TEST_F(FeatureGeometryTest, TheFeatureModifierEditsNothing) {
    IPtr<StandInFeatureModifier> modifier(new StandInFeatureModifier);
    IPtr<StandInPoint> point(new StandInPoint);
    modifier->setFeature(static_cast<INaxPoint*>(point.get()));
    BitVector selection(10);
    selection.set(3);
    // The selection is passed by pointer, so the false answer alone does not show that it was left
    // as it was; its count and its one set bit are checked too.
    EXPECT_FALSE(modifier->run(&selection, 0, 0, 1));
    EXPECT_EQ(selection.getNumSet(), 1);
    EXPECT_TRUE(selection.isSet(3));
    EXPECT_EQ(modifier->feature(), static_cast<INaxUnknown*>(static_cast<INaxPoint*>(point.get())));
    // A run is counted even though it answers false.
    EXPECT_EQ(modifier->runs(), 1);
}

TEST_F(FeatureGeometryTest, ThePointPhaseIsOneObject) {
    IPtr<StandInPhaseService> phases(new StandInPhaseService);
    INaxUnknown* first = phases->pointPhase();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(phases->pointPhase(), first);
    // Both calls are counted, although the second hands out the object of the first.
    EXPECT_EQ(phases->requests(), 2);
    auto* phase = dynamic_cast<StandInPhase*>(first);
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->name(), "Point");
}

}  // namespace
