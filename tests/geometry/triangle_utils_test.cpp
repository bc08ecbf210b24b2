/*
 * Pins the triangle, line and tetrahedron helpers, the small linear solvers, the scalar helpers
 * and the polynomial root finders to values worked out by hand. Where an input has no answer, such
 * as collinear points or dependent columns, many of these calls return false or null and must
 * leave the output alone, so outputs are seeded with 9 to make a stray write visible. The normals
 * and the plane projection answer degenerate input differently: with a zero vector, a NaN or the
 * point itself.
 */
#include "geometry/triangle_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/polynomial_roots.h"
#include "support/vector_checks.h"

namespace {

TEST(TriangleUtilsTest, CircleAndSphereCentres) {
    struct Case {
        NaxVector a, b, c, centre;
    };
    // In a right triangle the centre is the middle of the hypotenuse: (2, 0, 0) and (0, 2, 0) give
    // (1, 1, 0). The last case is also right-angled, but lies far from the origin, where rounding
    // weighs more.
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 1, 0}},
        {{2, 0, 0}, {0, 2, 0}, {0, 0, 0}, {1, 1, 0}},  // the reference vertex at the origin
        {{1, 0, 5}, {-1, 0, 5}, {0, 1, 5}, {0, 0, 5}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {{1000, 1000, 0}, {1001, 1000, 0}, {1000, 1001, 1}, {1000.5, 1000.5, 0.5}},
    };
    for (const Case& c : cases) {
        NaxVector out(9, 9, 9);
        ASSERT_TRUE(circumcenter(c.a, c.b, c.c, out));
        expectNear(out, c.centre, 1e-12);
        // Equal distance to all three vertices is checked separately from the tabulated centre.
        double ra = squaredDistance(out, c.a);
        EXPECT_NEAR(squaredDistance(out, c.b), ra, 1e-9);
        EXPECT_NEAR(squaredDistance(out, c.c), ra, 1e-9);
    }
    NaxVector kept(9, 9, 9);
    // Collinear points, then a triangle whose first and third vertices coincide: neither has a
    // circumcircle.
    EXPECT_FALSE(circumcenter(NaxVector(0, 0, 0), NaxVector(1, 1, 1), NaxVector(2, 2, 2), kept));
    EXPECT_FALSE(circumcenter(NaxVector(1, 1, 0), NaxVector(3, 0, 0), NaxVector(1, 1, 0), kept));
    EXPECT_EQ(kept, NaxVector(9, 9, 9));

    NaxVector centre;
    ASSERT_TRUE(sphereCenter(NaxVector(1, 0, 0), NaxVector(-1, 0, 0), NaxVector(0, 1, 0),
                             NaxVector(0, 0, 1), centre));
    expectNear(centre, NaxVector(0, 0, 0));
    // Each of the four points lies 3 away from (1, 2, 3) along an axis.
    ASSERT_TRUE(sphereCenter(NaxVector(4, 2, 3), NaxVector(1, 5, 3), NaxVector(1, 2, 6),
                             NaxVector(1, 2, 0), centre));
    expectNear(centre, NaxVector(1, 2, 3), 1e-14);
    // The corners of a square lie in one plane, so infinitely many spheres pass through them.
    EXPECT_FALSE(sphereCenter(NaxVector(0, 0, 0), NaxVector(1, 0, 0), NaxVector(0, 1, 0),
                              NaxVector(1, 1, 0), kept));
    EXPECT_EQ(kept, NaxVector(9, 9, 9));
}

