/*
 * Checks the matrix factorisations, triangular solves and inverses, first on hand-worked cases and
 * then on random matrices against Eigen. A factorisation overwrites its matrix, and the matching
 * solve takes that overwritten matrix, for LU together with the pivot array, so factoring has to
 * come first. The last flag of a solve or LU inverse chooses between overwriting the operand and
 * returning a new object that the caller must delete. Further tests cover bit-exact agreement of
 * two solve paths, the reports on bad arguments, and storage supplied by the caller.
 */
#include "geometry/direct_solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "geometry/linalg_oracle.h"
#include "geometry/matrix.h"
#include "support/host_fixture.h"

using linalg_test::fromEigen;
using linalg_test::matrixOf;
using linalg_test::Random;
using linalg_test::toEigen;
using linalg_test::vectorFromEigen;
using linalg_test::vectorOf;

namespace {

Eigen::MatrixXd E(int m, int n, std::initializer_list<double> values) {
    return toEigen(matrixOf(m, n, values));
}

// A random matrix of order n: symmetric positive definite, symmetric
// indefinite or general.
enum class Shape { Spd, Indefinite, General };

Eigen::MatrixXd randomOfShape(Shape shape, int n, Random& random) {
    const Eigen::MatrixXd b = random.matrix(n, n);
    switch (shape) {
        case Shape::Spd:
            // A matrix times its own transpose has no negative eigenvalues, and the added 0.1
            // keeps them clear of zero, so the Cholesky factorisation must succeed.
            return b * b.transpose() + 0.1 * Eigen::MatrixXd::Identity(n, n);
        case Shape::Indefinite: {
            const Eigen::MatrixXd q = random.orthogonal(n);
            Eigen::VectorXd s(n);
            for (int i = 0; i < n; ++i)
                s(i) = (i % 2 ? -1.0 : 1.0) * random.uniform(0.5, 2.0);
            const Eigen::MatrixXd a = q * s.asDiagonal() * q.transpose();
            // Rounding in the product can leave the two halves slightly different; averaging with
            // the transpose makes the matrix exactly symmetric.
            return (a + a.transpose()) * 0.5;
        }
        case Shape::General:
            return b;
    }
    return b;
}

}  // namespace

