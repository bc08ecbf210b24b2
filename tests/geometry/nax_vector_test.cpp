/*
 * Checks three-component vector arithmetic, products, guarded division, normalization,
 * projections, perpendicular bases, tolerance tests and text input and output, then a
 * two-component vector and a few scalar helpers. Each test builds its own values and depends on no
 * other; the one shared item is a NaN constant. Exact comparison is used where inputs and results
 * are exact in binary, and a small tolerance where a root or a division rounds. Output arguments
 * are often filled with odd values first, so that a failed call can be seen to have left them
 * alone.
 */
#include "geometry/nax_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>

#include "geometry/scalar_helpers.h"
#include "geometry/vector2.h"
#include "support/vector_checks.h"

namespace {

// NaN compares unequal even to itself, so results that should still hold it are tested with
// std::isnan, not EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NaxVectorTest, ArithmeticAndProducts) {
    NaxVector a(1, 2, 3), b(-4, 5, 0.5);
    EXPECT_EQ(a + b, NaxVector(-3, 7, 3.5));
    EXPECT_EQ(a - b, NaxVector(5, -3, 2.5));
    EXPECT_EQ(2.0 * a, NaxVector(2, 4, 6));
    EXPECT_EQ(a * -1.0, a.negated());
    EXPECT_EQ(dotProduct(a, b), -4 + 10 + 1.5);
    EXPECT_EQ(a.dot(-4, 5, 0.5), dotProduct(a, b));
    EXPECT_EQ(a.cross(b), NaxVector(2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4));
    NaxVector out(9, 9, 9);
    EXPECT_EQ(crossProduct(a, b, out), a.cross(b));
    EXPECT_EQ(tripleProduct(NaxVector(1, 0, 0), NaxVector(0, 1, 0), NaxVector(0, 0, 1)), 1.0);
    // Swapping two of the three vectors flips the sign, so this pair of checks fixes the
    // orientation of the product as well as its size.
    EXPECT_EQ(tripleProduct(NaxVector(0, 1, 0), NaxVector(1, 0, 0), NaxVector(0, 0, 1)), -1.0);
    EXPECT_EQ(squaredDistance(a, b), 25 + 9 + 6.25);
    EXPECT_EQ(NaxVector(3, -4, 12).length(), 13.0);
    EXPECT_EQ(NaxVector(3, -7, 2).maxAbsComponent(), 7.0);
    // The third argument scales the second vector: (1 - 2*4, 2 + 2*5, 3 + 2*0.5) = (-7, 12, 4).
    // The direction is not normalized first.
    EXPECT_EQ(pointAlong(a, b, 2.0, out), NaxVector(-7, 12, 4));
    EXPECT_EQ(addVectors(a, b, out), a + b);
    EXPECT_EQ(subtractVectors(a, b, out), a - b);
    EXPECT_EQ(scaleVector(3.0, a, out), NaxVector(3, 6, 9));

    NaxVector c = a;
    c += b;
    // Adding b and then removing a leaves exactly b, because these small halves and integers lose
    // nothing to rounding.
    c -= a;
    EXPECT_EQ(c, b);
    // Works per component: (-4, 5, 0.5) against (0, 0, 1) gives (0, 5, 1). The minimum below
    // starts from that result, so the order of the two calls matters.
    c.maxWith(NaxVector(0, 0, 1));
    EXPECT_EQ(c, NaxVector(0, 5, 1));
    c.minWith(NaxVector(1, 2, -1));
    EXPECT_EQ(c, NaxVector(0, 2, -1));
}

TEST(NaxVectorTest, AccessOrderAndSharedConstants) {
    NaxVector v(1, 2, 3);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 2.0);
    EXPECT_EQ(v[2], 3.0);
    // The subscript gives access to the stored component, so the write has to show up in y.
    v[1] = 7;
    EXPECT_EQ(v.y, 7.0);
    EXPECT_EQ(*NaxVector::zero(), NaxVector(0, 0, 0));
    EXPECT_EQ(*NaxVector::unitX(), NaxVector(1, 0, 0));
    EXPECT_EQ(NaxVector(), NaxVector(0, 0, 0));

    // Lexicographic: x decides, then y, then z.
    EXPECT_TRUE(NaxVector(0, 9, 9).lessThan(NaxVector(1, 0, 0)));
    EXPECT_TRUE(NaxVector(1, 0, 9).lessThan(NaxVector(1, 1, 0)));
    EXPECT_TRUE(NaxVector(1, 1, 0).lessThan(NaxVector(1, 1, 1)));
    // Equal vectors are not less than each other. Sorting and ordered containers need this
    // strictness.
    EXPECT_FALSE(NaxVector(1, 1, 1).lessThan(NaxVector(1, 1, 1)));
    EXPECT_FALSE(NaxVector(2, 0, 0).lessThan(NaxVector(1, 5, 5)));

    // Contiguous triples.
    NaxVector arr[2] = {{1, 2, 3}, {4, 5, 6}};
    // Index 4 is the y of the second element (3 + 1). This holds only while the type is exactly
    // three doubles with no padding or extra fields.
    const double* raw = &arr[0].x;
    EXPECT_EQ(raw[4], 5.0);
}

