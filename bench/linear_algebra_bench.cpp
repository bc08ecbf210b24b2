// Dense linear algebra against Eigen in the same program: the 3x3 eigen
// routines of the plane fits, the 6x6 LU solve of the grid smoother on
// caller storage, the two singular value decompositions and the sphere
// fit's 4x4 solve. Every figure counts calls per second; each thread cycles
// through 1024 problems of its own, seeded by its index, and the counters
// use real time so that the 8-thread figures are totals.

#include <benchmark/benchmark.h>

#include <Eigen/Dense>

#include <random>
#include <vector>

#include "geometry/direct_solvers.h"
#include "geometry/golub_kahan_svd.h"
#include "geometry/linear_solver.h"
#include "geometry/matrix.h"
#include "geometry/raw_svd.h"
#include "geometry/symmetric_eigen.h"
#include "geometry/symmetric_eigen3.h"

namespace {

// Times small dense kernels one call per iteration, setting the project's own routines beside
// Eigen's on the same inputs. A benchmark first fills a table of problems from a generator seeded
// with the thread index, outside the timed loop, then walks that table inside it. Routines that
// are compared draw from the same generator with the same seed, so their figures differ by method
// and not by data. Threads share no mutable state, and results pass through DoNotOptimize so that
// the work is not removed as dead code.
constexpr int kProblems = 1024;
// Iterations per thread, so 8 threads make 8 million calls. The loop counters are plain int, so
// this must stay below 2^31.
constexpr int64_t kCalls = 1000000;

// Row-major storage lets data() go straight to routines that take a flat array of rows; Eigen's
// default is column-major, which would hand them the transpose.
template <int Rows, int Cols>
using RowMajor = Eigen::Matrix<double, Rows, Cols, Eigen::RowMajor>;

// The centred scatter matrices of seeded, roughly planar neighbourhoods.
std::vector<RowMajor<3, 3>> scatterMatrices(int seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<RowMajor<3, 3>> out;
    for (int k = 0; k < kProblems; ++k) {
        // The concrete Matrix3d type matters: householderQ() yields a sequence that refers to the
        // temporary decomposition, so it has to be evaluated before this statement ends.
        const Eigen::Matrix3d q =
            Eigen::HouseholderQR<Eigen::Matrix3d>(Eigen::Matrix3d::NullaryExpr([&] {
                return uniform(engine);
            })).householderQ();
        Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
        for (int i = 0; i < 30; ++i) {
            // The third coordinate is shrunk to 0.02, which makes q's third column roughly the
            // plane normal. A uniform value on (-1, 1) has variance 1/3, so over 30 points the
            // eigenvalues are near 10, 10 and 10 * 0.0004 = 0.004: one clearly smallest.
            const Eigen::Vector3d p =
                q * Eigen::Vector3d(uniform(engine), uniform(engine), 0.02 * uniform(engine));
            s += p * p.transpose();
        }
        out.push_back(s);
    }
    return out;
}

// Entries are uniform in [-1, 1), with `diagonal` added on the main diagonal. With 4.0 the
// diagonal lies in [3, 5), which keeps typical draws well away from singular, though five
// off-diagonal entries of a 6x6 row can still outweigh it; with 0.0 the matrices stay purely
// random.
template <int N, int M = N>
std::vector<RowMajor<N, M>> randomMatrices(int seed, double diagonal) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<RowMajor<N, M>> out;
    for (int k = 0; k < kProblems; ++k) {
        // Assigning to a concrete matrix draws the numbers once; kept as an expression, each read
        // would draw anew.
        RowMajor<N, M> a = RowMajor<N, M>::NullaryExpr([&] { return uniform(engine); });
        for (int i = 0; i < std::min(N, M); ++i)
            a(i, i) += diagonal;
        out.push_back(a);
    }
    return out;
}

// One iteration is one call. The library sums the items over the threads and, under real time,
// divides by wall time.
void finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
}

// ---- 3x3 eigen routines ----------------------------------------------------

void BM_SmallestEigenvector(benchmark::State& state) {
    const auto problems = scatterMatrices(state.thread_index());
    // Converted ahead of the loop so that the copying is not timed.
    std::vector<Matrix3> m(kProblems);
    for (int k = 0; k < kProblems; ++k)
        std::copy(problems[k].data(), problems[k].data() + 9, m[k].a);
    int k = 0;
    for (auto _ : state) {
        NaxVector v;
        // The mask replaces a modulo and works only while kProblems is a power of two: k = 1023
        // gives 1023, k = 1024 gives 0 again.
        smallestEigenvector(m[k++ & (kProblems - 1)], v);
        benchmark::DoNotOptimize(v);
    }
    finish(state);
}

