#include "geometry/golub_kahan_svd.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/linalg_oracle.h"
#include "geometry/linear_solver.h"
#include "geometry/matrix.h"

using linalg_test::fromEigen;
using linalg_test::Kind;
using linalg_test::Random;
using linalg_test::toEigen;

namespace {

// Singular vectors in the rows of u (m x m) and v (n x n): values sorted and
// within 1e-12 sigma_max of the oracle's, A = u^T diag(d) v on the leading
// rows, both factors orthonormal, the trailing rows of u orthogonal to A's
// columns and those of v to A's rows.
void expectRowSvd(const Eigen::MatrixXd& a, const Eigen::VectorXd& d, const Eigen::MatrixXd& u,
                  const Eigen::MatrixXd& v) {
    const int m = static_cast<int>(a.rows());
    const int n = static_cast<int>(a.cols());
    const int p = m < n ? m : n;
    ASSERT_EQ(d.size(), p);
    const Eigen::VectorXd oracle = Eigen::JacobiSVD<Eigen::MatrixXd>(a).singularValues();
    const double top = oracle.size() ? oracle(0) : 0.0;
    for (int i = 0; i < p; ++i) {
        EXPECT_LE(std::fabs(d(i) - oracle(i)), 1e-12 * top) << "value " << i;
        EXPECT_GE(d(i), 0.0);
    }
    const double norm = a.norm();
    const Eigen::MatrixXd rebuilt = u.topRows(p).transpose() * d.asDiagonal() * v.topRows(p);
    EXPECT_LE((a - rebuilt).norm(), 1e-12 * norm);
    EXPECT_LE((u * u.transpose() - Eigen::MatrixXd::Identity(m, m)).norm(), 1e-12);
    EXPECT_LE((v * v.transpose() - Eigen::MatrixXd::Identity(n, n)).norm(), 1e-12);
    if (n > m) {
        EXPECT_LE((a * v.bottomRows(n - m).transpose()).norm(), 1e-12 * norm);
    }
    if (m > n) {
        EXPECT_LE((u.bottomRows(m - n) * a).norm(), 1e-12 * norm);
    }
}

void decompose(const Eigen::MatrixXd& ea, Eigen::VectorXd& d, Eigen::MatrixXd& u,
               Eigen::MatrixXd& v) {
    const int m = static_cast<int>(ea.rows());
    const int n = static_cast<int>(ea.cols());
    Matrix um(m, m);
    Matrix vm(n, n);
    Vector dv(m < n ? m : n);
    golubKahanSVD(fromEigen(ea), &um, &vm, dv);
    d = toEigen(dv);
    u = toEigen(um);
    v = toEigen(vm);
}

}  // namespace

TEST(GolubKahanSVD, EveryShapeAndKindMatchesEigen) {
    Random random(119);
    for (Kind kind : linalg_test::allKinds()) {
        for (int m = 1; m <= 10; ++m) {
            for (int n = 1; n <= 10; ++n) {
                SCOPED_TRACE(testing::Message()
                             << linalg_test::kindName(kind) << " " << m << "x" << n);
                const Eigen::MatrixXd ea = linalg_test::generalOfKind(kind, m, n, random);
                Eigen::VectorXd d;
                Eigen::MatrixXd u, v;
                decompose(ea, d, u, v);
                expectRowSvd(ea, d, u, v);

                // The same through the solver object, whose matrixV has the
                // right vectors in its rows (a matrix it takes for symmetric,
                // within 1e-12 absolute, gets its eigenvalues instead).
                if (fromEigen(ea).isSymmetric()) continue;
                LinearSolver solver(fromEigen(ea));
                EXPECT_FALSE(solver.isSymmetric());
                expectRowSvd(ea, toEigen(solver.singularValues()),
                             toEigen(solver.matrixU()).transpose(), toEigen(solver.matrixV()));
            }
        }
    }
}

TEST(GolubKahanSVD, DegenerateMatrices) {
    const Eigen::MatrixXd zeroRowColumn =
        (Eigen::MatrixXd(3, 4) << 1, 0, 2, 3, 0, 0, 0, 0, 4, 0, 5, 6).finished();
    for (const Eigen::MatrixXd& ea : {Eigen::MatrixXd(Eigen::MatrixXd::Zero(3, 3)),
                                      Eigen::MatrixXd(Eigen::MatrixXd::Zero(2, 5)), zeroRowColumn,
                                      Eigen::MatrixXd(zeroRowColumn.transpose()),
                                      Eigen::MatrixXd(Eigen::MatrixXd::Constant(1, 1, -2))}) {
        SCOPED_TRACE(testing::Message() << ea);
        Eigen::VectorXd d;
        Eigen::MatrixXd u, v;
        decompose(ea, d, u, v);
        expectRowSvd(ea, d, u, v);
        if (ea.isZero(0)) {
            EXPECT_TRUE(d.isZero(0));
            EXPECT_TRUE(u.isIdentity(0));
            EXPECT_TRUE(v.isIdentity(0));
        }
    }
}

TEST(GolubKahanSVD, Conventions) {
    Eigen::VectorXd d;
    Eigen::MatrixXd u, v;

    decompose(Eigen::MatrixXd::Constant(1, 1, -2), d, u, v);
    EXPECT_EQ(d(0), 2.0);
    EXPECT_EQ(u(0, 0), -1.0);  // the left vector takes the sign
    EXPECT_EQ(v(0, 0), 1.0);

    decompose(Eigen::Vector3d(1, 2, 2), d, u, v);
    EXPECT_NEAR(d(0), 3.0, 1e-15);
    EXPECT_LE((u.row(0).transpose() - Eigen::Vector3d(1, 2, 2) / 3).norm(), 1e-15);
    EXPECT_EQ(v(0, 0), 1.0);

    decompose((Eigen::MatrixXd(2, 3) << 1, 0, 0, 0, 1, 0).finished(), d, u, v);
    EXPECT_EQ(d, Eigen::Vector2d(1, 1));
    EXPECT_LE((v.row(2).cwiseAbs() - Eigen::RowVector3d(0, 0, 1)).norm(), 1e-15);

    decompose(Eigen::Vector3d(1, 3, 2).asDiagonal(), d, u, v);
    EXPECT_EQ(d, Eigen::Vector3d(3, 2, 1));
    const Eigen::Matrix3d permuted = (Eigen::Matrix3d() << 0, 1, 0, 0, 0, 1, 1, 0, 0).finished();
    EXPECT_EQ(u.cwiseAbs(), permuted);
    EXPECT_EQ(v.cwiseAbs(), permuted);

    // A zero on the diagonal with its superdiagonal element set: the element
    // is chased away and B = U^T diag(d) V still holds.
    const Eigen::Vector3d diagonal(1, 0, 2);
    const Eigen::Vector2d super(1, 1);
    Eigen::Matrix3d b = diagonal.asDiagonal();
    b(0, 1) = super(0);
    b(1, 2) = super(1);
    double dd[3] = {1, 0, 2};
    double ee[2] = {1, 1};
    Vector dv(3, dd);
    Vector ev(2, ee);
    Matrix um(3, 3, 'I');
    Matrix vm(3, 3, 'I');
    bidiagonalSVD(dv, ev, &um, &vm);
    expectRowSvd(b, toEigen(dv), toEigen(um), toEigen(vm));
}