TEST(DirectSolvers, EdgeCases) {
    // Each check is a function run under a trace with its title, so a failure names the case it
    // came from.
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"cholesky of a diagonal",
         [] {
             Matrix a = matrixOf(2, 2, {4, 0, 0, 9});
             EXPECT_TRUE(cholesky(a, 0));
             EXPECT_EQ(toEigen(a), E(2, 2, {2, 0, 0, 3}));
             Matrix tiny = matrixOf(2, 2, {4, 0, 0, 1e-13});
             // A pivot as small as 1e-13 is treated as zero and the matrix is refused.
             EXPECT_FALSE(cholesky(tiny, 0));
             Matrix raised = matrixOf(2, 2, {4, 0, 0, 0.25});
             // The second argument is a floor for the pivots: 0.25 lies below 0.5 and is replaced
             // by it, giving sqrt(0.5), while the pivot 4 is unaffected.
             EXPECT_TRUE(cholesky(raised, 0.5));
             EXPECT_EQ(raised[1][1], std::sqrt(0.5));
         }},
        {"cholesky mirrors its factor",
         [] {
             // The factor is 2, then 2 / 2 = 1, then sqrt(5 - 1 * 1) = 2. The lower triangle is
             // copied to the upper one, so the result is a full symmetric matrix without zeros
             // above the diagonal.
             Matrix a = matrixOf(2, 2, {4, 2, 2, 5});
             EXPECT_TRUE(cholesky(a, 0));
             EXPECT_EQ(toEigen(a), E(2, 2, {2, 1, 1, 2}));
         }},
        {"lu swaps rows; a singular matrix fails",
         [] {
             Matrix a = matrixOf(2, 2, {0, 1, 1, 0});
             int pivot[2];
             EXPECT_TRUE(luFactor(a, pivot));
             // Entry i of pivot names the original row that ended up in row i, so one swap gives
             // 1, 0.
             EXPECT_EQ(pivot[0], 1);
             EXPECT_EQ(pivot[1], 0);
             // The second row is twice the first, so elimination leaves a last pivot of 0.
             Matrix s = matrixOf(2, 2, {1, 2, 2, 4});
             EXPECT_FALSE(luFactor(s, pivot));
         }},
        {"lu with a zero first column gives 0 for that component",
         [] {
             // No row offers a pivot for the first column, yet the factorisation reports success.
             // The solve then has nothing to divide by for that unknown and sets it to 0.
             Matrix a = matrixOf(3, 3, {0, 1, 1, 0, 2, 3, 0, 1, 5});
             int pivot[3];
             EXPECT_TRUE(luFactor(a, pivot));
             Vector b = vectorOf({1, 0, 0});
             luSolve(a, pivot, b, true);
             EXPECT_EQ(b[0], 0.0);
         }},
        {"back substitution past a zero pivot",
         [] {
             // The last row gives 4 / 2 = 2. The first would be (1 - 2) / 0, and the solve stores
             // 0 in place of the division.
             const Matrix u = matrixOf(2, 2, {0, 1, 0, 2});
             Vector b = vectorOf({1, 4});
             backSubstitute(u, b, 0, true);
             EXPECT_EQ(toEigen(b), toEigen(vectorOf({0, 2})));
         }},
        {"forward substitution skips leading zeros",
         [] {
             const double nan = std::nan("");
             // Reading anything from the first two rows would spread NaN into the result. The
             // right-hand side is zero there, so work starts at the third row with 3 / 2 = 1.5.
             const Matrix l = matrixOf(3, 3, {nan, nan, nan, nan, nan, nan, 1, 1, 2});
             Vector b = vectorOf({0, 0, 3});
             forwardSubstitute(l, b, 0, true);
             EXPECT_EQ(toEigen(b), toEigen(vectorOf({0, 0, 1.5})));
         }},
        {"Gauss-Jordan inverse",
         [] {
             Matrix tiny = matrixOf(1, 1, {1e-16});
             Matrix out;
             EXPECT_FALSE(tiny.invert(out));
             Matrix two = matrixOf(1, 1, {2});
             EXPECT_TRUE(two.invert(out));
             EXPECT_EQ(toEigen(out), E(1, 1, {0.5}));
         }},
        {"a solve not in place leaves b",
         [] {
             Matrix a = matrixOf(2, 2, {4, 2, 2, 5});
             cholesky(a, 0);
             Vector b = vectorOf({1, 2});
             std::unique_ptr<Vector> x(choleskySolve(a, b, false));
             EXPECT_EQ(toEigen(b), toEigen(vectorOf({1, 2})));
             // The solution is (1/16, 3/8), so its first component shows that the returned vector
             // is not merely a copy of b.
             EXPECT_NE((*x)[0], 1.0);
         }},
        {"condensation",
         [] {
             Matrix out;
             // Eliminating the second unknown leaves 2 - 1 * 1 / 2 = 1.5.
             condenseSymmetric(out, matrixOf(2, 2, {2, 1, 1, 2}), 1);
             EXPECT_EQ(toEigen(out), E(1, 1, {1.5}));
             // A matrix that is not symmetric is refused, and the output becomes 0 by 0 instead of
             // keeping the previous result.
             condenseSymmetric(out, matrixOf(2, 2, {2, 1, 0, 2}), 1);
             EXPECT_EQ(out.m(), 0);
             EXPECT_EQ(out.n(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(DirectSolvers, FactorsAndSolvesMatchEigen) {
    Random random(20);
    for (Shape shape : {Shape::Spd, Shape::Indefinite, Shape::General}) {
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(testing::Message() << "shape " << int(shape) << " n " << n);
            const Eigen::MatrixXd ea = randomOfShape(shape, n, random);
            const Eigen::VectorXd eb = random.vector(n);
            const double norm = ea.norm();
            // The residual is taken relative to the sizes of the matrix and the solution. One
            // bound then suits every order, even for a badly conditioned general matrix whose
            // solution itself is less accurate.
            const auto residual = [&](const Eigen::MatrixXd& a, const Vector& x) {
                const Eigen::VectorXd ex = toEigen(x);
                return (a * ex - eb).norm() / (norm * ex.norm());
            };

            Matrix lu = fromEigen(ea);
            int pivot[10];
            ASSERT_TRUE(luFactor(lu, pivot));
            Eigen::MatrixXd l = Eigen::MatrixXd::Identity(n, n);
            Eigen::MatrixXd u = Eigen::MatrixXd::Zero(n, n);
            Eigen::MatrixXd pa(n, n);
            for (int i = 0; i < n; ++i) {
                pa.row(i) = ea.row(pivot[i]);
                // Both factors share one matrix: entries below the diagonal belong to L, the rest
                // to U. The ones on the diagonal of L are not stored, which is why l starts as the
                // identity.
                for (int j = 0; j < n; ++j)
                    (j < i ? l(i, j) : u(i, j)) = lu[i][j];
            }
            EXPECT_LE((pa - l * u).norm(), 1e-13 * norm);
            Vector b = vectorFromEigen(eb);
            std::unique_ptr<Vector> x(luSolve(lu, pivot, b, false));
            EXPECT_LE(residual(ea, *x), 1e-12);
            // The solve above was not in place, so b still holds the original right-hand side.
            x.reset(luSolveTransposed(lu, pivot, b, false));
            EXPECT_LE(residual(ea.transpose(), *x), 1e-12);

            const Eigen::MatrixXd inverse = ea.inverse();
            // Errors in an inverse grow with its size, so the tolerance is scaled by its norm.
            const double tol = 1e-10 * inverse.norm();
            Matrix gj = fromEigen(ea);
            Matrix out;
            ASSERT_TRUE(gj.invert(out));
            EXPECT_LE((toEigen(out) - inverse).norm(), tol);
            Matrix a = fromEigen(ea);
            // With false the matrix a is left intact, which the in-place inverse below depends on.
            std::unique_ptr<Matrix> inv(luInverse(a, false));
            EXPECT_LE((toEigen(*inv) - inverse).norm(), tol);
            double last = 0;
            luInverseWithPivot(a, &last, true);
            EXPECT_LE((toEigen(a) - inverse).norm(), tol);
            // The value was preset to 0, so a positive result shows that the call filled it in.
            EXPECT_GT(last, 0);

            if (shape == Shape::Spd) {
                Matrix c = fromEigen(ea);
                ASSERT_TRUE(cholesky(c, 0));
                const Eigen::MatrixXd ll = Eigen::LLT<Eigen::MatrixXd>(ea).matrixL();
                const Eigen::MatrixXd factor = toEigen(c);
                EXPECT_LE((Eigen::MatrixXd(factor.triangularView<Eigen::Lower>()) - ll).norm(),
                          1e-13 * ll.norm());
                // Exact equality holds because one triangle is a copy of the other, not computed
                // separately.
                EXPECT_EQ(factor, factor.transpose());
                x.reset(choleskySolve(c, b, false));
                EXPECT_LE(residual(ea, *x), 1e-12);

                Matrix ldl = fromEigen(ea);
                ASSERT_TRUE(ldltFactor(ldl));
                x.reset(ldltSolve(ldl, b, false));
                EXPECT_LE(residual(ea, *x), 1e-12);

                // The first k unknowns are kept and the rest eliminated. The expected result is
                // the kept block minus its coupling through the inverse of the eliminated block.
                // Order 1 gives k = 0 and so an empty result.
                const int k = n / 2;
                Matrix condensed;
                condenseSymmetric(condensed, fromEigen(ea), k);
                const Eigen::MatrixXd schur =
                    ea.topLeftCorner(k, k) - ea.topRightCorner(k, n - k) *
                                                 ea.bottomRightCorner(n - k, n - k).inverse() *
                                                 ea.bottomLeftCorner(n - k, k);
                EXPECT_LE((toEigen(condensed) - schur).norm(), 1e-12 * norm);
            } else if (shape == Shape::Indefinite && n > 1) {
                // Order 1 is left out because its single eigenvalue is positive, so Cholesky would
                // succeed.
                Matrix c = fromEigen(ea);
                EXPECT_FALSE(cholesky(c, 0));
            }
        }
    }
}

// The one-pass solve of 3, 4 and 6 unknowns performs the substitutions'
// operations in the same order: its results are those of the general path
// bit for bit.
TEST(DirectSolvers, UnrolledSolveMatchesTheSubstitutionsBitForBit) {
    Random random(1170);
    for (int n : {3, 4, 6}) {
        for (int trial = 0; trial < 200; ++trial) {
            Matrix lu = fromEigen(random.matrix(n, n));
            int pivot[6];
            luFactor(lu, pivot);
            const Vector b = vectorFromEigen(random.vector(n));
            Vector fast(b);
            luSolve(lu, pivot, fast, true);
            Vector general(b);
            // luSolve reorders the right-hand side itself, whereas the separate substitutions
            // expect it already in pivot order.
            general.permute(pivot);
            // The 1 stands for a unit diagonal: the diagonal stored in lu belongs to U, so the
            // forward pass must not divide by it, while the backward pass must.
            forwardSubstitute(lu, general, 1, true);
            backSubstitute(lu, general, 0, true);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(fast[i], general[i]) << "n " << n << " trial " << trial;
        }
    }
}

// The host fixture supplies asserts(), the record of reports that the test reads after each call.
class DirectSolverChecks : public HostTest {};

// A null pivot record or a wrong-size operand is reported once and leaves
// every operand as it was.
TEST_F(DirectSolverChecks, BadArgumentsReportOnceAndTouchNothing) {
    const Matrix square = matrixOf(3, 3, {4, 1, 0, 1, 5, 2, 0, 2, 6});
    const Matrix wide = matrixOf(2, 3, {1, 2, 3, 4, 5, 6});
    const Vector three = vectorOf({1, 2, 3});
    const Vector two = vectorOf({1, 2});
    // The entries are markers, so a call that wrote to the pivot record before refusing its
    // operands would show.
    int pivot[3] = {7, 8, 9};
    struct Case {
        const char* expression;
        // The expression, file and line of a report are compared exactly, so the numbers in the
        // table have to match what the solvers pass when they report.
        int line;
        std::function<void(Matrix&, Vector&)> call;
        // useWide replaces the square matrix by a 2 by 3 one, and useTwo replaces the vector of 3
        // by one of 2, so each case breaks just the condition it names.
        bool useWide;
        bool useTwo;
    };
    const Case cases[] = {
        {"pivot != (int *)0", 244, [](Matrix& a, Vector&) { EXPECT_FALSE(luFactor(a, nullptr)); },
         false, false},
        {"pivot != (int *)0", 308,
         [](Matrix& a, Vector&) {
             double last = -1;
             // The output for the last pivot must also stay untouched when the pivot record is
             // null.
             EXPECT_FALSE(luFactorWithPivot(a, nullptr, &last));
             EXPECT_EQ(last, -1);
         },
         false, false},
        {"px != 0", 130, [](Matrix&, Vector&) { swapPivot(nullptr, 0, 1); }, false, false},
        {"A.m()==A.n()", 44, [](Matrix& a, Vector&) { EXPECT_FALSE(cholesky(a, 0)); }, true, false},
        {"A.m()==A.n()", 89, [](Matrix& a, Vector&) { EXPECT_FALSE(ldltFactor(a)); }, true, false},
        {"pivot != (int *)0", 372,
         [](Matrix& a, Vector& b) { EXPECT_EQ(luSolve(a, nullptr, b, true), &b); }, false, false},
        {"A.m()==A.n() && A.n()==b.dim()", 373,
         [&](Matrix& a, Vector& b) { luSolve(a, pivot, b, true); }, false, true},
        {"LU.m()==LU.n() && LU.n()==b.dim()", 388,
         [&](Matrix& a, Vector& b) { luSolveTransposed(a, pivot, b, true); }, false, true},
        {"A.m()==A.n() && A.n()==b.dim()", 77,
         [](Matrix& a, Vector& b) { choleskySolve(a, b, true); }, false, true},
        {"LDL.m()==LDL.n() && LDL.m()==b.dim()", 117,
         [](Matrix& a, Vector& b) { ldltSolve(a, b, true); }, false, true},
        {"dim <= b.dim()", 143, [](Matrix& a, Vector& b) { backSubstitute(a, b, 0, true); }, false,
         true},
        {"dim <= b.dim()", 179, [](Matrix& a, Vector& b) { forwardSubstitute(a, b, 1, true); },
         false, true},
        {"dim <= b.dim()", 179,
         [](Matrix& a, Vector& b) {
             // A refused call that is not in place still returns a new vector equal to b, which
             // has to be deleted like any other result.
             std::unique_ptr<Vector> copy(forwardSubstituteTransposed(a, b, 1, false));
             EXPECT_EQ(toEigen(*copy), toEigen(b));
         },
         false, true},
        {"A.m() <= b.dim() || A.n() <= b.dim()", 224,
         [](Matrix& a, Vector& b) { diagonalSolve(a, b, true); }, false, true},
        {"A.m() == A.n()", 402,
         [](Matrix& a, Vector&) {
             // The same holds for the inverse: on a matrix that is not square the caller receives
             // an unchanged copy.
             std::unique_ptr<Matrix> copy(luInverse(a, false));
             EXPECT_EQ(toEigen(*copy), toEigen(a));
         },
         true, false},
        {"A.m() == A.n()", 423,
         [](Matrix& a, Vector&) { EXPECT_EQ(luInverseWithPivot(a, nullptr, true), &a); }, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expression << " line " << c.line);
        // Cleared for each case, so the count below belongs to this call alone.
        asserts().clear();
        // Fresh copies for each case keep an operand changed by one call from reaching the next.
        Matrix a = c.useWide ? wide : square;
        Vector b = c.useTwo ? two : three;
        const Eigen::MatrixXd aBefore = toEigen(a);
        const Eigen::VectorXd bBefore = toEigen(b);
        c.call(a, b);
        // This has to stop the test on failure, because the first report is read right after it.
        ASSERT_EQ(asserts().count(), 1u);
        const auto report = asserts().reports()[0];
        EXPECT_EQ(report.expression, c.expression);
        EXPECT_EQ(report.file, "matrixMath");
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(toEigen(a), aBefore);
        EXPECT_EQ(toEigen(b), bBefore);
        EXPECT_EQ(pivot[0], 7);
    }
}

// The grid smoother's pattern: a matrix and a vector on caller storage,
// factorised and solved on worker threads, never reach the pool.
TEST(DirectSolvers, CallerStorageNeverTouchesThePool) {
    // The probe is set up before the first matrix, so the constructors are covered as well as the
    // solves.
    linalg_test::PoolProbe probe;
    ASSERT_TRUE(probe.isPrivate());
    double a[36];
    double* rows[6];
    double b[6];
    int pivot[6];
    // Diagonal elements fall on i = 0, 7, 14 and so on, where i % 7 is 0, so each is exactly 10;
    // the others run from 1 to 6.
    for (int i = 0; i < 36; ++i)
        a[i] = (i % 7) + (i / 6 == i % 6 ? 10.0 : 0.0);
    for (int i = 0; i < 6; ++i)
        b[i] = i + 1.0;
    // The matrix uses a for its elements and rows for its row pointers, so both arrays have to
    // outlive it.
    Matrix m(6, 6, a, rows);
    Vector v(6, b);
    ASSERT_TRUE(luFactor(m, pivot));
    luSolve(m, pivot, v, true);
    // This second matrix lies over the same array, which now holds the LU factors. Whether
    // Cholesky succeeds on them does not matter here, only that it takes nothing from the pool.
    Matrix c(6, 6, a, rows);
    cholesky(c, 0);
    EXPECT_FALSE(probe.touched());
}
