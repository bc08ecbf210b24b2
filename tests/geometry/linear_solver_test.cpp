/*
 * Checks LinearSolver against Eigen results and hand-computed answers. A solver is built from a
 * matrix and reports which route it took: a Cholesky factor, an LU factor, or an eigenvalue or
 * singular value decomposition. solve() then follows that route, while pseudoSolve() and
 * pseudoInverse() take a cutoff and are compared with an independent pseudo-inverse. Matrices and
 * vectors pass through toEigen and fromEigen so that norms and reference solutions come from
 * Eigen.
 */
#include "geometry/linear_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "geometry/linalg_oracle.h"

using linalg_test::fromEigen;
using linalg_test::Kind;
using linalg_test::Random;
using linalg_test::toEigen;
using linalg_test::vectorFromEigen;
using linalg_test::vectorOf;

TEST(LinearSolver, EdgeCases) {
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    // Each lambda stands alone and builds its own solvers, so cases can be reordered or added
    // freely; the text is what a failure shows.
    const Case cases[] = {
        {"positive definite: Cholesky, eigenvalues descending",
         [] {
             // The leading minors are 4, 11 and 18, all positive, so the symmetric matrix has a
             // Cholesky factor.
             const Eigen::Matrix3d a = (Eigen::Matrix3d() << 4, 1, 0, 1, 3, 1, 0, 1, 2).finished();
             LinearSolver solver(fromEigen(a));
             EXPECT_TRUE(solver.isSymmetric());
             EXPECT_TRUE(solver.isCholeskyFactored());
             EXPECT_FALSE(solver.usesDecomposition());
             const Eigen::Vector3d b(1, 2, 3);
             EXPECT_LE((toEigen(solver.solve(vectorFromEigen(b))) - a.inverse() * b).norm(), 1e-14);
             // Eigen returns these eigenvalues in ascending order; the reversal matches the
             // solver's descending order.
             const Eigen::Vector3d values =
                 Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(a).eigenvalues().reverse();
             EXPECT_LE((toEigen(solver.singularValues()) - values).norm(), 1e-14);
         }},
        {"indefinite: LU; singular: the decomposition with signed eigenvalues",
         [] {
             // The pivot -2 rules out Cholesky but is fine for LU: x = (1/1, 1/-2) = (1, -0.5).
             LinearSolver indefinite(fromEigen(Eigen::Vector2d(1, -2).asDiagonal()));
             EXPECT_FALSE(indefinite.isCholeskyFactored());
             EXPECT_FALSE(indefinite.usesDecomposition());
             EXPECT_EQ(toEigen(indefinite.solve(vectorOf({1, 1}))), Eigen::Vector2d(1, -0.5));
             // The zero pivot defeats both factors. Values keep their sign and sort by signed
             // value, so -1 comes after 0. In the solve the zero direction contributes 0 instead
             // of a division: (1/2, 0, 1/-1).
             LinearSolver singular(fromEigen(Eigen::Vector3d(2, 0, -1).asDiagonal()));
             EXPECT_TRUE(singular.usesDecomposition());
             EXPECT_EQ(toEigen(singular.singularValues()), Eigen::Vector3d(2, 0, -1));
             EXPECT_EQ(toEigen(singular.solve(vectorOf({1, 1, 1}))), Eigen::Vector3d(0.5, 0, -1));
         }},
        {"wide system: minimum norm, null space in the last row of matrixV",
         [] {
             // The array is read row by row, giving rows (1, 0, 0) and (0, 1, 0). The third
             // unknown is unconstrained, so the minimum-norm answer sets it to 0.
             const double a[6] = {1, 0, 0, 0, 1, 0};
             LinearSolver solver(2, 3, a);
             EXPECT_TRUE(solver.usesDecomposition());
             EXPECT_LE((toEigen(solver.solve(vectorOf({1, 2}))) - Eigen::Vector3d(1, 2, 0)).norm(),
                       1e-15);
             const Eigen::MatrixXd v = toEigen(solver.matrixV());
             // A null-space vector is fixed only up to sign, hence the absolute values.
             EXPECT_LE((v.row(2).cwiseAbs() - Eigen::RowVector3d(0, 0, 1)).norm(), 1e-15);
         }},
        {"tall system: least squares",
         [] {
             // The three equations conflict. The normal equations [[2, 1], [1, 2]] x = (5, 6) give
             // x = (4/3, 7/3), leaving residuals of size 1/3.
             const Eigen::MatrixXd a = (Eigen::MatrixXd(3, 2) << 1, 0, 0, 1, 1, 1).finished();
             const Eigen::Vector3d b(1, 2, 4);
             LinearSolver solver(fromEigen(a));
             const Eigen::VectorXd expected = a.colPivHouseholderQr().solve(b);
             EXPECT_LE((toEigen(solver.solve(vectorFromEigen(b))) - expected).norm(), 1e-14);
         }},
        {"a right-hand side of the wrong size",
         [] {
             LinearSolver solver(fromEigen(Eigen::Matrix2d::Identity()));
             // A size mismatch is signalled by an empty vector, so callers have to check dim()
             // before reading elements.
             EXPECT_EQ(solver.solve(vectorOf({1, 2, 3})).dim(), 0);
             EXPECT_EQ(solver.pseudoSolve(vectorOf({1}), 1e-24).dim(), 0);
         }},
        {"both factors fail on diag(1, 1e-13): the tiny value is cut off",
         [] {
             // Dividing by 1e-13 would give 1e13 in the second component; the cutoff treats that
             // direction as null and yields 0.
             LinearSolver solver(fromEigen(Eigen::Vector2d(1, 1e-13).asDiagonal()));
             EXPECT_TRUE(solver.usesDecomposition());
             EXPECT_EQ(toEigen(solver.solve(vectorOf({1, 1}))), Eigen::Vector2d(1, 0));
         }},
        {"stored U only for a symmetric matrix",
         [] {
             LinearSolver solver(fromEigen((Eigen::Matrix2d() << 1, 2, 3, 4).finished()));
             EXPECT_EQ(solver.storedU().m(), 0);
             LinearSolver symmetric(fromEigen((Eigen::Matrix2d() << 2, 1, 1, 2).finished()));
             EXPECT_EQ(symmetric.storedU().m(), 2);
         }},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure reported inside the lambda, whose own line numbers say
        // little about the case.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

// A square system with a zero pivot before the last column has no usable LU
// factor: it gets the minimum-norm least-squares answer, not zeros.
TEST(LinearSolver, ZeroPivotSystemFallsThroughToTheDecomposition) {
    // The first column is zero, so x(0) has no effect and is 0 at minimum norm. Least squares on
    // the other two columns solves [[6, 12], [12, 35]] y = (1, 1) with determinant 66, giving y =
    // (23/66, -6/66), the two decimals checked below.
    const Eigen::Matrix3d a = (Eigen::Matrix3d() << 0, 1, 1, 0, 2, 3, 0, 1, 5).finished();
    LinearSolver solver(fromEigen(a));
    EXPECT_TRUE(solver.usesDecomposition());
    const Eigen::VectorXd x = toEigen(solver.solve(vectorOf({1, 0, 0})));
    EXPECT_LE((x - linalg_test::pseudoInverse(a, 1e-12) * Eigen::Vector3d(1, 0, 0)).norm(), 1e-14);
    EXPECT_NEAR(x(1), 0.34848, 1e-5);
    EXPECT_NEAR(x(2), -0.09091, 1e-5);
}

TEST(LinearSolver, SolvesMatchEigenMinimumNorm) {
    Random random(120);
    // Covers square, tall and wide shapes, down to 1x1.
    const int shapes[][2] = {{1, 1},  {3, 3}, {4, 4}, {6, 6}, {7, 3},
                             {10, 4}, {3, 7}, {4, 5}, {2, 9}, {10, 10}};
    for (Kind kind : {Kind::Random, Kind::RankDeficient, Kind::Repeated}) {
        for (const auto& shape : shapes) {
            const int m = shape[0], n = shape[1];
            SCOPED_TRACE(testing::Message() << linalg_test::kindName(kind) << " " << m << "x" << n);
            const Eigen::MatrixXd a = linalg_test::generalOfKind(kind, m, n, random);
            const Eigen::VectorXd b = random.vector(m);
            LinearSolver solver(fromEigen(a));
            const Eigen::MatrixXd inverse = linalg_test::pseudoInverse(a, 1e-12);
            // Error in x grows with the norm of the pseudo-inverse, so the bound scales with it;
            // the floor of 1 keeps the bound from becoming too tight when that norm is small.
            const double tol = 1e-10 * std::max(1.0, inverse.norm()) * b.norm();
            const Eigen::VectorXd x = toEigen(solver.solve(vectorFromEigen(b)));
            // Only the decomposition route promises the minimum-norm answer. After a Cholesky or
            // LU solve the residual is tested instead, relative to the sizes of a and x, because
            // the error in x itself depends on how well conditioned a is.
            if (solver.usesDecomposition()) {
                EXPECT_LE((x - inverse * b).norm(), tol);
            } else {
                EXPECT_LE((a * x - b).norm(), 1e-12 * a.norm() * x.norm());
            }
            // pseudoSolve is held to the pseudo-inverse answer whichever route solve() took.
            const Eigen::VectorXd y = toEigen(solver.pseudoSolve(vectorFromEigen(b), 1e-24));
            EXPECT_LE((y - inverse * b).norm(), tol);
            EXPECT_LE((toEigen(solver.pseudoInverse(1e-24)) - inverse).norm(),
                      1e-10 * std::max(1.0, inverse.norm()));
        }
    }
}

// Checks the polar split a = p * w, with p symmetric and w orthogonal, for general and symmetric
// matrices of size 1 to 8.
TEST(LinearSolver, PolarFactorsInverseAndCondition) {
    Random random(1200);
    for (int n = 1; n <= 8; ++n) {
        for (bool symmetric : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << (symmetric ? " symmetric" : " general"));
            Eigen::MatrixXd a = random.matrix(n, n);
            // eval() forces a temporary; without it Eigen would overwrite a while still reading
            // its transpose.
            if (symmetric) a = (a + a.transpose()).eval();
            LinearSolver solver(fromEigen(a));
            const Eigen::MatrixXd p = toEigen(solver.positiveFactor());
            const Eigen::MatrixXd w = toEigen(solver.orthogonalFactor());
            EXPECT_LE((p * w - a).norm(), 1e-12 * a.norm());
            EXPECT_LE((w * w.transpose() - Eigen::MatrixXd::Identity(n, n)).norm(), 1e-12);
            EXPECT_LE((p - p.transpose()).norm(), 1e-12 * a.norm());
            EXPECT_LE((toEigen(solver.inverse()) - a.inverse()).norm(), 1e-10 * a.inverse().norm());
            // JacobiSVD sorts singular values in descending order, so first over last is the
            // 2-norm condition number. Only general input is compared with it.
            const Eigen::VectorXd s = Eigen::JacobiSVD<Eigen::MatrixXd>(a).singularValues();
            if (!symmetric) {
                const double condition = s(0) / s(n - 1);
                EXPECT_NEAR(solver.conditionNumber(), condition, 1e-9 * condition);
            }
        }
    }
}

TEST(LinearSolver, PrintFactorization) {
    // The upper Cholesky factor starts with sqrt(4) = 2 and 2 / 2 = 1, which is the first printed
    // row.
    LinearSolver solver(fromEigen((Eigen::Matrix2d() << 4, 2, 2, 5).finished()));
    testing::internal::CaptureStdout();
    solver.printFactorization("fit");
    const std::string text = testing::internal::GetCapturedStdout();
    // rfind with position 0 matches only at the start, so this is a prefix test and the rest of
    // the output stays free to change.
    EXPECT_EQ(text.rfind("fit\nCholesky:\n    2.0000     1.0000 \n", 0), 0u) << text;
    // Fetching the captured text ends the capture, so a new one has to start before the second
    // print.
    testing::internal::CaptureStdout();
    solver.printDecomposition();
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Symmetric:\n\neigenvalues are\n", 0),
              0u);
}
