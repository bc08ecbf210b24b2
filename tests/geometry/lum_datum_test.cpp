// Datums: distances and angles across every pair of families (planes with
// normals of any length, line targets with long directions), rigid
// transforms, the records byte for byte, truncated records, printouts and
// the construction routines.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "data/io/chunk_bytes.h"
#include "geometry/linalg_oracle.h"
#include "geometry/lum_datum_axis.h"
#include "geometry/lum_datum_coordinates.h"
#include "geometry/lum_datum_line_target.h"
#include "geometry/lum_datum_plane.h"
#include "geometry/lum_datum_point.h"
#include "geometry/lum_datum_point_target.h"
#include "geometry/shape_samples.h"
#include "support/host_fixture.h"
#include "support/vector_checks.h"

using namespace chunk_bytes;
using namespace shape_samples;

namespace {

constexpr double kHalfPi = kPi / 2;

std::string printed(const LumDatum& d) {
    std::ostringstream out;
    d.print(out);
    return out.str();
}

// A failed write is reported without stopping the test, so the bytes written so far still come
// back and the caller's comparison shows where they differ. The tests of coordinate system records
// pass level 1, while the simple datums are recorded at level 0.
template <class D>
Bytes recordOf(const D& datum, int level = 0) {
    BinMemoryOutput out;
    out.setFormatLevel(level);
    EXPECT_TRUE(datum.write(out));
    out.flush();
    return written(out);
}

// ---- distances ---------------------------------------------------------------------

TEST(LumDatumTest, DistancesAndAngles) {
    // The second argument is the offset k in normal · p = k, not a height along z. That is why the
    // same 1.0 gives z = 1 for the normal (0, 0, 1) and z = -1 for (0, 0, -1).
    const LumDatumPlane up(NaxVector(0, 0, 1), 1.0);                      // z = 1
    const LumDatumPlane down(NaxVector(0, 0, -1), 1.0);                   // z = -1
    const LumDatumPlane doubled(NaxVector(0, 0, 2), NaxVector(0, 0, 1));  // z = 1, normal 2 long
    const LumDatumPlane tilted(NaxVector(0, 2, 2), 0.0);  // 45 degrees, through the origin
    const LumDatumPoint point(5, 5, 5);
    const LumDatumPointTarget target(NaxVector(0, 3, 1), NaxVector(0, 0, 1), 0.5, false);
    const LumDatumAxis parallelAxis(NaxVector(1, 0, 0), NaxVector(0, 0, 4));  // 3 above z = 1
    const LumDatumAxis crossing(NaxVector(0, 0, 2), NaxVector(1, 1, 0));
    const LumDatumAxis skew(NaxVector(0, 1, 0), NaxVector(0, 0, 7));
    const LumDatumAxis parallelTo(NaxVector(3, 0, 0), NaxVector(0, 3, 4));
    // No half length is set, so the target measures as an unlimited line along z although its
    // direction is 4 long. The point (0, 3, 9) in the table is therefore 3 away, straight across,
    // and not measured from an end.
    LumDatumLineTarget longTarget(NaxVector(), NaxVector(0, 0, 4), NaxVector(1, 0, 0), 0.2);
    // With its type cleared, this point serves as a datum of no family. The table expects an
    // infinite distance and an angle of 0 when a plane, an axis or a point measures to it.
    LumDatumPoint none(0, 0, 0);
    none.clearType();
    const LumDatumCoordinates system;
    // The reference members also bind the temporary points written in the table. Brace
    // initialisation of an aggregate extends the life of such temporaries to that of the array;
    // with a constructor in Case they would dangle before the loop runs.
    struct Case {
        const char* name;
        const LumDatum& a;
        const LumDatum& b;
        double distance;
        double angle;
    };
    // The order of a and b matters for coordinate systems: a plane measuring to a system gives
    // infinity, while a system measuring to a plane gives -1. For the tilted plane and the
    // parallel axis, (0, 2, 2) · (0, 0, 4) = 8 divided by the normal's length 2√2 gives 2√2, so a
    // forgotten division would show.
    const Case cases[] = {
        {"opposite parallel planes", up, down, 2.0, 0.0},
        {"plane, plane of a long normal", up, doubled, 0.0, 0.0},
        {"tilted planes: the offsets' difference", up, tilted, 1.0, kPi / 4},
        {"long normal to a point", doubled, point, 4.0, 0.0},
        {"point to long normal", point, doubled, 4.0, 0.0},
        {"plane to point target", up, target, 0.0, 0.0},
        {"plane to parallel axis", up, parallelAxis, 3.0, 0.0},
        {"parallel axis to plane", parallelAxis, doubled, 3.0, 0.0},
        {"plane to crossing axis", up, crossing, 0.0, kHalfPi},
        {"tilted plane to parallel axis", tilted, parallelAxis, 2 * std::sqrt(2.0), 0.0},
        {"plane to long target", tilted, longTarget, 0.0, kPi / 4},
        {"parallel axes", parallelAxis, parallelTo, 3.0, 0.0},
        {"skew axes", parallelAxis, skew, 3.0, kHalfPi},
        {"axis to point", crossing, point, std::sqrt(32.0), 0.0},
        {"long target to a point 3 off", longTarget, LumDatumPoint(3, 0, 1), 3.0, 0.0},
        {"point to long target", LumDatumPoint(0, 3, 9), longTarget, 3.0, 0.0},
        {"long target to axis", longTarget, skew, 0.0, kHalfPi},
        {"points", point, target, std::sqrt(25 + 4 + 16.0), 0.0},
        {"none from a plane", up, none, HUGE_VAL, 0.0},
        {"none from an axis", crossing, none, HUGE_VAL, 0.0},
        {"none from a point", point, none, HUGE_VAL, 0.0},
        {"system from a plane", up, system, HUGE_VAL, 0.0},
        {"plane from a system", system, up, -1.0, 0.0},
        {"axis to a system", crossing, system, -1.0, 0.0},
        {"point to a system", point, system, -1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects -5, so a distance call that leaves the angle unwritten fails the check
        // below. The rows with an infinite distance also need the angle set to 0.
        double angle = -5.0;
        const double d = c.a.distance(c.b, &angle);
        // Infinity minus infinity is NaN, which lies within no tolerance, so infinite distances
        // have to be compared for equality.
        if (std::isinf(c.distance))
            EXPECT_EQ(d, c.distance);
        else
            EXPECT_NEAR(d, c.distance, 1e-12);
        // Rows that start from the system skip the angle check; the comparison is by address,
        // which works because the row holds a reference to that very object.
        if (&c.a != &system) {
            EXPECT_NEAR(angle, c.angle, 1e-12);
        }
    }
    // The signed distance of a point from a plane is the same from either side.
    const LumDatumPoint below(0, 0, -2);
    // The point at z = -2 lies below the plane z = 1, so the result is -2 - 1 = -3 in both
    // directions. Both calls pass a null angle, which distance has to accept.
    EXPECT_NEAR(up.distance(below, nullptr), -3.0, 1e-15);
    EXPECT_NEAR(below.distance(up, nullptr), -3.0, 1e-15);
}

TEST(LumDatumTest, CoordinateSystemsMeasureEachOther) {
    const LumDatumCoordinates a(Matrix4::translation(NaxVector(1, 2, 3)));
    const LumDatumCoordinates b(a);
    double angle = -1;
    EXPECT_EQ(a.distance(b, &angle), 0.0);
    EXPECT_EQ(angle, 0.0);
    const LumDatumCoordinates turned(Matrix4::translation(NaxVector(1, 2, 3)) *
                                     Matrix4::rotationAboutAxis(NaxVector(0, 0, 1), kHalfPi));
    // Both origins are at (1, 2, 3), so only the quarter turn about z separates the systems, and
    // it has to appear in the angle alone.
    EXPECT_NEAR(a.distance(turned, &angle), 0.0, 1e-15);
    EXPECT_NEAR(angle, kHalfPi, 1e-12);
    // The origins differ only in z, 7 against 3, which gives the distance 4.
    const LumDatumCoordinates moved(Matrix4::translation(NaxVector(1, 2, 7)));
    EXPECT_NEAR(a.distance(moved, &angle), 4.0, 1e-15);
    // The earlier calls have written to the angle, so it is set back to -1 here. After measuring
    // to a point it must still be -1: the refused pair returns -1 and leaves the caller's angle
    // alone.
    angle = -1;
    EXPECT_EQ(a.distance(LumDatumPoint(), &angle), -1.0);
    EXPECT_EQ(angle, -1.0);
}

TEST(LumDatumTest, RigidTransformsKeepDistancesAndAngles) {
    Noise noise(71);
    for (int k = 0; k < 10; ++k) {
        // The right-hand factor acts first, so each datum is turned about the origin and then
        // moved.
        const Matrix4 m = Matrix4::translation(noise.gaussVector(50)) *
                          Matrix4::rotationAboutAxis(noise.direction(), noise.uniform(0, 6));
        LumDatumLineTarget target(noise.gaussVector(2), noise.direction() * 3.0, noise.direction(),
                                  0.1);
        // A half length makes the direction twice as long as itself, so 1.5 agrees with the length
        // 3 given above and turns the unlimited target into a limited one.
        target.setHalfLength(1.5);
        std::unique_ptr<LumDatum> datums[] = {
            std::make_unique<LumDatumPlane>(noise.direction() * 2.0, noise.gaussVector(3)),
            std::make_unique<LumDatumAxis>(noise.direction(), noise.gaussVector(3)),
            std::make_unique<LumDatumPoint>(1, 2, 3),
            std::make_unique<LumDatumPointTarget>(noise.gaussVector(3), noise.direction(), 1, true),
            std::make_unique<LumDatumLineTarget>(target),
        };
        for (auto& a : datums)
            for (auto& b : datums) {
                // Only a datum against itself is skipped. Both orders of a pair are measured, 20
                // per round, so each family's distance code runs as the caller and as the
                // argument.
                if (a == b) continue;
                // transformed returns a new datum that the caller has to delete, hence the
                // unique_ptr around each result.
                std::unique_ptr<LumDatum> ma(a->transformed(m));
                std::unique_ptr<LumDatum> mb(b->transformed(m));
                double angle = 0;
                double movedAngle = 0;
                const double d = a->distance(*b, &angle);
                // The bound grows with the distance, since rounding error does too; the 1 keeps it
                // from shrinking to zero for datums that touch.
                EXPECT_NEAR(ma->distance(*mb, &movedAngle), d, 1e-9 * (1 + std::fabs(d)));
                EXPECT_NEAR(movedAngle, angle, 1e-7);
            }
    }
}

// ---- planes, axes and points ---------------------------------------------------------

TEST(LumDatumTest, PlaneAxisAndPointConstruction) {
    // The normal is kept at its given length and the offset is scaled with it: (0, 0, 2) · (0, 0,
    // 1) = 2, although the plane lies at z = 1.
    LumDatumPlane plane(NaxVector(0, 0, 2), NaxVector(0, 0, 1));
    EXPECT_EQ(plane.plane(), Plane(NaxVector(0, 0, 2), 2.0));
    EXPECT_EQ(plane.offset(), 2.0);
    // From (5, 5, 5) the excess is 10 - 2 = 8. Divided by the squared normal length 4 and
    // multiplied by the normal, it moves the point down by 4 to z = 1.
    EXPECT_EQ(plane.closestPoint(NaxVector(5, 5, 5)), NaxVector(5, 5, 1));
    std::unique_ptr<LumDatum> moved(plane.transformed(Matrix4::translation(NaxVector(0, 0, 3))));
    const auto& up = static_cast<const LumDatumPlane&>(*moved);
    // The transformed plane has a unit normal, unlike its source, so its offset is now the height
    // itself: 1 + 3 = 4.
    EXPECT_EQ(up.normal(), NaxVector(0, 0, 1));
    EXPECT_EQ(up.offset(), 4.0);
    EXPECT_EQ(up.corner(2), NaxVector(0, 0, 4));
    // Flipping negates normal and offset together, so the plane stays where it was: -2z = -2 is
    // still z = 1.
    plane.flip();
    EXPECT_EQ(plane.normal(), NaxVector(0, 0, -2));
    EXPECT_EQ(plane.offset(), -2.0);

    // Two parallel axes: no point from the lines, the midpoint from closestPointOfLines.
    const LumDatumAxis a(NaxVector(0, 0, 2), NaxVector(0, 0, 0));
    const LumDatumAxis b(NaxVector(0, 0, 1), NaxVector(4, 0, 5));
    // Parallel axes have no single nearest point, so this constructor leaves the position at the
    // zero vector. It has no return value to report that with, unlike closestPointOfLines.
    EXPECT_EQ(LumDatumPoint(a, b).position(), NaxVector());
    LumDatumPoint closest;
    EXPECT_TRUE(closestPointOfLines(a, b, closest));
    // x = 2 is halfway between the axes at x = 0 and x = 4. Points at other heights on that middle
    // line are just as near, so z = 2 fixes which one is chosen.
    EXPECT_EQ(closest.position(), NaxVector(2, 0, 2));
    // Skew axes: the midpoint of the common perpendicular.
    const LumDatumAxis c(NaxVector(0, 3, 0), NaxVector(1, 0, 6));
    EXPECT_TRUE(closestPointOfLines(a, c, closest));
    // The perpendicular runs from (0, 0, 6) to (1, 0, 6). The axis a ends at z = 2, so the result
    // shows that axes count as endless lines here.
    expectNear(closest.position(), NaxVector(0.5, 0, 6), 1e-15);
    expectNear(LumDatumPoint(a, c).position(), NaxVector(0.5, 0, 6), 1e-15);

    // Planes with normals of any length: the same axis and points.
    const LumDatumPlane p1(NaxVector(0, 0, 4), NaxVector(0, 0, 2));     // z = 2
    const LumDatumPlane p2(NaxVector(3, 0, 0), NaxVector(1, 0, 0));     // x = 1
    const LumDatumPlane p3(NaxVector(0, 0.5, 0), NaxVector(0, -1, 0));  // y = -1
    const Box3 box(NaxVector(-3, -3, -3), NaxVector(3, 3, 3));
    LumDatumAxis line;
    // The planes z = 2 and x = 1 meet in a line along y. The box is 6 deep in that direction but
    // the axis comes out 4 long, so its ends stop short of the faces.
    ASSERT_TRUE(LumDatumAxis::fromPlanes(p1, p2, box, line));
    EXPECT_NEAR(line.end(0).x, 1.0, 1e-15);
    EXPECT_NEAR(line.end(0).z, 2.0, 1e-15);
    EXPECT_NEAR(line.vector().length(), 4.0, 1e-15);
    // This plane is z = 7, parallel to p1, so there is no common line and the call returns false.
    EXPECT_FALSE(LumDatumAxis::fromPlanes(p1, LumDatumPlane(NaxVector(0, 0, 1), 7.0), box, line));
    LumDatumPoint corner;
    ASSERT_TRUE(intersectThreePlanes(p1, p2, p3, corner));
    expectNear(corner.position(), NaxVector(1, -1, 2), 1e-15);
    expectNear(LumDatumPoint(p1, p2, p3).position(), NaxVector(1, -1, 2), 1e-15);
    ASSERT_TRUE(intersectPlaneLine(p1, a, corner));
    expectNear(corner.position(), NaxVector(0, 0, 2), 1e-15);
    expectNear(LumDatumPoint(p1, a).position(), NaxVector(0, 0, 2), 1e-15);
    // The plane x = 1 runs parallel to the z axis, so they have no single common point.
    EXPECT_FALSE(intersectPlaneLine(p2, a, corner));

    // The mid plane of parallel lines and of skew lines.
    LumDatumPlane mid;
    EXPECT_TRUE(LumDatumPlane::midPlane(a, b, mid));
    EXPECT_NEAR(mid.plane().signedDistance(NaxVector(2, 7, 7)), 0.0, 1e-15);
    // The sign of the normal is left open, so only its magnitude along x is checked. The plane
    // itself is pinned by a point on it: x = 2 lies midway between the lines at x = 0 and x = 4.
    EXPECT_NEAR(std::fabs(mid.normal().x), 1.0, 1e-15);
    EXPECT_TRUE(LumDatumPlane::midPlane(a, c, mid));
    EXPECT_NEAR(std::fabs(mid.normal().x), 1.0, 1e-15);
    EXPECT_NEAR(mid.plane().signedDistance(NaxVector(0.5, 9, 9)), 0.0, 1e-15);

    // Centring an axis in a box.
    LumDatumAxis centred(NaxVector(0, 0, 1), NaxVector(1, 1, -10));
    // The axis starts at z = -10, outside the box. Centring slides it along its own line and sets
    // new ends at equal distances from the middle of the box, while x and y stay at 1.
    centred.centerInBox(box);
    EXPECT_EQ(centred.end(0), NaxVector(1, 1, -2));
    EXPECT_EQ(centred.end(1), NaxVector(1, 1, 2));
    LumDatumAxis reversed(centred);
    reversed.reverse();
    EXPECT_EQ(reversed.end(0), NaxVector(1, 1, 2));

    Box3 bounds;
    centred.bounds(bounds);
    EXPECT_EQ(bounds.min, NaxVector(1, 1, -2));
    // The box still holds the axis's extent at this point. It must come back empty, so bounds
    // replaces what it is given and does not add to it.
    LumDatumCoordinates().bounds(bounds);
    EXPECT_TRUE(bounds.isEmpty());
}

TEST(LumDatumTest, LineTargets) {
    // The contact direction is made perpendicular to the axis and of unit length: (1, 0, 1) loses
    // its z part and becomes (1, 0, 0).
    LumDatumLineTarget target(NaxVector(), NaxVector(0, 0, 1), NaxVector(1, 0, 1), 0.5);
    EXPECT_EQ(target.contactDirection(), NaxVector(1, 0, 0));
    // The direction becomes twice the half length, 4 long, and the ends lie 2 to either side of
    // the axis point.
    target.setHalfLength(2.0);
    EXPECT_EQ(target.direction(), NaxVector(0, 0, 4));
    EXPECT_EQ(target.startPoint(), NaxVector(0, 0, -2));
    EXPECT_EQ(target.endPoint(), NaxVector(0, 0, 2));
    target.setRefPointFromAxisPoint(0.25);
    // The axial coordinate counts from the axis point in lengths of the direction: z = 2 over
    // length 4 gives 0.5. The reference point set to 0.25 does not shift it; that enters only in
    // containsAxially.
    EXPECT_NEAR(target.axialCoordinate(NaxVector(5, 5, 2)), 0.5, 1e-15);
    EXPECT_TRUE(target.containsAxially(NaxVector(0, 0, 3)));  // |0.75 - 0.25| <= 2
    target.setContactDirection(NaxVector(0, 0, 3));           // along D: a perpendicular
    // Nothing remains of a contact direction parallel to the axis, so some perpendicular takes its
    // place. Which one is left open; only the right angle and the unit length are required.
    EXPECT_NEAR(dotProduct(target.contactDirection(), NaxVector(0, 0, 1)), 0.0, 1e-15);
    EXPECT_NEAR(target.contactDirection().length(), 1.0, 1e-15);

    LumDatumLineTarget plain(NaxVector(), NaxVector(0, 0, 2), NaxVector(0, 1, 0), 0);
    // simpleDatum hands over a new datum to the caller. For a target without a half length it is
    // an axis as long as the direction, centred on the axis point: 2 long gives z from -1 to 1.
    std::unique_ptr<LumDatum> axis(plain.simpleDatum());
    ASSERT_EQ(axis->type(), LumDatum::kAxis);
    EXPECT_EQ(static_cast<LumDatumAxis&>(*axis).end(0), NaxVector(0, 0, -1));
    EXPECT_EQ(static_cast<LumDatumAxis&>(*axis).end(1), NaxVector(0, 0, 1));
    // With no half length set the target has no ends, so a point 100 along the axis still counts
    // as inside.
    EXPECT_TRUE(plain.containsAxially(NaxVector(0, 0, 100)));

    const LumDatumPointTarget defaults;
    EXPECT_EQ(defaults.radius(), 0.0);
    EXPECT_FALSE(defaults.isOuterTarget());
    EXPECT_EQ(defaults.contactArea(), 0);
    std::unique_ptr<LumDatum> point(
        LumDatumPointTarget(NaxVector(1, 2, 3), NaxVector(0, 0, 1), 1, true).simpleDatum());
    EXPECT_EQ(point->type(), LumDatum::kPoint);
    EXPECT_EQ(static_cast<LumDatumPoint&>(*point).position(), NaxVector(1, 2, 3));
}

// ---- records -------------------------------------------------------------------------

TEST(LumDatumTest, RecordsOfPlanesAxesPointsAndTargets) {
    // A point: the plain record, and the versioned one read back.
    const LumDatumPoint point(1.5, -2, 3);
    EXPECT_EQ(recordOf(point), doubleBytes({1.5, -2, 3}));
    // The versioned form is the version number 2, three coordinates and one more byte: 4 + 24 + 1
    // = 29. The position checked after the read shows that the last byte is consumed too.
    Bytes versioned;
    be(versioned, 2, 4);
    versioned = concat({versioned, doubleBytes({4, 5, 6}), Bytes{1}});
    LumDatumPoint read;
    BinMemoryInput in = inputOver(versioned);
    EXPECT_TRUE(read.read(in));
    EXPECT_EQ(read.position(), NaxVector(4, 5, 6));
    EXPECT_EQ(in.tell(), 29);
    const Bytes plain = recordOf(point);
    BinMemoryInput plainIn = inputOver(plain);
    EXPECT_TRUE(read.read(plainIn));
    EXPECT_EQ(read.position(), point.position());

    // Line targets, version 1 and 2.
    LumDatumLineTarget target(NaxVector(1, 2, 3), NaxVector(0, 0, 1), NaxVector(0, 1, 0), 0.25);
    // Versions 1 and 2 hold the same ten numbers. Version 2 says that the direction's length
    // carries the half length, so 4 is read back as half length 2.
    Bytes v1;
    be(v1, 1, 4);
    v1 = concat({v1, doubleBytes({1, 2, 3, 0, 0, 1, 0, 1, 0, 0.25})});
    EXPECT_EQ(recordOf(target), v1);
    target.setHalfLength(2.0);
    Bytes v2;
    be(v2, 2, 4);
    v2 = concat({v2, doubleBytes({1, 2, 3, 0, 0, 4, 0, 1, 0, 0.25})});
    EXPECT_EQ(recordOf(target), v2);
    LumDatumLineTarget back;
    BinMemoryInput v2In = inputOver(v2);
    EXPECT_TRUE(back.read(v2In));
    EXPECT_EQ(back.halfLength(), 2.0);
    EXPECT_EQ(back.direction(), NaxVector(0, 0, 4));
    // Reading into the same object shows that a version 1 record clears the half length left by
    // the version 2 record before it.
    BinMemoryInput v1In = inputOver(v1);
    EXPECT_TRUE(back.read(v1In));
    EXPECT_EQ(back.halfLength(), 0.0);
    EXPECT_EQ(back.direction(), NaxVector(0, 0, 1));

    // Point targets: a version-1 record is an outer target.
    const LumDatumPointTarget pointTarget(NaxVector(1, 1, 1), NaxVector(0, 1, 0), 0.5, false);
    Bytes t2;
    be(t2, 2, 4);
    t2 = concat({t2, doubleBytes({1, 1, 1, 0, 1, 0, 0.5}), Bytes{0}});
    EXPECT_EQ(recordOf(pointTarget), t2);
    Bytes t1;
    be(t1, 1, 4);
    t1 = concat({t1, doubleBytes({1, 1, 1, 0, 1, 0, 0.5})});
    LumDatumPointTarget targetBack;
    // The older record ends after the radius, without the outer flag, and reads as true. The newer
    // record then goes into the same object, so its flag byte has to overwrite that value.
    BinMemoryInput t1In = inputOver(t1);
    EXPECT_TRUE(targetBack.read(t1In));
    EXPECT_TRUE(targetBack.isOuterTarget());
    BinMemoryInput t2In = inputOver(t2);
    EXPECT_TRUE(targetBack.read(t2In));
    EXPECT_FALSE(targetBack.isOuterTarget());

    // Planes and axes.
    const LumDatumPlane plane(NaxVector(0, 0, 2), NaxVector(0, 0, 1));
    // The fourth number is the negated offset, so the record holds the form ax + by + cz + d = 0.
    EXPECT_EQ(recordOf(plane), doubleBytes({0, 0, 2, -2}));
    const LumDatumAxis axis(NaxVector(0, 0, 2), NaxVector(1, 0, 0));
    // An axis is stored as its two end points, (1, 0, 0) and (1, 0, 2), and not as a point and a
    // direction.
    EXPECT_EQ(recordOf(axis), doubleBytes({1, 0, 0, 1, 0, 2}));

    // Every record cut short reads false and leaves the datum as it was.
    const std::pair<Bytes, LumDatum*> records[] = {
        {plain, new LumDatumPoint(7, 7, 7)},  {versioned, new LumDatumPoint(7, 7, 7)},
        {v2, new LumDatumLineTarget},         {t2, new LumDatumPointTarget},
        {recordOf(plane), new LumDatumPlane}, {recordOf(axis), new LumDatumAxis},
    };
    for (const auto& [bytes, datum] : records) {
        // The table holds bare pointers, so each datum is adopted here and freed at the end of its
        // turn.
        std::unique_ptr<LumDatum> owned(datum);
        const Bytes before = recordOf(*owned);
        const Bytes cut(bytes.begin(), bytes.end() - 1);
        BinMemoryInput cutIn = inputOver(cut);
        EXPECT_FALSE(owned->read(cutIn));
        EXPECT_EQ(recordOf(*owned), before);
    }
}

// A memory output that refuses to go back to the length of the outermost
// chunk (at byte 4): the close of a record fails.
class NoClosingOutput : public BinMemoryOutput {
public:
    bool seek(int64_t pos, bool fromStart) override {
        // Only the absolute seek to byte 4 is refused. Inner chunks have their lengths further on
        // and still close, so the failure comes from the outermost chunk alone.
        if (fromStart && pos == 4) return false;
        return BinMemoryOutput::seek(pos, fromStart);
    }
};

Bytes id16(const NaxID& id) {
    BinMemoryOutput out;
    id.write(out);
    out.flush();
    return written(out);
}

Bytes int4(int v) {
    Bytes b;
    be(b, static_cast<uint32_t>(v), 4);
    return b;
}

Bytes wide(const char* text) {
    Bytes b;
    // The cast keeps characters above 127 from being sign-extended where char is signed. The loop
    // stops at the terminating zero, which is not stored.
    for (const char* c = text; *c; ++c)
        be(b, static_cast<unsigned char>(*c), 2);
    return b;
}

class CoordinateRecordTest : public HostTest {
protected:
    // A system turned 90 degrees about z at (1, 2, 3) with an axis and a
    // plane constraint.
    static LumDatumCoordinates sample() {
        // The four vectors are the columns of the frame: X axis, Y axis, Z axis and origin.
        LumDatumCoordinates system(Matrix4(NaxVector(0, 1, 0), NaxVector(-1, 0, 0),
                                           NaxVector(0, 0, 1), NaxVector(1, 2, 3)));
        LumDatumCoordinates::ConstraintList list;
        // The arguments are the kind and then the flags, while the record stores the flags first:
        // (2, 1) here appears as flags 1, kind 2 in the expected bytes.
        auto* axis = new LumDatumCoordinates::Constraint(2, 1);
        axis->setDatum(new LumDatumAxis(NaxVector(0, 1, 0), NaxVector(1, 2, 3)));
        axis->setName("X axis");
        axis->setFirstFlag(true);
        auto* top = new LumDatumCoordinates::Constraint(7, 4);
        top->setDatum(new LumDatumPlane(NaxVector(0, 0, 1), 5.0));
        top->setName("Top");
        // The flip follows setDatum so that it turns the plane as well as setting the reversed
        // mark. The normal's zeros become -0.0, whose bytes differ from 0.0, and the offset 5
        // becomes -5, stored negated as 5.
        top->flip();
        list.push(axis);
        list.push(top);
        system.setConstraints(list);
        return system;
    }
    // The record is put together here from its parts, without calling write on the system, so that
    // a mistake shared by write and read cannot pass unseen.
    static Bytes expectedBytes() {
        const Bytes matrix = doubleBytes({0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1});
        auto constraint = [](int flags, int kind, int type, const char* name, const Bytes& datum,
                             bool first, bool reversed) {
            return chunk(
                0xB0002, 1,
                concat({id16(LumDatumCoordinates::constraintRecordId()), chunk(0, 0, int4(flags)),
                        chunk(1, 0, int4(kind)), chunk(2, 0, int4(type)),
                        chunk(3, 0, chunk(0x10005, 0, wide(name))),
                        chunk(4, 0, concat({Bytes{1}, datum})), chunk(5, 0, Bytes{first}),
                        chunk(6, 0, Bytes{0}), chunk(7, 0, Bytes{reversed})}));
        };
        return chunk(
            0xB0002, 0,
            concat({id16(LumDatumCoordinates::recordId()), chunk(1, 0, chunk(0x10004, 0, matrix)),
                    chunk(2, 0,
                          concat({int4(2),
                                  constraint(1, 2, 2, "X axis", doubleBytes({1, 2, 3, 1, 3, 3}),
                                             true, false),
                                  constraint(4, 7, 1, "Top", doubleBytes({-0.0, -0.0, -1, 5}),
                                             false, true)}))}));
    }
};

TEST_F(CoordinateRecordTest, BytesAndRoundTrip) {
    const LumDatumCoordinates system = sample();
    const Bytes bytes = recordOf(system, 1);
    EXPECT_EQ(bytes, expectedBytes());

    LumDatumCoordinates back;
    BinMemoryInput in = inputOver(bytes);
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.matrix(), system.matrix());
    // The count has to be asserted, since the loop below dereferences both constraints. They are
    // numbered from 1.
    ASSERT_EQ(back.constraintCount(), 2);
    for (int i = 1; i <= 2; ++i) {
        const auto* a = system.constraint(i);
        const auto* b = back.constraint(i);
        EXPECT_EQ(a->flags(), b->flags());
        EXPECT_EQ(a->kind(), b->kind());
        EXPECT_TRUE(a->name() == b->name());
        EXPECT_EQ(a->firstFlag(), b->firstFlag());
        EXPECT_EQ(a->reversed(), b->reversed());
        ASSERT_NE(b->datum(), nullptr);
        // Datums are compared through their records, which covers their family's stored numbers
        // without knowing the type.
        EXPECT_EQ(recordOf(*a->datum()), recordOf(*b->datum()));
    }
    EXPECT_EQ(recordOf(back, 1), bytes);
}

TEST_F(CoordinateRecordTest, BadRecordsReadFalse) {
    const Bytes bytes = recordOf(sample(), 1);
    const Matrix4 shifted = Matrix4::translation(NaxVector(9, 9, 9));
    // Cut short anywhere in the constraints.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 30, size_t(150)}) {
        LumDatumCoordinates back;
        const Bytes part(bytes.begin(), bytes.begin() + cut);
        BinMemoryInput in = inputOver(part);
        EXPECT_FALSE(back.read(in)) << cut;
    }
    // Another identifier or version: refused before anything changes.
    for (size_t at : {size_t(8), size_t(3)}) {
        Bytes other = bytes;
        // Byte 8 is the first of the 16-byte identifier and byte 3 belongs to the chunk header,
        // ahead of the length at byte 4. One changed bit in either must stop the read before the
        // matrix is touched.
        other[at] ^= 1;
        LumDatumCoordinates back(shifted);
        BinMemoryInput in = inputOver(other);
        EXPECT_FALSE(back.read(in)) << at;
        EXPECT_EQ(back.matrix(), shifted);
    }
    // A constraint count the chunk cannot hold is refused before any is read.
    Bytes lying = bytes;
    // The count follows the outer header (8), the identifier (16), two chunk headers (8 each), the
    // matrix of 16 doubles (128) and the header of the constraint chunk (8), so it is at byte 176.
    // The assertion below proves the offset before the byte is altered.
    const size_t countAt = 8 + 16 + 8 + 8 + 128 + 8;
    ASSERT_EQ(Bytes(lying.begin() + countAt, lying.begin() + countAt + 4), int4(2));
    // This makes the count at least 32514 in either byte order, far more than a chunk with two
    // constraints can hold.
    lying[countAt + 1] = 0x7f;
    LumDatumCoordinates back;
    BinMemoryInput in = inputOver(lying);
    EXPECT_FALSE(back.read(in));
    EXPECT_EQ(back.constraintCount(), 0);
}