void BM_EigenDecompose3(benchmark::State& state) {
    const auto problems = scatterMatrices(state.thread_index());
    std::vector<Matrix3> m(kProblems);
    for (int k = 0; k < kProblems; ++k)
        std::copy(problems[k].data(), problems[k].data() + 9, m[k].a);
    int k = 0;
    for (auto _ : state) {
        Matrix3 frame;
        NaxVector values;
        eigenDecompose3(m[k++ & (kProblems - 1)], frame, values);
        benchmark::DoNotOptimize(frame);
        benchmark::DoNotOptimize(values);
    }
    finish(state);
}

void BM_SymmetricEigen3(benchmark::State& state) {
    const auto problems = scatterMatrices(state.thread_index());
    int k = 0;
    for (auto _ : state) {
        double values[3];
        double vectors[9];
        // Reads the table in place through a const pointer, so no conversion or copy is needed per
        // call.
        symmetricEigen3(problems[k++ & (kProblems - 1)].data(), values, vectors);
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(vectors);
    }
    finish(state);
}

// Eigen's closed form (computeDirect) or its iterative solver (compute).
template <bool Direct>
void BM_EigenSelfAdjoint3(benchmark::State& state) {
    const auto problems = scatterMatrices(state.thread_index());
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver;
    int k = 0;
    for (auto _ : state) {
        const RowMajor<3, 3>& m = problems[k++ & (kProblems - 1)];
        // Direct is a compile-time constant, so the choice adds no branch to the timed loop; both
        // calls must still compile for either value.
        if (Direct)
            solver.computeDirect(m);
        else
            solver.compute(m);
        benchmark::DoNotOptimize(solver.eigenvectors());
    }
    finish(state);
}

// ---- the grid smoother's 6x6 LU solve on caller storage --------------------

void BM_LuSolve6(benchmark::State& state) {
    const auto problems = randomMatrices<6>(state.thread_index(), 4.0);
    int k = 0;
    for (auto _ : state) {
        const RowMajor<6, 6>& a = problems[k++ & (kProblems - 1)];
        double copy[36];
        double* rows[6];
        double b[6] = {1, 2, 3, 4, 5, 6};
        int pivot[6];
        // The factorisation works in place, so it gets a fresh copy and the table stays intact for
        // the next pass. This copy is timed, as is the one Eigen's constructor makes in
        // BM_EigenPartialPivLu6.
        std::copy(a.data(), a.data() + 36, copy);
        Matrix m(6, 6, copy, rows);
        Vector x(6, b);
        luFactor(m, pivot);
        luSolve(m, pivot, x, true);
        // x is a view on b, so the solution is read from b, which is also why b is set again in
        // every iteration.
        benchmark::DoNotOptimize(b);
    }
    finish(state);
}

void BM_EigenPartialPivLu6(benchmark::State& state) {
    // Same seed and diagonal as BM_LuSolve6, hence the same systems.
    const auto problems = randomMatrices<6>(state.thread_index(), 4.0);
    const Eigen::Matrix<double, 6, 1> b(1, 2, 3, 4, 5, 6);
    int k = 0;
    for (auto _ : state) {
        Eigen::PartialPivLU<Eigen::Matrix<double, 6, 6>> lu(problems[k++ & (kProblems - 1)]);
        // The explicit type forces the solve; with auto, x would be an unevaluated expression.
        Eigen::Matrix<double, 6, 1> x = lu.solve(b);
        benchmark::DoNotOptimize(x);
    }
    finish(state);
}

// ---- singular value decompositions -----------------------------------------

template <int N>
void BM_SvdDecompose(benchmark::State& state) {
    const auto problems = randomMatrices<N>(state.thread_index(), 0.0);
    int k = 0;
    for (auto _ : state) {
        // The routine receives u through a mutable pointer, so it works on a copy and not on the
        // shared table.
        RowMajor<N, N> u = problems[k++ & (kProblems - 1)];
        double w[N];
        double v[N * N];
        svdDecompose(N, N, u.data(), w, v);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(v);
    }
    finish(state);
}

template <int N>
void BM_GolubKahanSVD(benchmark::State& state) {
    const auto problems = randomMatrices<N>(state.thread_index(), 0.0);
    int k = 0;
    for (auto _ : state) {
        RowMajor<N, N> a = problems[k++ & (kProblems - 1)];
        // Matrix keeps its row pointers in caller storage too, so a, u and v need an array each.
        // All of it is on the stack, sized by N at compile time.
        double* rows[N];
        double uData[N * N], vData[N * N], dData[N];
        double* uRows[N];
        double* vRows[N];
        const Matrix am(N, N, a.data(), rows);
        Matrix u(N, N, uData, uRows);
        Matrix v(N, N, vData, vRows);
        Vector d(N, dData);
        golubKahanSVD(am, &u, &v, d);
        benchmark::DoNotOptimize(dData);
        benchmark::DoNotOptimize(uData);
    }
    finish(state);
}

