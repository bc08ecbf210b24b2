/*
 * Checks the symmetric eigenvalue routines against Eigen's self-adjoint solver on generated
 * matrices and on small inputs with known answers. A shared helper compares eigenvalues with the
 * oracle one by one, but judges eigenvectors by the equations they must satisfy, because their
 * signs, and the basis for a repeated value, are not unique. In the main test one matrix travels
 * three routes, the raw-array call, the unsorted call followed by the sort, and the solver object,
 * and each must meet the same bounds.
 */
#include "geometry/symmetric_eigen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/householder.h"
#include "geometry/linalg_oracle.h"
#include "geometry/linear_solver.h"
#include "geometry/matrix.h"

using linalg_test::fromEigen;
using linalg_test::Kind;
using linalg_test::Random;
using linalg_test::toEigen;

namespace {

// Eigenvalues descending within 1e-12 |A| of the oracle's; the vectors
// judged by reconstruction, orthonormality and each pair's residual.
void expectEigenSystem(const Eigen::MatrixXd& a, const Eigen::VectorXd& values,
                       const Eigen::MatrixXd* q) {
    const int n = static_cast<int>(a.rows());
    const double norm = a.norm();
    // Eigen returns eigenvalues in ascending order, so they are reversed to line up with the
    // descending order expected here.
    const Eigen::VectorXd oracle =
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(a, Eigen::EigenvaluesOnly)
            .eigenvalues()
            .reverse();
    for (int i = 0; i < n; ++i) {
        // The bound scales with the Frobenius norm, so a zero matrix has to give exact zeros.
        EXPECT_LE(std::fabs(values(i) - oracle(i)), 1e-12 * norm) << "value " << i;
        if (i > 0) {
            EXPECT_GE(values(i - 1), values(i));
        }
    }
    // Null means the caller has only eigenvalues to check, as with the solver object.
    if (!q) return;
    EXPECT_LE((a - *q * values.asDiagonal() * q->transpose()).norm(), 1e-12 * norm);
    // No norm here: the product of the vectors does not scale with the matrix.
    EXPECT_LE((q->transpose() * *q - Eigen::MatrixXd::Identity(n, n)).norm(), 1e-12);
    for (int i = 0; i < n; ++i)
        EXPECT_LE((a * q->col(i) - values(i) * q->col(i)).norm(), 1e-12 * norm) << "pair " << i;
}

}  // namespace

TEST(SymmetricEigen, MatchesEigenOnEveryKind) {
    Random random(118);
    for (Kind kind : linalg_test::allKinds()) {
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(testing::Message() << linalg_test::kindName(kind) << " n " << n);
            const Eigen::MatrixXd ea = linalg_test::symmetricOfKind(kind, n, random);

            // On the caller's raw arrays.
            const Eigen::Matrix<double, -1, -1, Eigen::RowMajor> rowMajor = ea;
            Eigen::VectorXd values(n);
            // Eigenvector i is expected in column i of a row-major array. Eigen's default
            // column-major buffer would read the same numbers as the transpose.
            Eigen::Matrix<double, -1, -1, Eigen::RowMajor> vectors(n, n);
            symmetricEigen(n, rowMajor.data(), values.data(), vectors.data());
            Eigen::MatrixXd q = vectors;
            expectEigenSystem(ea, values, &q);

            // Unsorted, then sorted.
            const Matrix a = fromEigen(ea);
            Matrix qm(n, n);
            Vector out(n);
            symmetricEigenUnsorted(a, &qm, out);
            // The sort must move the columns of qm together with the values; moving only the
            // values would break the residual check.
            sortEigenDescending(qm, out);
            q = toEigen(qm);
            expectEigenSystem(ea, toEigen(out), &q);

            // Through the solver object, which sees a symmetric matrix.
            LinearSolver solver(a);
            EXPECT_TRUE(solver.isSymmetric());
            // These are compared with signed eigenvalues, so for a symmetric matrix a negative one
            // must keep its sign.
            expectEigenSystem(ea, toEigen(solver.singularValues()), nullptr);
        }
    }
}

