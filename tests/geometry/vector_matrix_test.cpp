/*
 * Exercises the dense matrix and vector classes: exact printouts, who owns the storage, arithmetic
 * on overlapping memory, products, shape operations and stream input and output. Products are
 * compared with Eigen on random matrices, while the other tests mostly use small literals whose
 * results can be checked by hand. Several tests let an object borrow a caller's array and then
 * look at that array directly, since writing through to it, or ceasing to, is part of the
 * behaviour being pinned.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

#include "geometry/linalg_oracle.h"
#include "geometry/matrix.h"
#include "geometry/vector.h"

using linalg_test::captured;
using linalg_test::fromEigen;
using linalg_test::matrixOf;
using linalg_test::Random;
using linalg_test::toEigen;
using linalg_test::vectorOf;

namespace {

std::string fmt(const char* format, double x) {
    // snprintf cuts off at the buffer size; the cells built here take 11 to 16 characters.
    char text[64];
    std::snprintf(text, sizeof text, format, x);
    return text;
}

void expectNear(const Eigen::MatrixXd& actual, const Eigen::MatrixXd& expected, double tol) {
    // Shapes come first, because Eigen cannot subtract matrices of different sizes. A failed
    // assertion leaves only this helper, and the calling test goes on.
    ASSERT_EQ(actual.rows(), expected.rows());
    ASSERT_EQ(actual.cols(), expected.cols());
    // The bound is absolute and per element, so a tolerance of 0.0 demands exact equality.
    EXPECT_LE((actual - expected).cwiseAbs().maxCoeff(), tol) << actual << "\n--\n" << expected;
}

}  // namespace

TEST(DenseValueClasses, Printouts) {
    // Each expected element is written with the format the rule picks for it.
    const std::string tinyCell = "      .0   ";
    const std::string gap(11, ' ');
    const auto g = [](double x) { return fmt(" %10.3g", x); };
    const auto f = [](double x) { return fmt(" %10.4f", x); };
    // Factor printouts put the blank after the number, the other layouts before it.
    const auto u = [](double x) { return fmt("% 10.4f ", x); };
    struct Case {
        const char* what;
        std::function<void()> print;
        std::string expected;
    };
    // The first two elements print as the short zero cell and 2e-6 as an ordinary number. The
    // cutoff goes by magnitude, since -5e-7 is caught as well.
    const Matrix tiny = matrixOf(1, 3, {1e-7, -5e-7, 2e-6});
    // Straddles both switches of the adaptive format: 0.05 and values from 10000 up take the %g
    // form, while 0.2 and 9999 stay fixed-point.
    const Vector adaptive = vectorOf({0.05, 10000, 20000, 0.2, 9999});
    // The precision argument selects a format and is not a digit count: 3 and 12 both print nine
    // decimals, 6 prints six.
    const Vector values = vectorOf({1.5, -2});
    // With a group size of 1 each element is followed by an extra blank and each row by an empty
    // line; 0 turns grouping off.
    const Matrix grouped = matrixOf(2, 2, {1, 2, 3, 4});
    // The upper triangle is printed above the lower one, and the upper's last row shares a line
    // with the lower's first. The LU case expects 1 along the lower diagonal, the Cholesky case
    // the stored 1, 5 and 9.
    const Matrix factor = matrixOf(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The closures refer to the matrices above by reference, so those must outlive this table.
    const Case cases[] = {
        {"tiny elements", [&] { tiny.print("M", 0); },
         "M\n" + tinyCell + tinyCell + f(2e-6) + "\n\n"},
        {"grouped matrix", [&] { grouped.print("G", 1); },
         "G\n" + f(1) + " " + f(2) + " \n\n" + f(3) + " " + f(4) + " \n\n\n"},
        {"matrix adaptive", [&] { tiny.printAdaptive("A", 0); },
         "A\n" + g(1e-7) + g(-5e-7) + g(2e-6) + "\n\n"},
        {"vector adaptive", [&] { adaptive.printAdaptive("V", 0); },
         "V\n" + g(0.05) + g(10000) + g(20000) + f(0.2) + f(9999) + "\n\n"},
        {"vector grouped", [&] { values.print("P", 1); }, "P\n" + f(1.5) + " " + f(-2) + " \n\n"},
        {"precision 3", [&] { values.printPrecision("3", 3); },
         "3\n" + fmt(" %15.9f", 1.5) + fmt(" %15.9f", -2) + "\n\n"},
        {"precision 6", [&] { values.printPrecision("6", 6); },
         "6\n" + fmt(" %12.6f", 1.5) + fmt(" %12.6f", -2) + "\n\n"},
        {"precision 12", [&] { values.printPrecision("12", 12); },
         "12\n" + fmt(" %15.9f", 1.5) + fmt(" %15.9f", -2) + "\n\n"},
        {"LU staircase", [&] { factor.printFactor("L-U:", 1); },
         "L-U:\n" + u(1) + u(2) + u(3) + "\n" +  //
             gap + u(5) + u(6) + "\n" +          //
             u(1) + gap + u(9) + "\n" +          //
             u(4) + u(1) + gap + "\n" +          //
             u(7) + u(8) + u(1) + gap + "\n\n"},
        {"Cholesky staircase", [&] { factor.printFactor("Cholesky:", 0); },
         "Cholesky:\n" + u(1) + u(2) + u(3) + "\n" +  //
             gap + u(5) + u(6) + "\n" +               //
             u(1) + gap + u(9) + "\n" +               //
             u(4) + u(5) + gap + "\n" +               //
             u(7) + u(8) + u(9) + gap + "\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captured(c.print), c.expected) << c.what;
    // Checks the expected cells themselves: the short zero cell must be as wide as a numeric one
    // for columns to line up, and 2e-6 shows as 0.0000, distinct from that cell.
    EXPECT_EQ(tinyCell.size(), 11u);
    EXPECT_EQ(f(2e-6), "     0.0000");
    EXPECT_EQ(g(10000), "      1e+04");
}

TEST(DenseValueClasses, BorrowedAndOwnedStorage) {
    double data[6] = {1, 2, 3, 4, 5, 6};
    {
        Matrix a(2, 3, data);
        EXPECT_FALSE(a.ownsData());
        EXPECT_EQ(a[1][2], 6.0);  // no zero-fill
        a.scale(2.0);
    }  // frees nothing: the address sanitizer would report a stack free
    // Scaling wrote through to the borrowed array: 6 * 2 = 12.
    EXPECT_EQ(data[5], 12.0);
    const Matrix zeros(2, 3);
    EXPECT_TRUE(zeros.ownsData());
    EXPECT_EQ(toEigen(zeros), Eigen::MatrixXd::Zero(2, 3));
    // The identity fill also works for a matrix that is not square, with ones where row and column
    // agree.
    EXPECT_EQ(toEigen(Matrix(2, 3, 'I')), Eigen::MatrixXd::Identity(2, 3));

    // Assignment keeps borrowed storage between equal shapes and owns
    // otherwise, for vectors and matrices alike.
    double storage[3] = {0, 0, 0};
    Vector v(3, storage);
    v = vectorOf({7, 8, 9});
    EXPECT_FALSE(v.ownsData());
    EXPECT_EQ(storage[2], 9.0);
    // The length changes from 3 to 2, so the vector moves to storage of its own and the borrowed
    // array keeps its 7.
    v = vectorOf({1, 2});
    EXPECT_TRUE(v.ownsData());
    EXPECT_EQ(storage[0], 7.0);

    Matrix b(2, 3, data);
    b = matrixOf(2, 3, {0, 1, 2, 3, 4, 5});
    EXPECT_FALSE(b.ownsData());
    EXPECT_EQ(data[4], 4.0);
    b = Matrix(3, 3, 'I');
    EXPECT_TRUE(b.ownsData());
    EXPECT_EQ(data[4], 4.0);

    // A window with column offset 0 and one with an offset share elements.
    Matrix c = matrixOf(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The arguments are the first row, the first column, then the size. Element [0][0] of this
    // window is c[1][0], and [1][1] of the next one is c[2][2].
    Matrix rows(c, 1, 0, 2, 3);
    Matrix inner(c, 1, 1, 2, 2);
    rows[0][0] = -4;
    inner[1][1] = -9;
    EXPECT_EQ(c[1][0], -4.0);
    EXPECT_EQ(c[2][2], -9.0);
}

TEST(DenseValueClasses, OverlappingAddFromFollowsMemoryMove) {
    // Powers of ten make each sum show in its digits which elements went into it.
    const double start[5] = {1, 10, 100, 1000, 10000};
    double buf[5];
    std::copy(start, start + 5, buf);
    Vector low(4, buf);
    Vector high(4, buf + 1);
    // Each element adds its right neighbour, which going upwards has not changed yet: 1 + 10 = 11,
    // then 10 + 100 = 110.
    low.addFrom(high);  // ascending
    EXPECT_EQ(Eigen::Map<Eigen::VectorXd>(buf, 5),
              (Eigen::VectorXd(5) << 11, 110, 1100, 11000, 10000).finished());
    std::copy(start, start + 5, buf);
    // Now each element adds its left neighbour. Going upwards would feed the fresh 11 into the
    // next sum and give 111 instead of 110, so the loop has to start at the end.
    high.addFrom(low);  // descending
    EXPECT_EQ(Eigen::Map<Eigen::VectorXd>(buf, 5),
              (Eigen::VectorXd(5) << 1, 11, 110, 1100, 11000).finished());
    std::copy(start, start + 5, buf);
    // Starts at index 2: 100 - 1000 = -900 and 1000 - 10000 = -9000, with the first two elements
    // untouched.
    low.subtractFrom(high, 2);
    EXPECT_EQ(Eigen::Map<Eigen::VectorXd>(buf, 5),
              (Eigen::VectorXd(5) << 1, 10, -900, -9000, 10000).finished());
}

TEST(DenseValueClasses, RightMultiplyReallocatesBlockKeepsRowTable) {
    Random random(7);
    const Eigen::MatrixXd ea = random.matrix(3, 2);
    const Eigen::MatrixXd eb = random.matrix(2, 4);
    double* table[3];
    // Passes no data block but lends the matrix a row table, whose pointers must stay in use after
    // the multiplication.
    Matrix a(3, 2, nullptr, table);
    a.copyValues(fromEigen(ea));
    a.rightMultiplyBy(fromEigen(eb));
    ASSERT_EQ(a.n(), 4);
    for (int i = 0; i < 3; ++i) {
        // The product needs 12 elements where there were 6, so the row pointers in the caller's
        // table must be refreshed, with rows now 4 apart.
        EXPECT_EQ(a[i], table[i]);
        EXPECT_EQ(a[i], a[0] + 4 * i);
    }
    expectNear(toEigen(a), ea * eb, 1e-15);
}

TEST(DenseValueClasses, ProductsMatchEigen) {
    Random random(11);
    // Each triple is m, k, n: a is m by k and b is k by n. The unequal ones expose swapped
    // dimensions.
    const int shapes[][3] = {{1, 1, 1}, {3, 3, 3}, {2, 5, 3}, {6, 4, 7}, {10, 10, 10}};
    for (const auto& s : shapes) {
        const int m = s[0], k = s[1], n = s[2];
        SCOPED_TRACE(testing::Message() << m << "x" << k << "x" << n);
        const Eigen::MatrixXd ea = random.matrix(m, k);
        const Eigen::MatrixXd eb = random.matrix(k, n);
        const Eigen::VectorXd ex = random.vector(k);
        const Eigen::VectorXd ey = random.vector(m);
        const Eigen::VectorXd ed = random.vector(k);
        const Matrix a = fromEigen(ea);
        const Matrix b = fromEigen(eb);
        const Vector x = linalg_test::vectorFromEigen(ex);
        const Vector y = linalg_test::vectorFromEigen(ey);
        const Vector d = linalg_test::vectorFromEigen(ed);
        const double tol = 1e-14;
        expectNear(toEigen(a * b), ea * eb, tol);
        // The three-argument form multiplies by a diagonal in the middle, a * diag(d) * b, without
        // a separate matrix for d in the call.
        expectNear(toEigen(Matrix(a, d, b)), ea * ed.asDiagonal() * eb, tol);
        expectNear(toEigen(a * x), ea * ex, tol);
        expectNear(toEigen(y * a), ea.transpose() * ey, tol);
        // Each element is a single product, so no rounding difference is allowed; transposing and
        // the elementwise product below are held to the same standard.
        expectNear(toEigen(outerProduct(y, x)), ey * ex.transpose(), 0.0);
        expectNear(toEigen(Matrix(a, 'T')), ea.transpose(), 0.0);
        expectNear(toEigen(2.5 * a - a + a), 2.5 * ea, tol);
        expectNear(toEigen(Vector(x, x)), ex.cwiseProduct(ex), 0.0);

        const Eigen::MatrixXd es = random.matrix(m, m);
        Matrix c = a;
        c.leftMultiplyBy(fromEigen(es));
        expectNear(toEigen(c), es * ea, tol);
        const Eigen::MatrixXd esq = random.matrix(k, k);
        c = a;
        c.rightMultiplyBy(fromEigen(esq));
        expectNear(toEigen(c), ea * esq, tol);
        Vector z = x;
        z.multiplyBy(fromEigen(esq));
        expectNear(toEigen(z), esq * ex, tol);
        z = x;
        z.multiplyByTransposed(fromEigen(esq));
        expectNear(toEigen(z), esq.transpose() * ex, tol);

        // Addition commutes exactly in floating point, so this sum is symmetric to the last bit.
        const Eigen::MatrixXd sym = es + es.transpose();
        const Matrix congruent = congruence(fromEigen(sym), a, true);
        // Two products are chained, hence a looser bound than for the single ones.
        expectNear(toEigen(congruent), ea.transpose() * sym * ea, 1e-13);
        EXPECT_TRUE(congruent.isSymmetric());
    }
}

TEST(DenseValueClasses, ShapesAndSymmetry) {
    const Matrix a = matrixOf(2, 3, {1, 2, 3, 4, 5, 6});
    // Growing from 2 by 3 to 3 by 4 fills with zeros, except that a new diagonal element, here
    // [2][2], gets the 9.
    expectNear(toEigen(a.resized(3, 4, 9)),
               (Eigen::MatrixXd(3, 4) << 1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 9, 0).finished(), 0.0);
    expectNear(toEigen(a.block(0, 1, 2, 2)), (Eigen::MatrixXd(2, 2) << 2, 3, 5, 6).finished(), 0.0);
    Matrix big(3, 4);
    // The last argument scales the block as it is copied: the 5 of the source arrives at [2][3] as
    // -5.
    big.setBlock(1, 2, a.block(0, 0, 2, 2), -1);
    EXPECT_EQ(big[2][3], -5.0);
    EXPECT_EQ(big[1][2], -1.0);
    const Vector v = vectorOf({1, 2});
    EXPECT_EQ(toEigen(Matrix(v, 'R')), (Eigen::MatrixXd(1, 2) << 1, 2).finished());
    EXPECT_EQ(toEigen(Matrix(v, 'C')), (Eigen::MatrixXd(2, 1) << 1, 2).finished());
    EXPECT_EQ(toEigen(Matrix(v, 'D')), (Eigen::MatrixXd(2, 2) << 1, 0, 0, 2).finished());
    // A plane rotation in axes 0 and 2: cosine 0.6 on the diagonal, sine 0.8 at [0][2] and its
    // negative at [2][0].
    EXPECT_EQ(toEigen(Matrix(3, 0, 2, 0.6, 0.8)),
              (Eigen::MatrixXd(3, 3) << 0.6, 0, 0.8, 0, 1, 0, -0.8, 0, 0.6).finished());

    EXPECT_FALSE(a.isSymmetric());
    // The limit is strict: a difference of exactly 1e-12 already counts as asymmetric.
    EXPECT_FALSE(matrixOf(2, 2, {1, 1e-12, 0, 1}).isSymmetric());
    EXPECT_TRUE(matrixOf(2, 2, {1, 0.9e-12, 0, 1}).isSymmetric());
    Matrix s = matrixOf(2, 2, {1, 2, 4, 1});
    // Both elements take the mean, (2 + 4) / 2 = 3.
    s.symmetrize();
    EXPECT_EQ(s[0][1], 3.0);
    EXPECT_EQ(s[1][0], 3.0);

    double square[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    transposeSquareArray(3, 3, square);
    EXPECT_EQ(square[1], 4.0);
    EXPECT_EQ(square[5], 8.0);

    EXPECT_EQ(vectorOf({3, -4}).norm(), 5.0);
    EXPECT_EQ(vectorOf({3, -8}).maxNorm(nullptr), 8.0);
    const Vector weights = vectorOf({0, 4});
    // A weight divides its element, 8 / 4 = 2, but a zero weight leaves the element as it is, so
    // the 3 wins.
    EXPECT_EQ(vectorOf({3, -8}).maxNorm(&weights), 3.0);
    Vector p = vectorOf({10, 20, 30});
    const int pivot[3] = {2, 0, 1};
    // Element i is taken from position pivot[i], so the first becomes the old third, 30. The
    // inverse reading would give 20, 30, 10.
    p.permute(pivot);
    EXPECT_EQ(toEigen(p), (Eigen::VectorXd(3) << 30, 10, 20).finished());
}

TEST(DenseValueClasses, StreamForms) {
    std::ostringstream out;
    out << vectorOf({1, 2.5, -3}) << " " << Vector();
    EXPECT_EQ(out.str(), "(1,2.5,-3) (");

    struct Case {
        const char* text;
        bool good;
        int dim;  // -1: left unchanged
    };
    // A failed read does not promise an unchanged vector: "(1,2;" fails on the separator after
    // storing both numbers, while "(1,x" and a wrong opening bracket store nothing.
    const Case cases[] = {
        {"(1, 2,3)", true, 3}, {"[1,2]", false, -1}, {"(1,2;", false, 2}, {"(1,x", false, -1}};
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        // Starts with one element, a length no input here has, so a length of 1 afterwards means
        // the vector was left alone.
        Vector v = vectorOf({9});
        in >> v;
        EXPECT_EQ(!in.fail(), c.good) << c.text;
        if (c.dim < 0) {
            EXPECT_EQ(v.dim(), 1) << c.text;
        } else {
            ASSERT_EQ(v.dim(), c.dim) << c.text;
            EXPECT_EQ(v[1], 2.0) << c.text;
        }
    }
}
