/*
 * Checks 4x4 matrix arithmetic, mostly against small answers that can be worked out by hand, and
 * otherwise through properties such as a matrix times its inverse. Points are columns, the
 * translation sits in the last column, and in a product the right-hand factor acts first. Results
 * that binary arithmetic gives exactly are compared for equality, the others within a tolerance
 * applied element by element. A recurring rule is that a failed inversion or solve leaves its
 * output as it was. The tests share only helpers that return or compare values, so they can run in
 * any order.
 */
#include "geometry/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "geometry/box2.h"
#include "support/vector_checks.h"

namespace {

// The tolerance is absolute for each element, so it is relatively much tighter on a translation of
// 250 than on a rotation entry. A mismatch reports its row and column.
void expectMatrixNear(const Matrix4& a, const Matrix4& b, double tol) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}

// The axis is deliberately not of unit length, so rotationAboutAxis has to normalise it for the
// result to be rigid.
Matrix4 rigid() {
    Matrix4 r = Matrix4::rotationAboutAxis(NaxVector(1, -2, 0.5), 0.7);
    r.setTranslation(NaxVector(10, -3, 250));
    return r;
}

TEST(Matrix4Test, ConstructionAndAccess) {
    Matrix4 id;
    EXPECT_TRUE(id.isIdentity());
    EXPECT_EQ(id, *Matrix4::identity());
    EXPECT_EQ(Matrix4(nullptr), id);

    const double values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The sixteen values fill the matrix row by row, which puts 7 at row 1, column 2. Rows and
    // columns are returned as their first three elements only, so 16 is missing from column 3.
    Matrix4 m(values);
    EXPECT_EQ(m, Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
    EXPECT_EQ(m[1][2], 7.0);
    EXPECT_EQ(m.element(3, 0), 13.0);
    EXPECT_EQ(m.row(2), NaxVector(9, 10, 11));
    EXPECT_EQ(m.column(3), NaxVector(4, 8, 12));
    EXPECT_EQ(m.translationPart(), NaxVector(4, 8, 12));
    // Indices above 3 read the zero vector and write nothing.
    EXPECT_EQ(m.row(4), NaxVector());
    EXPECT_EQ(m.column(7), NaxVector());
    Matrix4 before = m;
    m.setRow(4, NaxVector(1, 1, 1));
    m.setColumn(9, NaxVector(1, 1, 1));
    EXPECT_EQ(m, before);
    // setRow changes three elements and leaves the 4 in the last column. setColumn then replaces
    // the -2 just written with 7 and leaves the 14 in row 3.
    m.setRow(0, NaxVector(-1, -2, -3));
    m.setColumn(1, NaxVector(7, 7, 7));
    EXPECT_EQ(m, Matrix4(-1, 7, -3, 4, 5, 7, 7, 8, 9, 7, 11, 12, 13, 14, 15, 16));

    // The vectors become columns, with the fourth as the translation, and the bottom row is 0, 0,
    // 0, 1.
    Matrix4 axes(NaxVector(1, 2, 3), NaxVector(4, 5, 6), NaxVector(7, 8, 9), NaxVector(-1, -2, -3));
    EXPECT_EQ(axes, Matrix4(1, 4, 7, -1, 2, 5, 8, -2, 3, 6, 9, -3, 0, 0, 0, 1));

    EXPECT_EQ(Matrix4::translation(NaxVector(1, 2, 3)).translationPart(), NaxVector(1, 2, 3));
    EXPECT_TRUE(Matrix4::translationOf(axes).isTranslationOnly());
    EXPECT_EQ(Matrix4::translationOf(axes).translationPart(), NaxVector(-1, -2, -3));
    EXPECT_EQ(Matrix4::scaling(2, 3, 4), Matrix4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
    EXPECT_EQ(Matrix4::scaling(5), Matrix4::scaling(5, 5, 5));

    Double4 q;
    q.set(1, 2, 3, 4);
    EXPECT_EQ(q[3], 4.0);
}

TEST(Matrix4Test, InverseKnownAnswers) {
    Matrix4 scaled = Matrix4::scaling(2, 4, 8);
    scaled.setTranslation(NaxVector(1, 2, 3));
    Matrix4 inv;
    ASSERT_EQ(scaled.invert(inv), 1);
    Matrix4 expected = Matrix4::scaling(0.5, 0.25, 0.125);
    // The inverse translation is the negated one divided by the scales: -1/2, -2/4, -3/8. All of
    // these are exact in binary, so equality can be tested.
    expected.setTranslation(NaxVector(-0.5, -0.5, -0.375));
    EXPECT_EQ(inv, expected);

    // Exchanging x and y needs a row exchange and is its own inverse.
    Matrix4 swapXY(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ASSERT_EQ(swapXY.invert(inv), 1);
    EXPECT_EQ(inv, swapXY);

    // A singular matrix leaves the output alone; inverse gives the identity.
    Matrix4 zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Matrix4 untouched = swapXY;
    EXPECT_EQ(zero.invert(untouched), 0);
    EXPECT_EQ(untouched, swapXY);
    EXPECT_TRUE(zero.inverse().isIdentity());
    // The second row is twice the first, so no usable pivot remains although the matrix is far
    // from zero.
    Matrix4 rankTwo(1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(rankTwo.invert(untouched), 0);
    EXPECT_EQ(untouched, swapXY);
    Matrix4 nanColumn = Matrix4::scaling(NAN, 1, 1);
    EXPECT_EQ(nanColumn.invert(untouched), 0);

    // No tolerance: a nearly singular matrix is still inverted.
    EXPECT_EQ(Matrix4::scaling(1e-300, 1, 1).invert(inv), 1);
    EXPECT_DOUBLE_EQ(inv.m[0][0], 1e300);

    // The output may be the matrix itself.
    Matrix4 self = scaled;
    ASSERT_EQ(self.invert(self), 1);
    EXPECT_EQ(self, expected);
}

TEST(Matrix4Test, InverseTimesMatrixIsIdentity) {
    // The scales range from 0.001 to 20, which tests accuracy with columns of very different size.
    // The last matrix of the list has zeros at the first three diagonal places, so inverting it by
    // elimination needs row exchanges.
    Matrix4 scaledRigid = rigid() * Matrix4::scaling(0.001, 20, 3);
    Matrix4 projective = rigid();
    projective.m[3][0] = 0.01;
    projective.m[3][2] = -0.002;
    const Matrix4 cases[] = {rigid(), scaledRigid, projective,
                             Matrix4(0, 0, 3, 1, 2, 0, 0, 5, 0, -1, 0, 2, 0, 0, 0, 1)};
    for (const Matrix4& m : cases) {
        Matrix4 inv;
        ASSERT_EQ(m.invert(inv), 1);
        expectMatrixNear(inv * m, *Matrix4::identity(), 1e-12);
        expectMatrixNear(m * inv, *Matrix4::identity(), 1e-12);
    }
}

TEST(Matrix4Test, PointAndVectorTransforms) {
    // The quarter turn takes (1, 0, 0) to (0, 1, 0), and the translation then gives (10, 21, 30).
    // Vectors get the turn only.
    Matrix4 m = Matrix4::rotationAboutAxis(NaxVector(0, 0, 1), std::numbers::pi / 2);
    m.setTranslation(NaxVector(10, 20, 30));
    NaxVector p(1, 0, 0);
    expectNear(m.transformPoint(p), NaxVector(10, 21, 30));
    expectNear(m.transformVector(p), NaxVector(0, 1, 0));
    NaxVector out;
    m.transformVectorInto(p, out);
    expectNear(out, NaxVector(0, 1, 0));
    m.transformPointInto(p, out);
    expectNear(out, NaxVector(10, 21, 30));
    expectNear(transformPointAffine(p, m), NaxVector(10, 21, 30));

    const float pf[3] = {1, 0, 0};
    float of[3];
    m.transformPointFloat(pf, of);
    EXPECT_FLOAT_EQ(of[1], 21.0f);
    m.transformVectorFloat(pf, of);
    // The cosine of a rounded right angle is tiny but not zero. EXPECT_FLOAT_EQ counts in units of
    // the last place and would reject it, hence the absolute bound.
    EXPECT_NEAR(of[0], 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(of[1], 1.0f);

    // A projective row divides the point form only.
    Matrix4 proj;
    // The bottom row gives w = 2, so transformPoint halves the result, while the affine and vector
    // forms ignore that row.
    proj.m[3][3] = 2;
    expectNear(proj.transformPoint(NaxVector(2, 4, 6)), NaxVector(1, 2, 3));
    expectNear(transformPointAffine(NaxVector(2, 4, 6), proj), NaxVector(2, 4, 6));
    expectNear(proj.transformVector(NaxVector(2, 4, 6)), NaxVector(2, 4, 6));
    // w = 0 is not guarded.
    proj.m[3][3] = 0;
    NaxVector atInfinity = proj.transformPoint(NaxVector(2, 4, 6));
    EXPECT_TRUE(std::isinf(atInfinity.x));

    Double4 h;
    h.set(1, 2, 3, 1);
    Double4 r =
        Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16).transformHomogeneous(h);
    EXPECT_EQ(r[0], 18.0);
    EXPECT_EQ(r[3], 13 + 28 + 45 + 16.0);
}

TEST(Matrix4Test, ProductsAndTranspose) {
    Matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Matrix4 b = Matrix4::translation(NaxVector(1, 1, 1));
    Matrix4 ab;
    ab.multiply(a, b);
    // Multiplying by a translation of (1, 1, 1) changes only the last column, where each row's
    // elements are added up: 1 + 2 + 3 + 4 = 10, then 26, 42 and 58.
    EXPECT_EQ(ab, Matrix4(1, 2, 3, 10, 5, 6, 7, 26, 9, 10, 11, 42, 13, 14, 15, 58));
    EXPECT_EQ(a * b, ab);
    // B acts first: translate, then scale.
    expectNear((Matrix4::scaling(2) * b).transformPoint(NaxVector()), NaxVector(2, 2, 2));

    EXPECT_EQ(a.transposed(), Matrix4(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
    Matrix4 t = a;
    t.transpose();
    t.transpose();
    EXPECT_EQ(t, a);

    // The rotation part clears the translation and the projective row.
    EXPECT_EQ(a.rotationPart(), Matrix4(1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 0, 0, 0, 1));
    // rotationPartTimes keeps row 3 apart from element (3, 3).
    Matrix4 cleared(1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 1);
    EXPECT_EQ(a.rotationPartTimes(b), cleared * b);
}

TEST(Matrix4Test, DeterminantsAndScale) {
    Matrix4 a(2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 4, 7, 0, 0, 0, 1);
    EXPECT_EQ(a.determinant3(), 24.0);
    EXPECT_EQ(a.determinant(), 24.0);
    EXPECT_DOUBLE_EQ(a.scaleFactor(), std::cbrt(24.0));
    Matrix4 full(1, 2, 0, 4, 0, 1, 3, 1, 2, 0, 1, 1, 1, 1, 1, 0);
    // Expansion along row 0 (minors 1, 4, 3, 5): 1 - 2 * 4 + 0 - 4 * 5 = -27.
    EXPECT_EQ(full.determinant(), -27.0);
    // A single exchange of two axes flips the sign without changing the volume.
    EXPECT_EQ(Matrix4(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1).determinant(), -1.0);
    // The determinant is -8 but the factor is +2, so a reflection does not show in scaleFactor.
    EXPECT_EQ(Matrix4::scaling(-8, 1, 1).scaleFactor(), 2.0);
}

TEST(Matrix4Test, ClassificationTests) {
    Matrix4 translated = Matrix4::translation(NaxVector(4, 5, 6));
    EXPECT_TRUE(Matrix4().isTranslationOnly());
    EXPECT_TRUE(translated.isTranslationOnly());
    EXPECT_TRUE(translated.isAffine());
    EXPECT_FALSE(translated.isIdentity());
    Matrix4 projective = translated;
    // Even 1e-300 in the bottom row counts, so these tests compare exactly, without a tolerance.
    projective.m[3][1] = 1e-300;
    EXPECT_FALSE(projective.isTranslationOnly());
    EXPECT_FALSE(projective.isAffine());

    EXPECT_TRUE(Matrix4::scaling(-2).isUniformScale());
    EXPECT_TRUE(Matrix4::scaling(3).isUniformScale());
    EXPECT_FALSE(Matrix4::scaling(3, 3, 3.001).isUniformScale());
    Matrix4 scaledMoved = Matrix4::scaling(-2);
    scaledMoved.setTranslation(NaxVector(0, 0, 1));
    EXPECT_FALSE(scaledMoved.isUniformScale());

    EXPECT_TRUE(rigid().isRotation());
    EXPECT_TRUE(Matrix4::scaling(1, 1, -1).isRotation());  // the sign is not tested
    EXPECT_FALSE(Matrix4::scaling(1, 1, 1.000001).isRotation());

    double s = 0;
    // The translation in rigid() does not disturb this test, whereas isUniformScale refuses a
    // moved matrix.
    EXPECT_TRUE((rigid() * Matrix4::scaling(3)).isSimilarity(&s));
    EXPECT_NEAR(s, 3.0, 1e-14);
    EXPECT_TRUE(Matrix4::scaling(-2).isSimilarity(&s));
    EXPECT_EQ(s, -2.0);
    // The sign of the scale follows the determinant, so one mirrored axis is enough to make it
    // -0.5.
    EXPECT_TRUE(Matrix4::scaling(0.5, 0.5, -0.5).isSimilarity(&s));
    EXPECT_EQ(s, -0.5);
    EXPECT_FALSE(Matrix4::scaling(2, 2, 2.0001).isSimilarity(&s));
    EXPECT_EQ(s, 2.0);  // written even when the test fails
    EXPECT_FALSE(Matrix4(1, 0.1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1).isSimilarity());

    EXPECT_EQ(Matrix4().identityDeviation(), 0.0);
    // The deviation is the sum of squared differences from the identity, not its square root.
    EXPECT_EQ(translated.identityDeviation(), 16 + 25 + 36.0);
}

TEST(Matrix4Test, RotationsAndQuaternions) {
    Matrix4 quarter = Matrix4::rotationAboutAxis(NaxVector(0, 0, 2), std::numbers::pi / 2);
    expectNear(quarter.transformVector(NaxVector(1, 0, 0)), NaxVector(0, 1, 0));

    Double4 q;
    // The scalar part comes first: q[0] is the cosine of half the angle, and q[3] the z component.
    quarter.toQuaternion(q);
    EXPECT_NEAR(q[0], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(q[1], 0.0, 1e-15);
    EXPECT_NEAR(q[2], 0.0, 1e-15);
    EXPECT_NEAR(q[3], std::sqrt(0.5), 1e-15);

    // Round trips through all four branches of the conversion.
    const Matrix4 rotations[] = {
        Matrix4::rotationAboutAxis(NaxVector(1, 2, 3), 0.4),      // positive trace
        Matrix4::rotationAboutAxis(NaxVector(1, 0.1, 0.2), 3.0),  // m00 largest
        Matrix4::rotationAboutAxis(NaxVector(0.1, 1, 0.2), 3.0),  // m11 largest
        Matrix4::rotationAboutAxis(NaxVector(0.1, 0.2, 1), 3.0),  // m22 largest
        Matrix4::rotationAboutAxis(NaxVector(0, 0, 1), std::numbers::pi),
    };
    // Turns of 3 radians have the trace 1 + 2cos(3), about -0.98, so the largest diagonal element
    // selects the branch. Matrices are compared rather than quaternions because q and -q stand for
    // the same rotation.
    for (const Matrix4& r : rotations) {
        r.toQuaternion(q);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-14);
        expectMatrixNear(Matrix4::fromQuaternion(q), r, 1e-14);
    }
    // This uses the q left by the last round of the loop, so it has to come before q is set again.
    Matrix4 moved = Matrix4::fromQuaternion(q, NaxVector(1, 2, 3));
    EXPECT_EQ(moved.translationPart(), NaxVector(1, 2, 3));
    // Not normalised first: a quaternion of length 2 scales by 4.
    q.set(2, 0, 0, 0);
    EXPECT_EQ(Matrix4::fromQuaternion(q), Matrix4::scaling(4));
}

TEST(Matrix4Test, RotationBetweenDirections) {
    EXPECT_TRUE(Matrix4::rotationBetween(NaxVector(1, 1, 0), NaxVector(2, 2, 0)).isIdentity());
    // For opposite directions the cross product is zero and gives no axis. A half turn about any
    // perpendicular would do; the expected matrix fixes the one about y.
    Matrix4 half = Matrix4::rotationBetween(NaxVector(1, 0, 0), NaxVector(-1, 0, 0));
    expectMatrixNear(half, Matrix4::scaling(-1, 1, -1), 1e-15);
    const NaxVector pairs[][2] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{1, 2, 3}, {-3, 0.5, 2}},
        {{0, 0, 1}, {0, 1e-3, -1}},
        {{0, 0, 5}, {0, 0, -0.1}},
    };
    for (const auto& pair : pairs) {
        Matrix4 r = Matrix4::rotationBetween(pair[0], pair[1]);
        EXPECT_TRUE(r.isRotation());
        // A rotation keeps lengths, so both vectors are normalised before they are compared.
        expectNear(r.transformVector(pair[0].normalized()), pair[1].normalized(), 1e-12);
    }
}

TEST(Matrix4Test, OrthonormalizeReflectionAndBoxMapping) {
    Matrix4 m(2, 1, 0, 7, 0, 1, 1, 8, 0, 0, 3, 9, 0, 0, 0, 1);
    // Columns are treated in order: (1, 1, 0) loses its part along the first and becomes (0, 1,
    // 0), then (0, 1, 3) becomes (0, 0, 1). The translation is kept.
    m.orthonormalize();
    expectMatrixNear(m, Matrix4(1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9, 0, 0, 0, 1), 1e-15);
    Matrix4 skew = rigid() * Matrix4(1, 0.01, 0.02, 0, 0, 1, 0.03, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    skew.orthonormalize();
    EXPECT_TRUE(skew.isRotation());
    // A column that becomes zero stays zero.
    Matrix4 flat(1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // The second column is twice the first, so nothing is left after removing the shared part, and
    // it must not be divided by its zero length.
    flat.orthonormalize();
    EXPECT_EQ(flat.column(1), NaxVector(0, 0, 0));

    Matrix4 mirror = Matrix4::reflection(NaxVector(0, 0, 1));
    EXPECT_EQ(mirror, Matrix4::scaling(1, 1, -1));
    NaxVector n = NaxVector(1, 1, 0).normalized();
    expectNear(Matrix4::reflection(n).transformVector(NaxVector(1, 0, 0)), NaxVector(0, -1, 0));

    Box2 box(Vector2(2, -1), Vector2(6, 3));
    // The mapping takes the square from -1 to 1 onto the box: centre (4, 1) and half size 2 send x
    // = -1 to 2 and x = 1 to 6. z passes through unchanged.
    Matrix4 map = Matrix4::boxMapping(box);
    EXPECT_EQ(map.transformPoint(NaxVector(-1, -1, 0)), NaxVector(2, -1, 0));
    EXPECT_EQ(map.transformPoint(NaxVector(1, 1, 5)), NaxVector(6, 3, 5));
}

TEST(Matrix4Test, CramerSolvers) {
    NaxVector x(9, 9, 9);
    ASSERT_TRUE(solve3x3(NaxVector(1, 0, 0), NaxVector(0, 2, 0), NaxVector(0, 0, 4),
                         NaxVector(1, 1, 1), x));
    EXPECT_EQ(x, NaxVector(1, 0.5, 0.25));
    // The vectors are the rows of the system: 1 + 2 = 3, 2 + 3 = 5 and 1 + 3 = 4. Read as columns
    // they would give another answer, which the diagonal case above cannot reveal.
    ASSERT_TRUE(solve3x3(NaxVector(1, 1, 0), NaxVector(0, 1, 1), NaxVector(1, 0, 1),
                         NaxVector(3, 5, 4), x));
    expectNear(x, NaxVector(1, 2, 3), 1e-15);
    NaxVector kept(9, 9, 9);
    EXPECT_FALSE(solve3x3(NaxVector(1, 2, 3), NaxVector(2, 4, 6), NaxVector(0, 0, 1),
                          NaxVector(1, 1, 1), kept));
    EXPECT_EQ(kept, NaxVector(9, 9, 9));

    // The first and last rows are coupled: 2x + w = 3 and x + w = 2 give x = 1 and w = 1.
    Matrix4 a(2, 0, 0, 1, 0, 3, 0, 0, 0, 0, 4, 0, 1, 0, 0, 1);
    const double rhs[4] = {3, 6, 8, 2};
    double out[4] = {0, 0, 0, 0};
    ASSERT_TRUE(solve4x4(a, rhs, out));
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_DOUBLE_EQ(out[1], 2.0);
    EXPECT_DOUBLE_EQ(out[2], 2.0);
    EXPECT_DOUBLE_EQ(out[3], 1.0);
    double untouched[4] = {7, 7, 7, 7};
    // The determinant is 1e-18, small but not zero. The solver refuses it, unlike invert, which
    // accepts even a scale of 1e-300.
    EXPECT_FALSE(solve4x4(Matrix4::scaling(1e-6, 1e-6, 1e-6), rhs, untouched));
    EXPECT_EQ(untouched[0], 7.0);
}

TEST(Matrix4Test, TextFormsAndPrint) {
    Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16.5);
    std::ostringstream out;
    out << m;
    EXPECT_EQ(out.str(), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16.5 ");
    std::istringstream in(out.str());
    Matrix4 r;
    in >> r;
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(r, m);
    // Three numbers cannot fill sixteen elements, so the stream has to report the failure. What r
    // holds afterwards is not checked.
    std::istringstream shortText("1 2 3");
    shortText >> r;
    EXPECT_TRUE(shortText.fail());

    testing::internal::CaptureStdout();
    Matrix4().print("Identity");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              "Identity\n"
              "(    1.000000     0.000000     0.000000     0.000000\n"
              "(    0.000000     1.000000     0.000000     0.000000\n"
              "(    0.000000     0.000000     1.000000     0.000000\n"
              "(    0.000000     0.000000     0.000000     1.000000\n"
              "\n");
}

}  // namespace
