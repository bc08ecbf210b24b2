/*
 * Checks shape measures taken from eigenvalues, and small vector helpers, against inputs whose
 * results can be worked out by hand. Selections are bit vectors whose set bits name the points or
 * triples to use. The line complex tests share a fixture that keeps points, normals and selection
 * in step: a test adds samples through it and then asks for the ratio. Printing routines run
 * inside a capture, and their whole text is compared with the expected string.
 */
#include "geometry/eigen_shape_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "data/points/nax_vector_array.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/linalg_oracle.h"
#include "geometry/vector2.h"
#include "geometry/vector_helpers.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

using linalg_test::captured;

TEST(EigenShapeMeasures, Isotropy) {
    // Triple k starts at float 3k, so bit 4 selects (0.6, 0.8, 0) and bit 5 selects (3, -4, 0).
    // Only six triples exist, so bits from 6 up must stay clear.
    const float triples[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.6f, 0.8f, 0, 3, -4, 0};
    BitVector axes(10);
    axes.set(1);
    axes.set(2);
    axes.set(3);
    EXPECT_NEAR(isotropyMeasure(triples, axes), 1.0, 1e-15);
    BitVector planar(10);
    planar.set(1);
    planar.set(4);
    planar.set(5);
    EXPECT_NEAR(isotropyMeasure(triples, planar), 0.0, 1e-15);
    BitVector empty(10);
    EXPECT_EQ(isotropyMeasure(triples, empty), 0.0);
    BitVector zero(10);
    // The selection is not empty but its only vector has no length; the result must be exactly 0,
    // as a NaN from dividing by zero would fail the comparison.
    zero.set(0);
    EXPECT_EQ(isotropyMeasure(triples, zero), 0.0);
}

class LineComplexRatio : public PagedTest {
protected:
    void SetUp() override {
        PagedTest::SetUp();
        points = std::make_unique<NaxVectorArray>();
        normals = std::make_unique<NaxVectorArray>();
    }
    void TearDown() override {
        // Released before the base teardown, the reverse of SetUp, so the arrays do not outlive
        // what the base class set up.
        points.reset();
        normals.reset();
        PagedTest::TearDown();
    }
    void add(const NaxVector& p, const NaxVector& n) {
        // The index from append becomes the selection bit, so both arrays must grow together for a
        // bit to name a point and its own normal.
        selection.set(points->append(p));
        normals->append(n);
    }
    double ratio() { return lineComplexRatio(selection, *points, *normals); }

    std::unique_ptr<NaxVectorArray> points;
    std::unique_ptr<NaxVectorArray> normals;
    BitVector selection{100};
};

TEST_F(LineComplexRatio, SurfaceOfRevolutionAgainstScatteredNormals) {
    // A cylinder about the z axis: every normal line meets the axis.
    for (int i = 0; i < 40; ++i) {
        const double a = 0.37 * i;
        add(NaxVector(2 * std::cos(a), 2 * std::sin(a), 0.1 * i),
            NaxVector(std::cos(a), std::sin(a), 0));
    }
    EXPECT_LT(std::fabs(ratio()), 1e-12);

    selection.clearAll();
    points->clear();
    normals->clear();
    for (int i = 0; i < 40; ++i) {
        NaxVector n(std::sin(1.3 * i), std::cos(2.1 * i), std::sin(0.7 * i + 1));
        n.normalize();
        add(NaxVector(std::cos(0.9 * i), std::sin(1.7 * i), std::cos(0.3 * i)), n);
    }
    EXPECT_GT(ratio(), 1e-3);
}

TEST_F(LineComplexRatio, DegenerateSelectionsGiveZero) {
    EXPECT_EQ(ratio(), 0.0);
    add(NaxVector(1, 2, 3), NaxVector(0, 0, 1));
    EXPECT_EQ(ratio(), 0.0);  // one point
    add(NaxVector(1, 2, 3), NaxVector(0, 1, 0));
    add(NaxVector(1, 2, 3), NaxVector(1, 0, 0));
    EXPECT_EQ(ratio(), 0.0);  // all points coincide: no scale
    const double inf = std::numeric_limits<double>::infinity();
    add(NaxVector(inf, 0, 0), NaxVector(1, 0, 0));
    EXPECT_EQ(ratio(), 0.0);
}