TEST_F(CoordinateRecordTest, AFailedCloseIsReported) {
    NoClosingOutput out;
    out.setFormatLevel(1);
    EXPECT_FALSE(sample().write(out));
    NoClosingOutput constraintOut;
    constraintOut.setFormatLevel(1);
    EXPECT_FALSE(sample().constraint(1)->write(constraintOut));
    // The same constraint written to an ordinary output succeeds, so the failures above come from
    // the refused seek.
    BinMemoryOutput fine;
    fine.setFormatLevel(1);
    EXPECT_TRUE(sample().constraint(1)->write(fine));
}

TEST_F(CoordinateRecordTest, ConstraintsAndMatrices) {
    LumDatumCoordinates::Constraint empty;
    // Without a datum, flip only toggles the mark and returns its new state, so the second call
    // gives false and the record below is written unreversed.
    EXPECT_TRUE(empty.flip());
    EXPECT_FALSE(empty.flip());
    BinMemoryOutput out;
    out.setFormatLevel(1);
    EXPECT_TRUE(empty.write(out));
    out.flush();
    const Bytes bytes = written(out);
    // The target starts with flags and a datum on purpose: reading the empty record has to remove
    // the datum and reset the flags, not just leave them.
    LumDatumCoordinates::Constraint back(3, 3);
    back.setDatum(new LumDatumPoint(1, 1, 1));
    BinMemoryInput in = inputOver(bytes);
    EXPECT_TRUE(back.read(in));
    EXPECT_EQ(back.datum(), nullptr);
    EXPECT_EQ(back.flags(), 0);

    // Flip twice restores the datum and the flag; other datums are refused.
    LumDatumCoordinates::Constraint c;
    c.setDatum(new LumDatumAxis(NaxVector(0, 0, 1), NaxVector()));
    EXPECT_TRUE(c.flip());
    EXPECT_EQ(static_cast<LumDatumAxis*>(c.datum())->end(0), NaxVector(0, 0, 1));
    EXPECT_FALSE(c.flip());
    EXPECT_EQ(static_cast<LumDatumAxis*>(c.datum())->end(0), NaxVector());
    LumDatumPointTarget target;
    // The target lives on the stack, which works only because setDatum refuses it and takes no
    // hold of it.
    EXPECT_FALSE(c.setDatum(&target));
    LumDatumCoordinates::Constraint copy(c);
    // Copying a constraint clones its datum. Flipping the copy therefore cannot turn the
    // original's axis.
    EXPECT_NE(copy.datum(), c.datum());

    // setMatrix: left-handed frames get their Z negated, scaled ones are
    // orthonormalised.
    LumDatumCoordinates system(Matrix4::scaling(1, 1, -1));
    EXPECT_TRUE(system.matrix().isIdentity());
    // The rotation acts before the uneven scaling, so the axes end up neither of unit length nor
    // perpendicular, and setMatrix has both to repair.
    system.setMatrix(Matrix4::scaling(2, 3, 4) *
                     Matrix4::rotationAboutAxis(NaxVector(1, 1, 0), 0.3));
    EXPECT_TRUE(system.matrix().isRotation());
    // isRotation accepts mirrored frames too, so right-handedness needs this check of the
    // determinant's sign.
    EXPECT_GT(system.matrix().determinant3(), 0.0);

    // Axis constraints and transforms carry the constraints' datums along.
    LumDatumCoordinates::ConstraintList list;
    const LumDatumCoordinates frame(Matrix4::translation(NaxVector(1, 0, 0)));
    // The return value is 0 even though three constraints are added, so it cannot be used as their
    // number. The list counts from 1, and its second entry is the Y axis from (1, 0, 0) to (1, 1,
    // 0).
    EXPECT_EQ(frame.addAxisConstraints(list), 0);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list[3]->flags(), 4);
    EXPECT_EQ(static_cast<LumDatumAxis*>(list[2]->datum())->end(1), NaxVector(1, 1, 0));
    LumDatumCoordinates owner;
    owner.setConstraints(list);
    owner.transform(Matrix4::translation(NaxVector(0, 0, 5)));
    EXPECT_EQ(owner.center(), NaxVector(0, 0, 5));
    EXPECT_EQ(static_cast<LumDatumAxis*>(owner.constraint(1)->datum())->end(0), NaxVector(1, 0, 5));
    LumDatumCoordinates::ConstraintList again;
    EXPECT_EQ(owner.appendConstraintsTo(again), 3);
    // The appended list holds the owner's own constraint objects, not copies, so a change made
    // through either is seen by both.
    EXPECT_EQ(again[1], owner.constraint(1));
}

