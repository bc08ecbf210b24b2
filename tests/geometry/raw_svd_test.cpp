/*
 * Checks singular value routines that work on raw row-major buffers, using Eigen's Jacobi SVD and
 * a pseudo-inverse helper as references. Random matrices of several kinds and shapes go through
 * the decomposition, the solver, the pseudo-inverse and the condition number. Small hand-worked
 * cases then fix what the references leave open: signs, the order of the values, cutoffs and the
 * handling of singular input.
 */
#include "geometry/raw_svd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "geometry/linalg_oracle.h"

using linalg_test::Kind;
using linalg_test::Random;
using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

TEST(RawSVD, DecomposeMatchesEigenUpToThirtyColumns) {
    Random random(121);
    const int columns[] = {1, 2, 3, 6, 10, 25, 26, 30};
    for (Kind kind : linalg_test::allKinds()) {
        for (int n : columns) {
            for (int m : {n, n + 3, 2 * n}) {
                SCOPED_TRACE(testing::Message()
                             << linalg_test::kindName(kind) << " " << m << "x" << n);
                const Eigen::MatrixXd ea = linalg_test::generalOfKind(kind, m, n, random);
                // The decomposition overwrites its input with U, so it gets a copy and ea stays
                // intact for the checks. The copy is row-major because the raw routines read row
                // by row, while Eigen stores by column unless told otherwise.
                RowMatrix u = ea;
                Eigen::VectorXd w(n);
                RowMatrix v(n, n);
                ASSERT_TRUE(svdDecompose(m, n, u.data(), w.data(), v.data()));
                const Eigen::VectorXd oracle =
                    Eigen::JacobiSVD<Eigen::MatrixXd>(ea).singularValues();
                Eigen::VectorXd sorted = w;
                // The routine leaves w unsorted, while Eigen returns its values in descending
                // order. Only the copy is sorted, since w must stay matched with the columns of u
                // and v for the product below.
                std::sort(sorted.data(), sorted.data() + n, std::greater<double>());
                const double top = oracle(0);
                EXPECT_LE((sorted - oracle).cwiseAbs().maxCoeff(), 1e-12 * top);
                EXPECT_GE(w.minCoeff(), 0.0);
                EXPECT_LE((ea - u * w.asDiagonal() * v.transpose()).norm(), 1e-12 * ea.norm());
                // U is m x n, so only its columns can be orthonormal when m > n; this product is
                // the n x n identity, and u * u.transpose() would not be one.
                EXPECT_LE((u.transpose() * u - Eigen::MatrixXd::Identity(n, n)).norm(), 1e-12);
                EXPECT_LE((v.transpose() * v - Eigen::MatrixXd::Identity(n, n)).norm(), 1e-12);
            }
        }
    }
}

TEST(RawSVD, SolvesMatchEigenOnTallWideAndRankDeficient) {
    Random random(1210);
    const int shapes[][2] = {{3, 3}, {6, 6}, {8, 3}, {3, 8}, {1, 4}, {30, 30}, {40, 27}, {5, 30}};
    for (Kind kind : {Kind::Random, Kind::RankDeficient, Kind::Repeated}) {
        for (const auto& shape : shapes) {
            const int m = shape[0], n = shape[1];
            SCOPED_TRACE(testing::Message() << linalg_test::kindName(kind) << " " << m << "x" << n);
            const RowMatrix ea = linalg_test::generalOfKind(kind, m, n, random);
            const Eigen::VectorXd eb = random.vector(m);
            const Eigen::MatrixXd inverse = linalg_test::pseudoInverse(ea, 1e-12);
            // Errors in the solution grow with the size of the pseudo-inverse, so the tolerance
            // scales with its norm and never drops below 1e-10.
            const double tol = 1e-10 * std::max(1.0, inverse.norm());
            Eigen::VectorXd x(n);
            // Unlike svdDecompose, the solver and the two calls below must also accept m < n, as
            // in the 3x8 shape.
            svdSolve(m, n, ea.data(), eb.data(), x.data());
            EXPECT_LE((x - inverse * eb).norm(), tol * eb.norm());
            RowMatrix out(n, m);
            svdPseudoInverse(m, n, ea.data(), out.data());
            EXPECT_LE((Eigen::MatrixXd(out) - inverse).norm(), tol);
            Eigen::VectorXd w(n);
            const double condition = svdConditionNumber(m, n, ea.data(), w.data());
            const Eigen::VectorXd s = Eigen::JacobiSVD<Eigen::MatrixXd>(ea).singularValues();
            // With m < n at least n - m of the n singular values are zero: 3x8 leaves five.
            // Rounding may turn a zero into a tiny value, so a large finite condition passes as
            // well as infinity.
            if (m < n || kind == Kind::RankDeficient) {
                EXPECT_GT(condition, 1e12);
            } else {
                EXPECT_NEAR(condition, s(0) / s(s.size() - 1), 1e-9 * condition);
            }
        }
    }
}