TEST(NaxVectorTest, DivisionGuardsOnlyInDivideBy) {
    NaxVector v(2, -4, 8);
    EXPECT_EQ(v / 2.0, NaxVector(1, -2, 4));
    // The operator follows IEEE division and gives infinities here, with no test for zero;
    // divideBy below returns the zero vector for the same divisor.
    NaxVector w = v / 0.0;
    EXPECT_TRUE(std::isinf(w.x) && std::isinf(w.y) && std::isinf(w.z));
    NaxVector u = v;
    EXPECT_EQ(u.divideBy(0.0), NaxVector(0, 0, 0));
    // Restores the input so that the second case does not depend on what the division by zero left
    // in u.
    u = v;
    EXPECT_EQ(u.divideBy(4.0), NaxVector(0.5, -1, 2));
}

TEST(NaxVectorTest, NormalizeRecomputesComponents) {
    NaxVector v(3, 0, -4);
    ASSERT_TRUE(v.normalize());
    // The tolerance is smaller than the spacing of doubles near 0.6, about 1.1e-16, so in effect
    // the nearest double is required.
    EXPECT_NEAR(v.x, 0.6, 1e-16);
    EXPECT_EQ(v.y, 0.0);
    // The comparison with 0.0 above would also accept -0.0, hence the separate look at the sign
    // bit.
    EXPECT_FALSE(std::signbit(v.y));
    EXPECT_NEAR(v.z, -0.8, 1e-16);

    // Components never exceed 1, and signs are kept.
    NaxVector w(-1e-300, 50, -3);
    ASSERT_TRUE(w.normalize());
    EXPECT_LE(std::fabs(w.y), 1.0);
    EXPECT_TRUE(std::signbit(w.x));  // its share underflowed to -0
    EXPECT_LT(w.z, 0.0);
    EXPECT_NEAR(w.length(), 1.0, 1e-15);

    NaxVector zero;
    // A vector with no direction is reported by false and left as it was. The forms that return a
    // vector give zero instead of NaN.
    EXPECT_FALSE(zero.normalize());
    EXPECT_EQ(zero, NaxVector(0, 0, 0));
    EXPECT_EQ(zero.normalized(), NaxVector(0, 0, 0));
    EXPECT_EQ(normalizeVector(zero), NaxVector(0, 0, 0));

    NaxVector nan(kNaN, 1, 0);
    // The untouched y shows that a failed call does not store partial results.
    EXPECT_FALSE(nan.normalize());
    EXPECT_TRUE(std::isnan(nan.x));
    EXPECT_EQ(nan.y, 1.0);

    NaxVector s(0, 3, 4);
    expectNear(normalizeVector(s), NaxVector(0, 0.6, 0.8));
}

TEST(NaxVectorTest, ProjectionsUseTheFixedFloor) {
    NaxVector v(1, 2, 3);
    // The dot product is 6 and the squared length 4, so the factor is 1.5 and the result 1.5 * (0,
    // 0, 2).
    EXPECT_EQ(v.projectedOnto(NaxVector(0, 0, 2)), NaxVector(0, 0, 3));
    EXPECT_EQ(v.perpendicularPart(NaxVector(0, 0, 2)), NaxVector(1, 2, 0));
    // 1e-18 <= 2^-52: projection onto nothing.
    EXPECT_EQ(v.projectedOnto(NaxVector(1e-9, 0, 0)), NaxVector(0, 0, 0));
    // With nothing projected, the whole vector is the perpendicular part, so the two parts still
    // add up to v. The floor applies to the squared length: 1.5e-8 squared is 2.25e-16, just over
    // 2^-52, about 2.22e-16.
    EXPECT_EQ(v.perpendicularPart(NaxVector(1e-9, 0, 0)), v);
    // Just above the floor the projection is taken.
    expectNear(v.projectedOnto(NaxVector(1.5e-8, 0, 0)), NaxVector(1, 0, 0));
}