TEST(SymmetricEigen, ThreeByThreeMatchesEigen) {
    Random random(3);
    for (Kind kind : linalg_test::allKinds()) {
        for (int trial = 0; trial < 20; ++trial) {
            SCOPED_TRACE(testing::Message() << linalg_test::kindName(kind) << " " << trial);
            const Eigen::Matrix<double, 3, 3, Eigen::RowMajor> ea =
                linalg_test::symmetricOfKind(kind, 3, random);
            Eigen::Vector3d values;
            Eigen::Matrix<double, 3, 3, Eigen::RowMajor> vectors;
            symmetricEigen3(ea.data(), values.data(), vectors.data());
            const Eigen::MatrixXd q = vectors;
            expectEigenSystem(ea, values, &q);
        }
    }
}

TEST(SymmetricEigen, EdgeCases) {
    const auto solve = [](const Eigen::MatrixXd& a, Eigen::VectorXd& values, Eigen::MatrixXd& q) {
        const int n = static_cast<int>(a.rows());
        const Eigen::Matrix<double, -1, -1, Eigen::RowMajor> rowMajor = a;
        Eigen::Matrix<double, -1, -1, Eigen::RowMajor> vectors(n, n);
        values.resize(n);
        symmetricEigen(n, rowMajor.data(), values.data(), vectors.data());
        q = vectors;
    };
    Eigen::VectorXd values;
    Eigen::MatrixXd q;

    solve(Eigen::MatrixXd::Constant(1, 1, -4.5), values, q);
    EXPECT_EQ(values(0), -4.5);
    EXPECT_EQ(q(0, 0), 1.0);

    solve(Eigen::Vector3d(1, 3, 2).asDiagonal(), values, q);
    EXPECT_EQ(values, Eigen::Vector3d(3, 2, 1));
    // Column 0 is the axis of the 3, column 1 that of the 2, column 2 that of the 1. Absolute
    // values are taken since each axis may come out negated.
    EXPECT_EQ(q.cwiseAbs(), (Eigen::Matrix3d() << 0, 0, 1, 1, 0, 0, 0, 1, 0).finished());

    solve((Eigen::Matrix2d() << 2, 1, 1, 2).finished(), values, q);
    EXPECT_NEAR(values(0), 3, 1e-15);
    EXPECT_NEAR(values(1), 1, 1e-15);
    EXPECT_NEAR(std::fabs(q(0, 0)), std::sqrt(0.5), 1e-15);
    // The vector for 3 is (1, 1) / sqrt(2) up to sign, so its two components must agree in sign as
    // well.
    EXPECT_NEAR(q(0, 0), q(1, 0), 1e-15);

    // Equal values keep the order the iteration left them in.
    solve(Eigen::Vector3d(2, 1, 2).asDiagonal(), values, q);
    EXPECT_EQ(values, Eigen::Vector3d(2, 2, 1));
    EXPECT_EQ(q.cwiseAbs(), (Eigen::Matrix3d() << 1, 0, 0, 0, 0, 1, 0, 1, 0).finished());

    // The order is by signed value, not magnitude: -5 comes last.
    solve(Eigen::Vector2d(-5, 1).asDiagonal(), values, q);
    EXPECT_EQ(values, Eigen::Vector2d(1, -5));

    // The corner element 2 couples the first and last axes, giving 1 + 2 and 1 - 2, while the
    // middle axis keeps 1.
    double corner[9] = {1, 0, 2, 0, 1, 0, 2, 0, 1};
    double v3[3];
    double q3[9];
    symmetricEigen3(corner, v3, q3);
    EXPECT_NEAR(v3[0], 3, 1e-15);
    EXPECT_NEAR(v3[1], 1, 1e-15);
    EXPECT_NEAR(v3[2], -1, 1e-15);

    // From index 1 on the vector is already zero, so there is nothing to reflect: beta is set to 0
    // and alpha keeps its 42.
    double zeroTail[3] = {5, 0, 0};
    Vector h(3, zeroTail);
    double beta = -1;
    double alpha = 42;
    householderVector(h, 1, &beta, &alpha);
    EXPECT_EQ(beta, 0.0);
    EXPECT_EQ(alpha, 42.0);
}