TEST(RawSVD, WideInputIsRefusedWithoutWriting) {
    double a[6] = {1, 2, 3, 4, 5, 6};
    // Singular values are never negative, so -1 marks entries that were not written.
    double w[3] = {-1, -1, -1};
    double v[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_FALSE(svdDecompose(2, 3, a, w, v));
    EXPECT_EQ(a[0], 1.0);
    EXPECT_TRUE(std::all_of(w, w + 3, [](double x) { return x == -1; }));
    EXPECT_TRUE(std::all_of(v, v + 9, [](double x) { return x == -1; }));
}

TEST(RawSVD, Conventions) {
    {
        double a[9] = {1, 0, 0, 0, 3, 0, 0, 0, 2};
        double w[3];
        double v[9];
        const double expected[3] = {1, 3, 2};  // not sorted
        svdDecompose(3, 3, a, w, v);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(w[i], expected[i], 1e-15);
        for (int i = 0; i < 9; ++i) {
            // Indices 0, 4 and 8 are the diagonal. U and V both come out as -I, and the signs
            // cancel in the product: -1 * 3 * -1 = 3.
            EXPECT_NEAR(a[i], i % 4 == 0 ? -1 : 0, 1e-15) << i;
            EXPECT_NEAR(v[i], i % 4 == 0 ? -1 : 0, 1e-15) << i;
        }
    }
    {
        const Eigen::Matrix2d given = (Eigen::Matrix2d() << 0, 1, 1, 0).finished();
        Eigen::Matrix<double, 2, 2, Eigen::RowMajor> u = given;
        Eigen::Vector2d w;
        Eigen::Matrix<double, 2, 2, Eigen::RowMajor> v;
        svdDecompose(2, 2, u.data(), w.data(), v.data());
        // Both singular values are 1, so the vectors are not unique and only the values and the
        // product are checked.
        EXPECT_LE((w - Eigen::Vector2d(1, 1)).norm(), 1e-15);
        EXPECT_LE((u * w.asDiagonal() * v.transpose() - given).norm(), 1e-15);
    }
    {
        double a[1] = {-2};
        double w[1];
        double v[1];
        svdDecompose(1, 1, a, w, v);
        // The sign of the input goes into U and leaves w positive: -2 = -1 * 2 * 1.
        EXPECT_EQ(w[0], 2.0);
        EXPECT_EQ(a[0], -1.0);
        EXPECT_EQ(v[0], 1.0);
    }
    {
        // The rows are (1, 1), (1, 1) and (0, 0), so every x with x0 + x1 = 2 solves the system;
        // the expected (1, 1) is the shortest.
        const double a[6] = {1, 1, 1, 1, 0, 0};
        const double b[3] = {2, 2, 0};
        double x[2];
        svdSolve(3, 2, a, b, x);
        EXPECT_NEAR(x[0], 1, 1e-15);
        EXPECT_NEAR(x[1], 1, 1e-15);
    }
    {
        double w[3] = {1, 1e-13, 0.5};
        // With a largest value of 1, 1e-13 lies under the cutoff and becomes an exact zero.
        svdTruncate(3, w, 1e-12);
        EXPECT_EQ(w[1], 0.0);
        EXPECT_EQ(w[2], 0.5);
        // An all-zero w has no positive largest value to measure against and must come back as
        // zeros.
        double zeros[2] = {0, 0};
        svdTruncate(2, zeros, 1e-12);
        EXPECT_EQ(zeros[0], 0.0);
    }
    {
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const double b[3] = {1, 2, 3};
        double x[3];
        svdSolve3x3(identity, b, x, 1e-12);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(x[i], b[i], 1e-15);
        const double singular[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
        double w[3];
        EXPECT_EQ(svdConditionNumber(3, 3, singular, w), std::numeric_limits<double>::infinity());
    }
    {
        double m[4] = {2, 0, 0, 4};
        double p[2] = {2, 4};
        EXPECT_TRUE(solve2x2Rotations(m, p));
        EXPECT_NEAR(p[0], 1, 1e-15);
        EXPECT_NEAR(p[1], 1, 1e-15);
        // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0 and the
        // solver reports failure.
        double s[4] = {1, 2, 2, 4};
        double q[2] = {1, 1};
        EXPECT_FALSE(solve2x2Rotations(s, q));
        // A non-symmetric system is first rotated to a symmetric one.
        double g[4] = {1, 2, -1, 3};
        double r[2] = {5, 5};
        EXPECT_TRUE(solve2x2Rotations(g, r));
        // The solution replaces the right-hand side: x + 2y = 5 and -x + 3y = 5 give x = 1, y = 2.
        EXPECT_NEAR(r[0], 1, 1e-14);
        EXPECT_NEAR(r[1], 2, 1e-14);
    }
}