TEST(LumDatumTest, Printouts) {
    // A plane made from a normal and a point has no extent, so all four corners print as that
    // point. k is the unscaled offset, 2 for a plane at z = 1.
    LumDatumPlane plane(NaxVector(0, 0, 2), NaxVector(0, 0, 1));
    EXPECT_EQ(printed(plane),
              "Datum Plane:\n\tNormal = (0, 0, 2)\n\tk = 2\n\tCorner 1 = (0,0,1)\n"
              "\tCorner 2 = (0,0,1)\n\tCorner 3 = (0,0,1)\n\tCorner 4 = (0,0,1)\n");
    EXPECT_EQ(printed(LumDatumAxis(NaxVector(0, 0, 2), NaxVector())),
              "Datum Axis:\n\tDirection = (0,0,2)\n\tEnd 0 = (0,0,0)\n\tEnd 1 = (0,0,2)\n");
    EXPECT_EQ(printed(LumDatumPoint(1, 2, 3)), "Datum Point:\n\tCoord = (1,2,3)\n");
    EXPECT_EQ(printed(LumDatumPointTarget(NaxVector(1, 2, 3), NaxVector(0, 0, 1), 0.5, true)),
              "Datum Point Target:\n\tCoord = (1,2,3)\n\tNormal = (0,0,1)\n\tRadius = 0.5\n"
              "\tIs Outer Target = 1\n\tContact Area = 0\n");
    LumDatumLineTarget target(NaxVector(), NaxVector(0, 0, 1), NaxVector(1, 0, 0), 0.5);
    target.setHalfLength(1);
    EXPECT_EQ(printed(target),
              "Datum Line Target:\n\tAxis Point = (0,0,0)\n\tAxis Direction = (0,0,2)\n"
              "\tContact Direction = (1,0,0)\n\tRadius = 0.5\n\tHalf Length = 1\n"
              "\tRef Point From Axis Point = 0\n");
    EXPECT_EQ(printed(LumDatumCoordinates(Matrix4::translation(NaxVector(1, 2, 3)))),
              "Datum Coordinates:\n\tCenter = (1,2,3)\n\tX Direction = (1,0,0)\n"
              "\tY Direction = (0,1,0)\n\tZ Direction = (0,0,1)\n");
    EXPECT_EQ(linalg_test::captured([] { LumDatumPoint(4, 5, 6).dump(); }),
              "Datum Point:\n\tCoord = (4,5,6)\n");
}

