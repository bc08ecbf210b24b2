// The iterations end on any input, and the routines share nothing between
// threads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "geometry/direct_solvers.h"
#include "geometry/golub_kahan_svd.h"
#include "geometry/linalg_oracle.h"
#include "geometry/linear_solver.h"
#include "geometry/raw_svd.h"
#include "geometry/symmetric_eigen.h"
#include "support/host_fixture.h"

using linalg_test::fromEigen;
using linalg_test::Random;

namespace {

// Takes the matrix by value, so an expression such as b + b.transpose() can be passed directly and
// the caller's matrix keeps its numbers.
Eigen::MatrixXd withNaN(Eigen::MatrixXd a, int i, int j) {
    a(i, j) = std::nan("");
    return a;
}

}  // namespace

class LinalgTermination : public HostTest {};

// A non-number never satisfies a convergence test. Each call must simply
// return (without the sweep bounds some of these never do; the test
// program's time-out reports that).
TEST_F(LinalgTermination, NonNumbersEndTheIterations) {
    Random random(99);
    const Eigen::MatrixXd square = withNaN(random.matrix(5, 5), 1, 3);
    const Eigen::MatrixXd b = random.matrix(5, 5);
    // The non-number goes on the diagonal, where an entry is its own mirror image; off the
    // diagonal it would have to be set twice to keep the symmetry.
    const Eigen::MatrixXd symmetric = withNaN(b + b.transpose(), 2, 2);
    const Eigen::MatrixXd wide = withNaN(random.matrix(4, 6), 3, 0);
    const Eigen::MatrixXd tall = withNaN(random.matrix(6, 4), 0, 2);
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"symmetricEigen",
         [&] {
             Eigen::Matrix<double, 5, 5, Eigen::RowMajor> a = symmetric;
             double values[5], vectors[25];
             symmetricEigen(5, a.data(), values, vectors);
         }},
        {"tridiagonalQR with a non-number in an inner block",
         [] {
             double d[5] = {1, 2, 3, 4, 5};
             // The zero at e[2] splits the matrix into rows 0 to 2 and rows 3 to 4. The non-number
             // lies in the first block, so the second one, with 4 and 5 on its diagonal and 0.5
             // beside them, must still reach its finite eigenvalues, about 3.79 and 5.21.
             double e[4] = {std::nan(""), 0.5, 0.0, 0.5};
             Vector dv(5, d);
             Vector ev(4, e);
             tridiagonalQR(dv, ev, nullptr);
             // The result is read from d, not dv: a Vector built on an array works in that array.
             EXPECT_TRUE(std::isfinite(d[3]) && std::isfinite(d[4]));
         }},
        {"golubKahanSVD",
         [&] {
             for (const Eigen::MatrixXd& a : {square, wide, tall}) {
                 Matrix u(int(a.rows()), int(a.rows()));
                 Matrix v(int(a.cols()), int(a.cols()));
                 Vector d(int(std::min(a.rows(), a.cols())));
                 golubKahanSVD(fromEigen(a), &u, &v, d);
             }
         }},
        {"LinearSolver, square, wide and symmetric",
         [&] {
             for (const Eigen::MatrixXd& a : {square, wide, symmetric}) {
                 LinearSolver solver(fromEigen(a));
                 solver.solve(Vector(int(a.rows())));
                 solver.singularValues();
             }
         }},
        {"svdDecompose",
         [&] {
             for (const Eigen::MatrixXd& a : {square, tall}) {
                 // A row-major copy goes in as u, which is also how the call receives the matrix,
                 // so the shared originals stay intact for the other cases.
                 Eigen::Matrix<double, -1, -1, Eigen::RowMajor> u = a;
                 std::vector<double> w(a.cols()), v(a.cols() * a.cols());
                 testing::internal::CaptureStderr();  // " no convergence" lines
                 svdDecompose(int(a.rows()), int(a.cols()), u.data(), w.data(), v.data());
                 testing::internal::GetCapturedStderr();
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
    }
}

namespace {

// One thread's share: its own seeded problems through LU on caller
// storage, the solver object and the symmetric eigen solver, every result
// appended.
std::vector<double> solveSeries(unsigned seed) {
    Random random(seed);
    std::vector<double> results;
    for (int k = 0; k < 200; ++k) {
        Eigen::Matrix<double, 6, 6, Eigen::RowMajor> a = random.matrix(6, 6);
        // The random entries lie in [-1, 1], so adding 6 makes each diagonal entry at least 5,
        // while the other five in its row add up to at most 5 in size. That keeps the matrix away
        // from singular.
        a += 6 * Eigen::Matrix<double, 6, 6>::Identity();
        double b[6];
        for (double& x : b)
            x = random.uniform(-1, 1);
        double* rows[6];
        int pivot[6];
        // m and v work directly on a and b, with rows as m's row table, so these arrays must
        // outlive them. luSolve leaves the solution in b, which is what gets appended.
        Matrix m(6, 6, a.data(), rows);
        Vector v(6, b);
        luFactor(m, pivot);
        luSolve(m, pivot, v, true);
        results.insert(results.end(), b, b + 6);

        // All problems of a series draw from one generator, so adding or moving a draw changes
        // every later problem.
        LinearSolver solver(fromEigen(random.matrix(4, 5)));
        const Vector x = solver.solve(linalg_test::vectorFromEigen(random.vector(4)));
        const Vector s = solver.singularValues();
        results.insert(results.end(), x.data(), x.data() + x.dim());
        results.insert(results.end(), s.data(), s.data() + s.dim());

        const Eigen::MatrixXd c = random.matrix(6, 6);
        const Eigen::Matrix<double, 6, 6, Eigen::RowMajor> symmetric = c + c.transpose();
        double values[6], vectors[36];
        symmetricEigen(6, symmetric.data(), values, vectors);
        results.insert(results.end(), values, values + 6);
        results.insert(results.end(), vectors, vectors + 36);
    }
    return results;
}

}  // namespace

TEST(LinalgThreads, EightThreadsGiveTheResultsOfOne) {
    constexpr int kThreads = 8;
    std::vector<std::vector<double>> alone(kThreads);
    for (int t = 0; t < kThreads; ++t)
        alone[t] = solveSeries(1000 + t);
    std::vector<std::vector<double>> together(kThreads);
    std::vector<std::thread> threads;
    // Each thread writes only its own element of a vector sized beforehand, so no lock is needed;
    // the results are read after the joins.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&together, t] { together[t] = solveSeries(1000 + t); });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        // The sizes must agree before memcmp may run over both buffers. It compares bytes, so even
        // a difference in the last bit, or -0 against 0, fails.
        ASSERT_EQ(together[t].size(), alone[t].size());
        EXPECT_EQ(
            std::memcmp(together[t].data(), alone[t].data(), alone[t].size() * sizeof(double)), 0)
            << "thread " << t;
    }
}