TEST(TriangleUtilsTest, SmallSolvers) {
    NaxVector x(9, 9, 9);
    // Unit columns give x = -r.
    ASSERT_TRUE(solveConditioned3(NaxVector(1, 0, 0), NaxVector(0, 1, 0), NaxVector(0, 0, 1),
                                  NaxVector(1, -2, 3), x));
    EXPECT_EQ(x, NaxVector(-1, 2, -3));
    // A diagonal matrix always passes the conditioning test.
    ASSERT_TRUE(solveConditioned3(NaxVector(1e-6, 0, 0), NaxVector(0, 1e6, 0), NaxVector(0, 0, 1),
                                  NaxVector(1, 1, 1), x));
    // The system is columns times x plus r = 0, so 1e-6 * x = -1 gives -1e6 and 1e6 * y = -1 gives
    // -1e-6.
    expectNear(x, NaxVector(-1e6, -1e-6, -1), 1e-9);
    // Badly conditioned although the determinant is 1e-3.
    NaxVector kept(9, 9, 9);
    EXPECT_FALSE(solveConditioned3(NaxVector(1, 0, 0), NaxVector(1, 1e-3, 0), NaxVector(0, 0, 1),
                                   NaxVector(1, 1, 1), kept));
    // Just well enough conditioned: 0.005 < 0.006.
    EXPECT_TRUE(solveConditioned3(NaxVector(1, 0, 0), NaxVector(1, 6e-3, 0), NaxVector(0, 0, 1),
                                  NaxVector(1, 1, 1), x));
    // The second column is twice the first, so the determinant is zero.
    EXPECT_FALSE(solveConditioned3(NaxVector(1, 2, 3), NaxVector(2, 4, 6), NaxVector(0, 0, 1),
                                   NaxVector(1, 1, 1), kept));
    EXPECT_EQ(kept, NaxVector(9, 9, 9));

    const double u[2] = {1, 0}, v[2] = {1, 2}, r[2] = {-3, -4};
    double st[2] = {9, 9};
    // Solves s * u + t * v + r = 0: the second row, 2t - 4 = 0, gives t = 2, and the first, s + t
    // - 3 = 0, gives s = 1.
    ASSERT_TRUE(solve2x2(u, v, r, st));
    EXPECT_EQ(st[0], 1.0);
    EXPECT_EQ(st[1], 2.0);
    const double w[2] = {2, 0};
    double untouched[2] = {9, 9};
    EXPECT_FALSE(solve2x2(u, w, r, untouched));
    EXPECT_EQ(untouched[0], 9.0);
}

TEST(TriangleUtilsTest, NormalsVolumesAndProjections) {
    NaxVector n;
    // The normal points against the cross product (b - a) x (c - a), which would be +z for this
    // triangle.
    EXPECT_EQ(triangleNormal(NaxVector(0, 0, 0), NaxVector(1, 0, 0), NaxVector(0, 1, 0), n),
              NaxVector(0, 0, -1));
    // Collinear vertices give the zero vector, not a NaN.
    EXPECT_EQ(triangleNormal(NaxVector(0, 0, 0), NaxVector(1, 1, 1), NaxVector(3, 3, 3), n),
              NaxVector(0, 0, 0));
    // Scaled against overflow and underflow.
    triangleNormal(NaxVector(0, 0, 0), NaxVector(1e200, 0, 0), NaxVector(0, 1e200, 0), n);
    // The plain cross product would be 1e400, beyond the range of a double, and 1e-400 in the next
    // case would vanish to zero.
    EXPECT_EQ(n, NaxVector(0, 0, -1));
    triangleNormal(NaxVector(0, 0, 0), NaxVector(1e-200, 0, 0), NaxVector(0, 1e-200, 0), n);
    EXPECT_EQ(n, NaxVector(0, 0, -1));
    triangleNormalDirection(NaxVector(0, 0, 0), NaxVector(4, 0, 0), NaxVector(0, 2, 0), n);
    // The direction is not brought to unit length. The edges' cross product is 8 long, and 0.5 is
    // 8 / 4^2, as if both edges were measured in units of the largest coordinate, 4.
    EXPECT_EQ(n, NaxVector(0, 0, -0.5));
    triangleNormalDirection(NaxVector(1, 1, 1), NaxVector(1, 1, 1), NaxVector(1, 1, 1), n);
    // Unlike triangleNormal, this variant gives a NaN when the vertices coincide, so callers must
    // rule that out or test for it.
    EXPECT_TRUE(std::isnan(n.x));

    const NaxVector o(0, 0, 0), ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    // The volume is negative when the edges from the first vertex are right-handed. Swapping two
    // vertices flips the sign, and tetraVolume drops it.
    EXPECT_DOUBLE_EQ(signedTetraVolume(o, ex, ey, ez), -1.0 / 6);
    EXPECT_DOUBLE_EQ(signedTetraVolume(o, ey, ex, ez), 1.0 / 6);
    EXPECT_DOUBLE_EQ(tetraVolume(o, ex, ey, ez), 1.0 / 6);
    EXPECT_EQ(tetraVolume(o, ex, ey, NaxVector(5, 5, 0)), 0.0);

    NaxVector p;
    EXPECT_EQ(projectToTrianglePlane(o, ex, ey, NaxVector(3, 4, 5), p), NaxVector(3, 4, 0));
    EXPECT_EQ(projectToTrianglePlane(o, ex, ey, NaxVector(3, 4, 0), p), NaxVector(3, 4, 0));
    EXPECT_EQ(projectToTrianglePlane(o, ex, NaxVector(2, 0, 0), NaxVector(3, 4, 5), p),
              NaxVector(3, 4, 5));  // degenerate triangle
    // The plane is x + y + z = 1, whose nearest point to the origin is (1/3, 1/3, 1/3).
    expectNear(projectToTrianglePlane(ex, ey, ez, o, p), NaxVector(1, 1, 1) / 3.0);

    NaxVector foot(9, 9, 9);
    EXPECT_EQ(closestPointOnLine(NaxVector(2, 0, 0), NaxVector(0, 0, 0), NaxVector(5, 3, 0), foot),
              &foot);
    // The line is unbounded: the foot at x = 5 lies outside the two given points at 0 and 2.
    EXPECT_EQ(foot, NaxVector(5, 0, 0));
    foot.set(9, 9, 9);
    EXPECT_EQ(closestPointOnLine(ex, ex, o, foot), nullptr);
    EXPECT_EQ(foot, NaxVector(9, 9, 9));

    EXPECT_EQ(squaredDistanceToLine(NaxVector(2, 0, 0), o, NaxVector(5, 3, 4)), 25.0);
    // Coinciding points give 0 here, so a zero result alone does not prove that the point is on a
    // line.
    EXPECT_EQ(squaredDistanceToLine(ex, ex, NaxVector(5, 3, 4)), 0.0);
    // The squared length 1 less the squared projection on the diagonal, 1/3, leaves 2/3.
    EXPECT_NEAR(squaredDistanceToLine(o, NaxVector(1, 1, 1), NaxVector(1, 0, 0)), 2.0 / 3, 1e-15);

    NaxVector mid;
    EXPECT_EQ(midpoint(NaxVector(1, 2, 3), NaxVector(3, 2, -3), mid), 1);
    EXPECT_EQ(mid, NaxVector(2, 2, 0));
}