TEST(LumDatumTest, Helpers) {
    // The size of a component counts, not its sign, and ties go to the later axis: (3, 3, 1) gives
    // 1 and (1, 3, 3) gives 2.
    EXPECT_EQ(dominantAxis(NaxVector(-3, 2, 1)), 0);
    EXPECT_EQ(dominantAxis(NaxVector(3, 3, 1)), 1);
    EXPECT_EQ(dominantAxis(NaxVector(1, 3, 3)), 2);
    // A zero vector comes back as zero instead of being divided by its length.
    EXPECT_EQ(normalizeInto(NaxVector()), NaxVector());
    EXPECT_EQ(normalizeInto(NaxVector(0, 3, 0)), NaxVector(0, 1, 0));
    EXPECT_NEAR(angleBetween(NaxVector(2, 0, 0), NaxVector(0, 0, 5)), kHalfPi, 1e-15);
    // Rounding can push the dot product of unit vectors just above 1, where the arc cosine is NaN.
    // The result must be exactly 0 there.
    EXPECT_EQ(angleBetweenUnit(NaxVector(1, 0, 0), NaxVector(1 + 1e-15, 0, 0)), 0.0);
    EXPECT_EQ(maxComponent(NaxVector(-1, 4, 2)), 4.0);
}

}  // namespace