template <int N>
void BM_EigenJacobiSvdFixed(benchmark::State& state) {
    const auto problems = randomMatrices<N>(state.thread_index(), 0.0);
    Eigen::JacobiSVD<Eigen::Matrix<double, N, N>> svd;
    int k = 0;
    for (auto _ : state) {
        svd.compute(problems[k++ & (kProblems - 1)], Eigen::ComputeFullU | Eigen::ComputeFullV);
        benchmark::DoNotOptimize(svd.singularValues());
        benchmark::DoNotOptimize(svd.matrixV());
    }
    finish(state);
}

template <int N>
void BM_EigenJacobiSvdDynamic(benchmark::State& state) {
    const auto problems = randomMatrices<N>(state.thread_index(), 0.0);
    // Size and flags are given here so that the workspace is allocated before timing. compute()
    // below must repeat them, or Eigen would allocate again inside the loop.
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(N, N, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::MatrixXd a(N, N);
    int k = 0;
    for (auto _ : state) {
        // Converts from fixed row-major to dynamic column-major; the sizes match, so the
        // assignment allocates nothing.
        a = problems[k++ & (kProblems - 1)];
        svd.compute(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
        benchmark::DoNotOptimize(svd.singularValues());
        benchmark::DoNotOptimize(svd.matrixV());
    }
    finish(state);
}

// ---- the sphere fit's 4x4 solve ---------------------------------------------

std::vector<RowMajor<4, 4>> normalEquations(int seed) {
    const auto design = randomMatrices<4>(seed, 0.0);
    std::vector<RowMajor<4, 4>> out;
    for (const auto& a : design)
        out.push_back(a.transpose() * a + RowMajor<4, 4>::Identity());
    return out;
}

void BM_LinearSolver4(benchmark::State& state) {
    const auto problems = normalEquations(state.thread_index());
    double bData[4] = {1, 2, 3, 4};
    const Vector b(4, bData);
    int k = 0;
    for (auto _ : state) {
        // Built anew per call, so the set-up cost counts along with the solve.
        LinearSolver solver(4, 4, problems[k++ & (kProblems - 1)].data());
        Vector x = solver.solve(b);
        benchmark::DoNotOptimize(x.data());
    }
    finish(state);
}

void BM_EigenLlt4(benchmark::State& state) {
    const auto problems = normalEquations(state.thread_index());
    const Eigen::Vector4d b(1, 2, 3, 4);
    int k = 0;
    for (auto _ : state) {
        Eigen::LLT<Eigen::Matrix4d> llt(problems[k++ & (kProblems - 1)]);
        Eigen::Vector4d x = llt.solve(b);
        benchmark::DoNotOptimize(x);
    }
    finish(state);
}

// Takes a single macro argument, so a benchmark with two template arguments would be split at the
// comma.
#define LINALG_BENCH(fn) BENCHMARK(fn)->Iterations(kCalls)->Threads(1)->Threads(8)->UseRealTime()

LINALG_BENCH(BM_SmallestEigenvector);
LINALG_BENCH(BM_EigenDecompose3);
LINALG_BENCH(BM_SymmetricEigen3);
LINALG_BENCH(BM_EigenSelfAdjoint3<true>);
LINALG_BENCH(BM_EigenSelfAdjoint3<false>);
LINALG_BENCH(BM_LuSolve6);
LINALG_BENCH(BM_EigenPartialPivLu6);
LINALG_BENCH(BM_SvdDecompose<3>);
LINALG_BENCH(BM_SvdDecompose<6>);
LINALG_BENCH(BM_GolubKahanSVD<6>);
LINALG_BENCH(BM_GolubKahanSVD<10>);
// Eigen runs at 3, 6 and 10 to cover the sizes of both routines above: 3 and 6 for svdDecompose, 6
// and 10 for golubKahanSVD.
LINALG_BENCH(BM_EigenJacobiSvdFixed<3>);
LINALG_BENCH(BM_EigenJacobiSvdFixed<6>);
LINALG_BENCH(BM_EigenJacobiSvdFixed<10>);
LINALG_BENCH(BM_EigenJacobiSvdDynamic<3>);
LINALG_BENCH(BM_EigenJacobiSvdDynamic<6>);
LINALG_BENCH(BM_EigenJacobiSvdDynamic<10>);
LINALG_BENCH(BM_LinearSolver4);
LINALG_BENCH(BM_EigenLlt4);

}  // namespace