TEST(TriangleUtilsTest, ScalarHelpers) {
    struct Angle {
        double x, y, angle;
    };
    // Angles run counter-clockwise from the positive x axis within [0, 2 pi), and the origin
    // counts as 0.
    const Angle angles[] = {{1, 0, 0},
                            {0, 1, std::numbers::pi / 2},
                            {-1, 0, std::numbers::pi},
                            {0, -1, 3 * std::numbers::pi / 2},
                            {1, -1, 7 * std::numbers::pi / 4},
                            {0, 0, 0},
                            {-2, 2, 3 * std::numbers::pi / 4}};
    for (const Angle& a : angles)
        EXPECT_NEAR(polarAngle(a.x, a.y), a.angle, 1e-15);
    // Just below the positive x axis the angle stays inside [0, 2 pi).
    EXPECT_EQ(polarAngle(1, -1e-300), 0.0);
    // Adding 2 pi to -1e-300 rounds to 2 pi itself, so that case has to fold to 0; -1e-7 is large
    // enough to survive the addition.
    EXPECT_LT(polarAngle(1, -1e-7), 2 * std::numbers::pi);
    EXPECT_GT(polarAngle(1, -1e-7), 6.28);

    EXPECT_EQ(linearMap(5, 0, 10, 100, 200), 150.0);
    // Inputs outside the source range are extrapolated, not clamped: -1 * -4 = 4.
    EXPECT_EQ(linearMap(-1, 0, 1, 0, -4), 4.0);

    struct Sort {
        int a, b, c, swaps;
    };
    // The count equals the number of out-of-order pairs. 3, 1, 2 becomes 1, 3, 2 and then 1, 2, 3,
    // so two swaps; equal values are not swapped.
    const Sort sorts[] = {{1, 2, 3, 0}, {3, 1, 2, 2}, {3, 2, 1, 3}, {2, 1, 3, 1},
                          {1, 3, 2, 1}, {2, 3, 1, 2}, {2, 2, 1, 2}, {5, 5, 5, 0}};
    for (const Sort& s : sorts) {
        int a = s.a, b = s.b, c = s.c;
        EXPECT_EQ(sortThree(&a, &b, &c), s.swaps) << s.a << s.b << s.c;
        EXPECT_LE(a, b);
        EXPECT_LE(b, c);
    }
}

