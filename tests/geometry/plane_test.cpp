/*
 * Checks a plane stored as a normal (a, b, c) and an offset d, where points on it satisfy normal ·
 * p = d. Planes are built in several ways and then measured, flipped, intersected with segments,
 * lines, planes and boxes, and moved by matrices. Many cases are tables run through one loop, with
 * values that can be worked out by hand. The tests also record what each call does to its outputs
 * on failure, which differs between calls: some leave them untouched, others write zeros.
 */
#include "geometry/plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include "geometry/box3.h"
#include "geometry/matrix4.h"
#include "support/vector_checks.h"

namespace {

const double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Stores the four values as given. The constructor taking four numbers is no substitute, since it
// reads the last one as an equation coefficient and stores it with the opposite sign.
Plane plane(double a, double b, double c, double d) {
    Plane p;
    p.set(a, b, c, d);
    return p;
}

// Compares coefficient by coefficient, so a plane and its flipped twin count as different although
// they contain the same points.
void expectPlaneNear(const Plane& p, const Plane& q, double tol = 1e-15) {
    EXPECT_NEAR(p.a, q.a, tol);
    EXPECT_NEAR(p.b, q.b, tol);
    EXPECT_NEAR(p.c, q.c, tol);
    EXPECT_NEAR(p.d, q.d, tol);
}

TEST(PlaneTest, ConstructionAndValidity) {
    EXPECT_FALSE(Plane().isValid());
    EXPECT_TRUE(plane(0, 0, 1, 5).isValid());
    // Validity asks for a nonzero normal, not one of unit length. Even 1e-300 passes, though its
    // square would underflow to 0.
    EXPECT_TRUE(plane(1e-300, 0, 0, 0).isValid());
    EXPECT_FALSE(plane(0, 0, 0, 5).isValid());
    EXPECT_FALSE(plane(kNotANumber, 0, 1, 0).isValid());
    EXPECT_FALSE(plane(0, 0, 1, kNotANumber).isValid());

    Plane xy(NaxVector(0, 0, 0), NaxVector(1, 0, 0), NaxVector(0, 1, 0));
    EXPECT_EQ(xy, plane(0, 0, 1, 0));
    // Swapping the last two points reverses the normal, so point order decides which side is
    // positive.
    Plane reversed(NaxVector(0, 0, 0), NaxVector(0, 1, 0), NaxVector(1, 0, 0));
    EXPECT_EQ(reversed, plane(0, 0, -1, 0));
    // The edges (3, 0, 0) and (0, 5, 0) have the cross product (0, 0, 15), which is normalized
    // before d is taken as 2.
    Plane lifted(NaxVector(0, 0, 2), NaxVector(3, 0, 2), NaxVector(0, 5, 2));
    EXPECT_EQ(lifted, plane(0, 0, 1, 2));
    // Coincident or collinear points give the invalid zero normal.
    EXPECT_FALSE(Plane(NaxVector(1, 1, 1), NaxVector(1, 1, 1), NaxVector(2, 0, 0)).isValid());
    EXPECT_FALSE(Plane(NaxVector(0, 0, 0), NaxVector(1, 1, 1), NaxVector(3, 3, 3)).isValid());

    // The first argument is the normal, scaled from length 5 to 1; d is then 0.6 + 0.8 = 1.4 from
    // the point (1, 1, 1).
    Plane np(NaxVector(0, 3, 4), NaxVector(1, 1, 1));
    expectPlaneNear(np, plane(0, 0.6, 0.8, 1.4));
    NaxVector n(0, 2, 0);
    // Given a normal and an offset, the constructor keeps the length of 2, unlike the one that
    // takes a normal and a point.
    EXPECT_EQ(Plane(n, 7.0), plane(0, 2, 0, 7));
    EXPECT_EQ(Plane(&n, 7.0), plane(0, 2, 0, 7));
    // Equation coefficients: a x + b y + c z + e = 0.
    EXPECT_EQ(Plane(1.0, 0.0, 0.0, -3.0), plane(1, 0, 0, 3));
    EXPECT_NE(Plane(1.0, 0.0, 0.0, -3.0), plane(1, 0, 0, -3));
}

TEST(PlaneTest, DistancesProjectionAndFlip) {
    Plane p = plane(0, 0, 1, 5);
    EXPECT_EQ(p.normal(), NaxVector(0, 0, 1));
    EXPECT_EQ(p.signedDistance(NaxVector(1, 2, 7)), 2.0);
    EXPECT_EQ(p.signedDistance(NaxVector(1, 2, 3)), -2.0);
    // A point on the plane itself counts as positive.
    EXPECT_TRUE(p.isOnPositiveSide(NaxVector(0, 0, 5)));
    EXPECT_FALSE(p.isOnPositiveSide(NaxVector(0, 0, 4.9)));
    EXPECT_EQ(p.project(NaxVector(1, 2, 3)), NaxVector(1, 2, 5));
    p.flip();
    // All four values change sign, so the plane contains the same points but its sides trade
    // places.
    EXPECT_EQ(p, plane(0, 0, -1, -5));
    EXPECT_EQ(p.signedDistance(NaxVector(1, 2, 7)), -2.0);
}

TEST(PlaneTest, SegmentIntersection) {
    const Plane ground = plane(0, 0, 1, 0);
    // With crossingOnly set, a hit needs ends on different sides; without it the whole line
    // through them is used.
    struct Case {
        NaxVector e1, e2;
        bool crossingOnly;
        bool hit;
        double t;
        NaxVector point;
    };
    // The parameter runs from e2 to e1: the point is e2 + t * (e1 - e2). In the first row -3 +
    // 0.75 * 4 = 0. For ends at heights 1 and 2 the line meets the ground at t = 2, outside the
    // segment.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, -3}, true, true, 0.75, {0, 0, 0}},
        {{0, 0, 1}, {0, 0, -3}, false, true, 0.75, {0, 0, 0}},
        {{0, 0, 1}, {0, 0, 2}, true, false, 0, {}},
        {{0, 0, 1}, {0, 0, 2}, false, true, 2, {0, 0, 0}},
        {{4, 2, 0}, {0, 0, -1}, true, true, 1, {4, 2, 0}},  // an end on the plane
        {{0, 0, -1}, {4, 2, 0}, true, true, 0, {4, 2, 0}},  // the other end on it
        {{1, 1, 0}, {2, 2, 0}, true, false, 0, {}},         // both on it: same side
        {{0, 0, 3}, {5, 5, 3}, false, false, 0, {}},        // parallel line
        {{2, 0, 1}, {0, 2, -1}, true, true, 0.5, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        NaxVector point(9, 9, 9);
        double t = 99;
        EXPECT_EQ(ground.intersectSegment(c.e1, c.e2, &point, &t, c.crossingOnly), c.hit);
        if (c.hit) {
            EXPECT_EQ(t, c.t);
            EXPECT_EQ(point, c.point);
        } else {
            // A miss leaves both outputs as they were, so the fill values must survive.
            EXPECT_EQ(t, 99.0);
            EXPECT_EQ(point, NaxVector(9, 9, 9));
        }
    }
    // Both outputs are optional.
    EXPECT_TRUE(
        ground.intersectSegment(NaxVector(0, 0, 1), NaxVector(0, 0, -1), nullptr, nullptr, true));
}

TEST(PlaneTest, LineIntersection) {
    Plane p = plane(0, 0, 1, 2);
    NaxVector q(9, 9, 9);
    // The second argument is a direction, not an end point: z falls from 5 to 2 at parameter 0.3
    // while x and y stay at 1.
    ASSERT_TRUE(p.intersectLine(NaxVector(1, 1, 5), NaxVector(0, 0, -10), q));
    EXPECT_EQ(q, NaxVector(1, 1, 2));
    ASSERT_TRUE(p.intersectLine(NaxVector(0, 0, 0), NaxVector(1, 0, 1), q));
    expectNear(q, NaxVector(2, 0, 2), 1e-15);
    NaxVector kept(9, 9, 9);
    EXPECT_FALSE(p.intersectLine(NaxVector(0, 0, 0), NaxVector(1, 0, 0), kept));
    // A tiny slope is treated as parallel, although exact arithmetic would find a hit near x =
    // 2e11.
    EXPECT_FALSE(p.intersectLine(NaxVector(0, 0, 0), NaxVector(1, 0, 1e-11), kept));
    EXPECT_FALSE(p.intersectLine(NaxVector(0, 0, 0), NaxVector(0, 0, 0), kept));
    EXPECT_EQ(kept, NaxVector(9, 9, 9));
}

TEST(PlaneTest, PlaneIntersection) {
    const Plane z0 = plane(0, 0, 1, 0), x1 = plane(1, 0, 0, 1);
    NaxVector point, dir;
    // The direction is the first normal cross the second, which is why the swapped call below
    // reverses it while the point stays the same.
    ASSERT_TRUE(z0.intersect(x1, point, dir));
    EXPECT_EQ(dir, NaxVector(0, 1, 0));
    EXPECT_EQ(point, NaxVector(1, 0, 0));
    ASSERT_TRUE(x1.intersect(z0, point, dir));
    EXPECT_EQ(dir, NaxVector(0, -1, 0));
    EXPECT_EQ(point, NaxVector(1, 0, 0));

    // Normals need not be of unit length: 2z = 4 and 3x = 3.
    ASSERT_TRUE(plane(0, 0, 2, 4).intersect(plane(3, 0, 0, 3), point, dir));
    expectNear(point, NaxVector(1, 0, 2));
    // An oblique pair: z = 0 and x + z = 2 meet on x = 2, z = 0.
    const double r = std::sqrt(0.5);
    ASSERT_TRUE(z0.intersect(plane(r, 0, r, 2 * r), point, dir));
    expectNear(point, NaxVector(2, 0, 0), 1e-15);
    expectNear(dir, NaxVector(0, 1, 0), 1e-15);

    // Parallel planes: false, with the zero direction written.
    dir.set(5, 5, 5);
    // The direction was filled with fives beforehand, so the zeros prove a write. Callers cannot
    // count on the old direction surviving a false result.
    EXPECT_FALSE(z0.intersect(plane(0, 0, -3, 1), point, dir));
    EXPECT_EQ(dir, NaxVector(0, 0, 0));
}

TEST(PlaneTest, BoxIntersection) {
    const Box3 unit(NaxVector(0, 0, 0), NaxVector(1, 1, 1));
    struct Case {
        Plane p;
        bool hit;
    };
    // Makes (s, s, s) a unit normal along the box diagonal. The corner (1, 1, 1) then lies at 3 *
    // s, and 3.01 * s is just beyond it.
    const double s = 1 / std::sqrt(3.0);
    const Case cases[] = {
        {plane(0, 0, 1, 0.5), true},
        {plane(0, 0, 1, 1), true},  // touching a face
        {plane(0, 0, 1, 0), true},
        {plane(0, 0, 1, 1.5), false},
        {plane(0, 0, -1, 0.1), false},
        {plane(s, s, s, 3 * s), true},  // touching at a corner (exactly representable)
        {plane(s, s, s, 3.01 * s), false},
        {plane(1, -1, 0, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.p.intersectsBox(unit), c.hit) << c.p;
    // An empty box meets no plane.
    EXPECT_FALSE(plane(0, 0, 1, 0).intersectsBox(Box3()));
}

TEST(PlaneTest, RectangleOverBox) {
    const Box3 box(NaxVector(0, 0, 0), NaxVector(1, 2, 3));
    NaxVector r[4];
    ASSERT_TRUE(plane(0, 0, 1, 2).rectangleOverBox(box, r));
    // The corner order is part of the result: r[1] and r[2] are the neighbours of r[0], and r[3]
    // is opposite it.
    expectNear(r[0], NaxVector(0, 0, 2));
    expectNear(r[1], NaxVector(0, 2, 2));
    expectNear(r[2], NaxVector(1, 0, 2));
    expectNear(r[3], NaxVector(1, 2, 2));

    // A tilted plane: the corners lie in it and the rectangle covers the
    // projection of every box corner.
    Plane tilted(NaxVector(1, 1, 2), NaxVector(0.5, 0.5, 0.5));
    ASSERT_TRUE(tilted.rectangleOverBox(box, r));
    for (const NaxVector& c : r)
        EXPECT_NEAR(tilted.signedDistance(c), 0.0, 1e-14);
    // The right angle between these edges, together with r[3] = r[1] + e1, is enough to prove a
    // rectangle.
    NaxVector e1 = r[2] - r[0], e2 = r[1] - r[0];
    EXPECT_NEAR(dotProduct(e1, e2), 0.0, 1e-14);
    expectNear(r[3], r[1] + e1, 1e-14);
    NaxVector corners[8];
    box.corners(corners);
    for (const NaxVector& c : corners) {
        NaxVector q = tilted.project(c) - r[0];
        // Expresses the projected corner as fractions of the two edges. Values from 0 to 1 are
        // inside the rectangle, with 1e-12 allowed for rounding.
        double u = dotProduct(q, e1) / e1.lengthSquared();
        double v = dotProduct(q, e2) / e2.lengthSquared();
        EXPECT_GE(u, -1e-12);
        EXPECT_LE(u, 1 + 1e-12);
        EXPECT_GE(v, -1e-12);
        EXPECT_LE(v, 1 + 1e-12);
    }

    // Fills the corners so that the zeros written for an empty box can be told from old contents.
    for (NaxVector& c : r)
        c.set(7, 7, 7);
    EXPECT_FALSE(plane(0, 0, 1, 2).rectangleOverBox(Box3(), r));
    for (const NaxVector& c : r)
        EXPECT_EQ(c, NaxVector(0, 0, 0));
}

TEST(PlaneTest, TransformFollowsThePoints) {
    struct Case {
        Matrix4 m;
        Plane expected;
    };
    // Every case starts from the plane z = 1. The mirrored scaling sends it to z = -4 with the
    // normal turned down, so d becomes 4; uniform scaling by 2 changes d but keeps the normal at
    // unit length.
    const Case cases[] = {
        {Matrix4::translation(NaxVector(0, 0, 2)), plane(0, 0, 1, 3)},
        {Matrix4::rotationAboutAxis(NaxVector(1, 0, 0), std::numbers::pi / 2), plane(0, -1, 0, 1)},
        {Matrix4::scaling(2), plane(0, 0, 1, 2)},
        {Matrix4::scaling(1, 1, -4), plane(0, 0, -1, 4)},
    };
    for (const Case& c : cases) {
        Plane p = plane(0, 0, 1, 1);
        p.transform(c.m);
        expectPlaneNear(p, c.expected);
    }
    // A general transform: the images of points of the plane lie in the result.
    Matrix4 m = Matrix4::rotationAboutAxis(NaxVector(1, 2, 3), 0.9) * Matrix4::scaling(2, 3, 0.5);
    m.setTranslation(NaxVector(4, -5, 6));
    Plane p(NaxVector(1, 0, 0), NaxVector(0, 1, 0), NaxVector(1, 1, 1));
    // The fourth point is not one of the three that define the plane, so the check covers more
    // than the defining points.
    const NaxVector onPlane[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {3, -1, 1}};
    Plane moved = p;
    moved.transform(m);
    EXPECT_NEAR(moved.normal().length(), 1.0, 1e-15);
    for (const NaxVector& q : onPlane) {
        // Confirms that the sample really lies on the original plane, so that a failure below can
        // only concern the transform.
        ASSERT_NEAR(p.signedDistance(q), 0.0, 1e-15);
        EXPECT_NEAR(moved.signedDistance(m.transformPoint(q)), 0.0, 1e-13);
    }

    Plane invalid;
    invalid.transform(Matrix4::translation(NaxVector(1, 1, 1)));
    EXPECT_EQ(invalid, Plane());
}

TEST(PlaneTest, VectorAcrossPlaneAndText) {
    // The dot product is 0.2, and its square, 0.04, lies between the two limits below. A unit
    // normal would give 0.01 and fail both.
    Plane p = plane(0, 0, 2, 0);  // the normal is used as stored
    EXPECT_TRUE(NaxVector(1, 0, 0.1).isNotParallelTo(p, 0.03));
    EXPECT_FALSE(NaxVector(1, 0, 0.1).isNotParallelTo(p, 0.05));

    std::ostringstream out;
    out << plane(0, 0, 1, 5);
    EXPECT_EQ(out.str(), "(0 0 1 : 5) ");
}

}  // namespace