TEST(EigenShapeMeasures, LineEigenTableOrder) {
    // Pair k has eigenvalue values[k]; pairs 0, 2 and 5 are mostly moment
    // (first half), 1, 3 and 4 mostly direction.
    double vectors[36] = {};
    const double moment[6] = {1, 0, 1, 0, 0, 1};
    // Pair k sits in column k of a 6 by 6 row-major table: component r is vectors[6 * r + k], so k
    // + 18 is the first direction component. Pair 5 is the closest call, 1.0 against 0.6.
    for (int k = 0; k < 6; ++k) {
        vectors[k] = moment[k] ? 1.0 : 0.1;
        vectors[k + 18] = moment[k] ? 0.1 * (k + 1) : 1.0;
    }
    const double values[6] = {3, 2, 1, 6, 5, 4};
    const std::string text = captured([&] { printLineEigenTable(vectors, values); });
    std::string expected;
    char line[128];
    // Moment pairs come first, then direction pairs, each group by rising eigenvalue: 1, 3, 4 and
    // then 2, 5, 6.
    for (int k : {2, 0, 5, 1, 4, 3}) {
        std::snprintf(line, sizeof line, "%12.4f    %7.4f %7.4f %7.4f   %7.4f %7.4f %7.4f\n",
                      values[k], vectors[k], 0.0, 0.0, vectors[k + 18], 0.0, 0.0);
        expected += line;
    }
    EXPECT_EQ(text, expected + "\n");
}

TEST(VectorHelpers, SmallRoutines) {
    Matrix3 p{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    const Matrix3 swapXY{{0, 1, 0, 1, 0, 0, 0, 0, 1}};
    // The product replaces p: row (4, 5, 6) becomes (5, 4, 6).
    multiplyRowsBy(p, swapXY);
    EXPECT_EQ(p(1, 0), 5.0);
    EXPECT_EQ(p(1, 1), 4.0);
    NaxVector v(1, 2, 3);
    transformInPlace(swapXY, v);
    EXPECT_EQ(v, NaxVector(2, 1, 3));
    const double m[4] = {1, 2, 3, 4};
    const double q[2] = {1, -1};
    double r[2];
    // Row-major: 1 - 2 = -1 and 3 - 4 = -1; reading m by columns would give -2 for both.
    multiplyMatrixVector(2, m, q, r);
    EXPECT_EQ(r[0], -1.0);
    EXPECT_EQ(r[1], -1.0);

    NaxVector w(3, 0, 4);
    EXPECT_EQ(normalizeInPlace(w), 5.0);
    EXPECT_EQ(w, NaxVector(0.6, 0, 0.8));
    NaxVector zero;
    EXPECT_EQ(normalizeInPlace(zero), 0.0);
    EXPECT_EQ(zero, NaxVector());
    EXPECT_EQ(maxAbsDifference(NaxVector(1, 2, 3), NaxVector(1, -2, 2)), 4.0);
    NaxVector copy;
    EXPECT_TRUE(NaxVector(1, 2, 3).copyTo(copy));
    EXPECT_EQ(copy, NaxVector(1, 2, 3));
    EXPECT_EQ(Vector2(1, 2).dot(Vector2(3, -4)), -5.0);

    const float a[3] = {1, 2, 2};
    const float b[3] = {0, 0, 1};
    EXPECT_EQ(floatDotSquared(a, b), 4.0f);
    EXPECT_EQ(floatDistanceSquared(a, b), 6.0f);
    const float up[3] = {0, 0, 1};
    const float tilted[3] = {0, 0.6f, 0.8f};
    // -64 * 0.8 = -51.2 truncates to -51: t = 51 matches, 50 and 52 are
    // within one step, 49 and 53 are not.
    for (int t : {50, 51, 52})
        EXPECT_TRUE(quantizedDotMatches(up, tilted, t)) << t;
    // -51 fails because the stored value has the opposite sign to the scaled product.
    for (int t : {49, 53, -51})
        EXPECT_FALSE(quantizedDotMatches(up, tilted, t)) << t;

    float triples[] = {1, 2, 3, 0, 0, 3, 5, 1, 0, 1, 2, 3, 0, 1, 3};
    // z decides first, then y, then x; the two copies of (1, 2, 3) end up adjacent and compare
    // equal below.
    std::qsort(triples, 5, 3 * sizeof(float), compareFloat3ByZYX);
    const float sorted[] = {5, 1, 0, 0, 0, 3, 0, 1, 3, 1, 2, 3, 1, 2, 3};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(triples[i], sorted[i]) << i;
    EXPECT_EQ(compareFloat3ByZYX(triples + 9, triples + 12), 0);
}

class PrintFloatPoints : public PagedTest {};

TEST_F(PrintFloatPoints, WritesTheFirstPoints) {
    FloatPArray points;
    points.append(NaxVector(1, -2, 0.5));
    points.append(NaxVector(3, 4, 5));
    // The count covers slots from index 0, which prints as zeros, so a count of 2 reaches only the
    // first appended point.
    const std::string text = captured([&] { printFloatPoints(points, 2); });
    EXPECT_EQ(text, " 0.00000   0.00000   0.00000\n 1.00000  -2.00000   0.50000\n");
}