TEST(NaxVectorTest, PerpendicularBasis) {
    struct Case {
        NaxVector input, u, v;
    };
    const Case cases[] = {
        {{0, 0, 5}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, -2, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        NaxVector u, v;
        ASSERT_TRUE(c.input.perpendicularBasis(u, v));
        expectNear(u, c.u);
        expectNear(v, c.v);
        // Fixes the handedness: u cross v must point along the input, not against it. For (0, -2,
        // 0), x cross z gives (0, -1, 0).
        expectNear(u.cross(v), c.input.normalized());
    }
    NaxVector odd(0.3, -2, 7.5), u, v;
    ASSERT_TRUE(odd.perpendicularBasis(u, v));
    expectNear(u.cross(v), odd.normalized(), 1e-15);
    EXPECT_NEAR(dotProduct(u, odd.normalized()), 0.0, 1e-15);

    // Distinct fill values show that neither output is written when the input is zero or holds
    // NaN.
    NaxVector keepU(7, 7, 7), keepV(8, 8, 8);
    EXPECT_FALSE(NaxVector().perpendicularBasis(keepU, keepV));
    EXPECT_FALSE(NaxVector(kNaN, 0, 1).perpendicularBasis(keepU, keepV));
    EXPECT_EQ(keepU, NaxVector(7, 7, 7));
    EXPECT_EQ(keepV, NaxVector(8, 8, 8));
}

TEST(NaxVectorTest, AnyPerpendicularIsUnitAndPerpendicular) {
    // Squaring 1e-300 underflows to 0 and squaring 1e300 overflows to infinity, so a plain sum of
    // squares would lose these directions. The result must have unit length all the same.
    const NaxVector inputs[] = {
        {1, 0, 0}, {0, 0, -3}, {1, 1, 1}, {1e-300, 2e-300, 0}, {1e300, -1e300, 5}};
    for (const NaxVector& in : inputs) {
        NaxVector p = in.anyPerpendicular();
        EXPECT_NEAR(p.length(), 1.0, 1e-15);
        EXPECT_NEAR(dotProduct(p, in.normalized()), 0.0, 1e-15);
    }
    EXPECT_EQ(NaxVector().anyPerpendicular(), NaxVector());
}

TEST(NaxVectorTest, TolerancePredicates) {
    NaxVector x(1, 0, 0), zero;
    // Ten degrees off the x axis: sin 0.1736, cos 0.9848.
    double t = 10 * std::numbers::pi / 180;
    // The length of 2 checks that the angle is measured independently of length: without dividing
    // by it the sine term would be 0.347 and fail the 0.18 limit.
    NaxVector tilted(2 * std::cos(t), 2 * std::sin(t), 0);
    EXPECT_TRUE(x.isParallelWithin(tilted, 0.18));
    EXPECT_FALSE(x.isParallelWithin(tilted, 0.17));
    EXPECT_TRUE(x.isParallelWithin(tilted.negated(), 0.18));
    // The cosine is 0.1 / sqrt(1.01), about 0.0995, which lies between the two limits.
    EXPECT_TRUE(x.isPerpendicularWithin(NaxVector(0.1, 1, 0), 0.1));
    EXPECT_FALSE(x.isPerpendicularWithin(NaxVector(0.1, 1, 0), 0.09));
    // Degenerate input counts as both parallel and perpendicular.
    EXPECT_TRUE(x.isParallelWithin(zero, 0.0));
    EXPECT_TRUE(zero.isPerpendicularWithin(x, 0.0));

    // The limits here fit 1 - cos = 0.0152, not the sine used by isParallelWithin, so tolerances
    // cannot be carried over between the two predicates.
    EXPECT_TRUE(x.isNotParallel(tilted, 0.01, 1e-10));
    EXPECT_FALSE(x.isNotParallel(tilted, 0.02, 1e-10));
    EXPECT_TRUE(x.isNotPerpendicular(tilted, 0.98, 1e-10));
    EXPECT_FALSE(x.isNotPerpendicular(tilted, 0.99, 1e-10));
    // A vector shorter than r gives true whatever the angle.
    EXPECT_TRUE(x.isNotParallel(NaxVector(1e-11, 0, 0), 0.5, 1e-10));
    EXPECT_TRUE(NaxVector(0, 1e-11, 0).isNotPerpendicular(NaxVector(1, 0, 0), 0.5, 1e-10));

    EXPECT_TRUE(NaxVector(3, 4, 0).isShorterThan(5.001));
    // The comparison is strict: a length equal to the limit is not shorter.
    EXPECT_FALSE(NaxVector(3, 4, 0).isShorterThan(5));
    EXPECT_TRUE(NaxVector(0, 1.04, 0).isUnitWithin(0.05));
    EXPECT_FALSE(NaxVector(0, 1.06, 0).isUnitWithin(0.05));
    // In doubles 1 - 0.95 comes out slightly above 0.05, so the limit is widened a little.
    EXPECT_TRUE(NaxVector(0.95, 0, 0).isUnitWithin(0.0500001));
}

TEST(NaxVectorTest, TextForm) {
    std::ostringstream out;
    out << NaxVector(1, 2.5, -3);
    EXPECT_EQ(out.str(), "(1,2.5,-3)");

    NaxVector v;
    std::istringstream blanks(" ( 1 , 2.5 ,\t-3 ) ");
    blanks >> v;
    EXPECT_FALSE(blanks.fail());
    EXPECT_EQ(v, NaxVector(1, 2.5, -3));

    NaxVector kept(7, 8, 9);
    std::istringstream bracket("[1,2,3]");
    bracket >> kept;
    EXPECT_TRUE(bracket.fail());
    EXPECT_EQ(kept, NaxVector(7, 8, 9));

    // A wrong delimiter fails after the components read so far.
    std::istringstream semicolon("(4;5,6)");
    // Reading is not all or nothing: x has already become 4 when the semicolon is met, while y and
    // z keep their old values.
    semicolon >> kept;
    EXPECT_TRUE(semicolon.fail());
    EXPECT_EQ(kept, NaxVector(4, 8, 9));

    std::istringstream unclosed("(1,2,3]");
    unclosed >> kept;
    EXPECT_TRUE(unclosed.fail());

    // The round trip of the written form.
    NaxVector w(0.125, -1e-7, 123456);
    std::stringstream both;
    both << w;
    NaxVector r;
    both >> r;
    EXPECT_EQ(r, w);
}

TEST(Vector2Test, DefaultsAccessAndText) {
    Vector2 p;
    // Unlike NaxVector, a default Vector2 is not zero, so it cannot serve as the start of a sum.
    EXPECT_EQ(p.x, 3.4028234663852886e38);
    EXPECT_EQ(p.y, 3.4028234663852886e38);
    Vector2 q(1, 2);
    EXPECT_EQ(q[0], 1.0);
    EXPECT_EQ(q[1], 2.0);
    // Indices past 1 are not rejected: 7 reads y, and 5 below writes it.
    EXPECT_EQ(q[7], 2.0);
    q[5] = 4;
    EXPECT_EQ(q.y, 4.0);
    const double xy[2] = {-1, 6};
    q = xy;
    EXPECT_EQ(q.x, -1.0);
    q += Vector2(2, 1);
    q -= Vector2(0, 2);
    q *= 2;
    // Traced from (-1, 6): adding gives (1, 7), subtracting (1, 5), doubling (2, 10).
    EXPECT_EQ(q.x, 2.0);
    EXPECT_EQ(q.y, 10.0);
    Vector2 r(5, 5);
    q.swap(r);
    EXPECT_EQ(q.x, 5.0);
    EXPECT_EQ(r.y, 10.0);
    // The form is a.y * b.x - a.x * b.y, the negative of the usual planar cross product, so a
    // counterclockwise turn gives a negative value.
    EXPECT_EQ(perpDot(Vector2(1, 0), Vector2(0, 1)), -1.0);
    EXPECT_EQ(perpDot(Vector2(2, 3), Vector2(4, 5)), 3 * 4 - 2 * 5);

    std::ostringstream out;
    out << Vector2(1, -2.5);
    EXPECT_EQ(out.str(), "(1, -2.5) ");
}

TEST(ScalarHelpersTest, ComparisonsAndNaN) {
    EXPECT_EQ(maxOf(1, 2), 2.0);
    EXPECT_EQ(minOf(1, 2), 1.0);
    EXPECT_EQ(absValue(-3), 3.0);
    EXPECT_EQ(square(-3), 9.0);
    EXPECT_EQ(signOf(-0.5), -1);
    EXPECT_EQ(signOf(2), 1);
    EXPECT_EQ(signOf(0), 0);
    EXPECT_EQ(signOf(kNaN), 0);
    EXPECT_EQ(clampValue(-1.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(clampValue(0.5, 0.0, 1.0), 0.5);
    EXPECT_EQ(clampValue(2.0, 0.0, 1.0), 1.0);
    // NaN comes out as the upper bound, so a caller cannot recognize it from the clamped result.
    EXPECT_EQ(clampValue(kNaN, 0.0, 1.0), 1.0);
    EXPECT_EQ(clampValue(std::nanf(""), 0.0f, 1.0f), 1.0f);
    // On NaN the second argument wins.
    EXPECT_EQ(maxOf(kNaN, 2), 2.0);
    EXPECT_EQ(floatMax(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(floatMin(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(floatMax(std::nanf(""), 2.0f), 2.0f);
}

}  // namespace