TEST(PolynomialRootsTest, Quadratics) {
    double r1 = 9, r2 = 9;
    ASSERT_TRUE(quadraticRoots(1, -3, 2, &r1, &r2));
    EXPECT_EQ(r1, 1.0);
    EXPECT_EQ(r2, 2.0);
    // A negative leading coefficient reverses the order.
    ASSERT_TRUE(quadraticRoots(-1, 3, -2, &r1, &r2));
    EXPECT_EQ(r1, 2.0);
    EXPECT_EQ(r2, 1.0);
    ASSERT_TRUE(quadraticRoots(1, -4, 4, &r1, &r2));
    EXPECT_EQ(r1, 2.0);
    EXPECT_EQ(r2, 2.0);
    ASSERT_TRUE(quadraticRoots(0, 2, -3, &r1, &r2));
    EXPECT_EQ(r1, 1.5);
    EXPECT_EQ(r2, 1.5);
    r1 = r2 = 9;
    // No real root, then a constant without any root: both refuse and keep the outputs.
    EXPECT_FALSE(quadraticRoots(1, 0, 1, &r1, &r2));
    EXPECT_FALSE(quadraticRoots(0, 0, 1, &r1, &r2));
    EXPECT_EQ(r1, 9.0);

    struct Case {
        double a, b, c, e;
        int count;
        double first, second;
    };
    // Here the larger root comes first whatever the sign of a, unlike quadraticRoots, and a double
    // root is counted once. 1 - 1e-20 rounds to 1 in a double, so that row is the double root
    // again.
    const Case cases[] = {
        {1, -3, 2, 1e-9, 2, 2, 1},         {-1, 3, -2, 1e-9, 2, 2, 1}, {0, 0, 1, 1e-9, 0, 0, 0},
        {1e-12, 2, -4, 1e-9, 1, 2, 0},  // linear within the tolerance
        {1, -2, 1, 1e-9, 1, 1, 0},      // double root
        {1, -2, 1 - 1e-20, 1e-9, 1, 1, 0}, {1, 0, 1, 1e-9, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int count = -1;
        double roots[2] = {0, 0};
        quadraticRootsTol(c.a, c.b, c.c, c.e, &count, roots);
        EXPECT_EQ(count, c.count);
        if (count >= 1) {
            EXPECT_DOUBLE_EQ(roots[0], c.first);
        }
        if (count == 2) {
            EXPECT_DOUBLE_EQ(roots[1], c.second);
        }
    }
}

TEST(PolynomialRootsTest, Cubics) {
    struct Case {
        double a, b, c;
        int count;
        double roots[3];
    };
    // The cubic is x^3 + a x^2 + b x + c. Roots come in the routine's own order, not sorted (3, 1,
    // 2 in the first row), and a triple root is listed three times.
    const Case cases[] = {
        {-6, 11, -6, 3, {3, 1, 2}}, {0, 0, -1, 1, {1}},
        {0, 0, 8, 1, {-2}},         {-3, 3, -1, 3, {1, 1, 1}},  // (x - 1)^3
        {0, -1, 0, 3, {1, -1, 0}},                              // x^3 - x
        {1, 1, 1, 1, {-1}},                                     // (x + 1)(x^2 + 1)
        {-2, -5, 6, 3, {3, -2, 1}},                             // (x - 1)(x + 2)(x - 3)
    };
    for (const Case& c : cases) {
        int count = 0;
        double roots[3] = {0, 0, 0};
        cubicRoots(c.a, c.b, c.c, &count, roots);
        // Has to stop the test on a mismatch, because the loop below uses count to index an array
        // of three.
        ASSERT_EQ(count, c.count) << c.a << " " << c.b << " " << c.c;
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-12) << i;
    }

    EXPECT_NEAR(cubeRoot(27), 3.0, 1e-15);
    // The sign is carried through, where a plain fractional power of a negative number would give
    // a NaN.
    EXPECT_NEAR(cubeRoot(-8), -2.0, 1e-15);
    EXPECT_EQ(cubeRoot(0), 0.0);
    EXPECT_TRUE(std::isnan(cubeRoot(NAN)));
    EXPECT_EQ(fourthRoot(16), 2.0);
    EXPECT_EQ(squareRoot(2.25), 1.5);
}

}  // namespace
