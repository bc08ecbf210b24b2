// The least-squares fits and the primitives' distances.
//
// - BM_WindowPlaneFit/N: fitPlaneAllPoints over neighbourhoods of N = 9 or
//   25 points (a 3x3 or 5x5 window of a noisy height field, as a grid
//   window or a scan line hands them over), each thread cycling through
//   1024 windows of its own in plain double buffers; 10^6 fits per thread.
//   BM_EigenWindowPlaneFit/N: the same windows through Eigen 3.4 in the same
//   program (the mean, the centred covariance of a fixed-size 3 x N map and
//   SelfAdjointEigenSolver::computeDirect), with the normal and d as ours.
//   items_per_second counts neighbourhoods (all threads: the wall clock).
// - BM_FitPlane/n: fitPlane in one pass over a float point array of n
//   points (10^6, 10^7); BM_FitSphere and BM_FitCylinder: fitSphere and
//   fitCylinderWithAxis over 10^6 points. items_per_second counts points.
// - BM_SquaredDistance/kind: squaredDistance of a plane, sphere, cylinder or
//   cone primitive (kind 0 to 3) over 10^7 points.
// peak_MB: the process's peak resident memory so far.

#include <benchmark/benchmark.h>

#include <Eigen/Dense>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_host.h"
#include "bench/peak_memory.h"
#include "data/points/real_p_array_plain.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/cylinder_fit.h"
#include "geometry/lum_cone.h"
#include "geometry/lum_cylinder.h"
#include "geometry/lum_sphere.h"
#include "geometry/plane_fit.h"
#include "geometry/sphere_fit.h"

namespace {

constexpr int kWindows = 1024;
constexpr int64_t kFits = 1000000;

// 1024 windows of n points (a square grid of spacing 0.02 about a random
// centre of a 100-unit height field, noise 0.001), xyz per point.
std::vector<double> windowPoints(int n, int seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> where(0.0, 100.0);
    std::normal_distribution<double> noise(0.0, 0.001);
    const int side = static_cast<int>(std::lround(std::sqrt(double(n))));
    std::vector<double> xyz;
    for (int w = 0; w < kWindows; ++w) {
        const double cx = where(engine);
        const double cy = where(engine);
        for (int i = 0; i < n; ++i) {
            const double x = cx + 0.02 * (i % side - side / 2);
            const double y = cy + 0.02 * (i / side - side / 2);
            xyz.insert(xyz.end(), {x, y, 2.0 * std::sin(x / 7) * std::cos(y / 5) + noise(engine)});
        }
    }
    return xyz;
}

template <int N>
void BM_WindowPlaneFit(benchmark::State& state) {
    std::vector<double> xyz = windowPoints(N, state.thread_index());
    std::vector<std::unique_ptr<RealPArrayPlain<double>>> windows;
    for (int w = 0; w < kWindows; ++w)
        windows.push_back(std::make_unique<RealPArrayPlain<double>>(xyz.data() + 3 * N * w, N));
    int k = 0;
    for (auto _ : state) {
        const Plane plane = fitPlaneAllPoints(*windows[k++ & (kWindows - 1)]);
        benchmark::DoNotOptimize(plane);
    }
    state.SetItemsProcessed(state.iterations());
}

template <int N>
void BM_EigenWindowPlaneFit(benchmark::State& state) {
    const std::vector<double> xyz = windowPoints(N, state.thread_index());
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver;
    int k = 0;
    for (auto _ : state) {
        const Eigen::Map<const Eigen::Matrix<double, 3, N>> p(xyz.data() +
                                                              3 * N * (k++ & (kWindows - 1)));
        const Eigen::Vector3d mean = p.rowwise().mean();
        const Eigen::Matrix<double, 3, N> centred = p.colwise() - mean;
        const Eigen::Matrix3d covariance = centred * centred.transpose();
        solver.computeDirect(covariance);
        const Eigen::Vector3d normal = solver.eigenvectors().col(0);
        const double d = normal.dot(mean);
        benchmark::DoNotOptimize(normal);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}

// n points of a shape in a float array, made once per size and kind.
enum class Shape { Plane, Sphere, Cylinder };

FloatPArray& shapeArray(Shape shape, int n) {
    // The host first, so that the arrays go before its memory manager at exit.
    installBenchHost();
    static std::map<std::pair<int, int>, std::unique_ptr<FloatPArray>> made;
    auto& slot = made[{static_cast<int>(shape), n}];
    if (slot) return *slot;
    slot = std::make_unique<FloatPArray>(n);
    std::mt19937_64 engine(n);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 0.001);
    for (int i = 0; i < n; ++i) {
        const double a = u(engine);
        const double b = u(engine);
        NaxVector p;
        if (shape == Shape::Plane) {
            p.set(100 * a, 100 * b, 0.3 * a - 0.2 * b + noise(engine));
        } else if (shape == Shape::Sphere) {
            const double z = 2 * a - 1;
            const double s = std::sqrt(1 - z * z);
            const double r = 10 + noise(engine);
            p.set(r * s * std::cos(6.283 * b), r * s * std::sin(6.283 * b), r * z);
        } else {
            const double r = 2 + noise(engine);
            p.set(r * std::cos(6.283 * b), r * std::sin(6.283 * b), 20 * a);
        }
        slot->append(p);
    }
    return *slot;
}

void BM_FitPlane(benchmark::State& state) {
    const FloatPArray& points = shapeArray(Shape::Plane, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Plane plane = fitPlane(points, nullptr);
        benchmark::DoNotOptimize(plane);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MB"] = peakResidentMegabytes();
}

void BM_FitSphere(benchmark::State& state) {
    const FloatPArray& points = shapeArray(Shape::Sphere, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const SphereRecord sphere = fitSphere(points, nullptr);
        benchmark::DoNotOptimize(sphere);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MB"] = peakResidentMegabytes();
}

void BM_FitCylinder(benchmark::State& state) {
    const FloatPArray& points = shapeArray(Shape::Cylinder, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const CircleRecord circle = fitCylinderWithAxis(points, nullptr, NaxVector(0, 0, 1));
        benchmark::DoNotOptimize(circle);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MB"] = peakResidentMegabytes();
}

void BM_SquaredDistance(benchmark::State& state) {
    constexpr int n = 10000000;
    static std::vector<NaxVector> points = [] {
        std::vector<NaxVector> out(n);
        std::mt19937_64 engine(5);
        std::uniform_real_distribution<double> u(-10.0, 10.0);
        for (NaxVector& p : out)
            p.set(u(engine), u(engine), u(engine));
        return out;
    }();
    std::unique_ptr<LumGeomPrimitive> primitive;
    switch (state.range(0)) {
        case 0:
            primitive = std::make_unique<LumPlane>(NaxVector(0.6, 0, 0.8), 1.0, 0.1);
            break;
        case 1:
            primitive = std::make_unique<LumSphere>(NaxVector(1, 2, 3), 5.0, 0.1);
            break;
        case 2:
            primitive = std::make_unique<LumCylinder>(NaxVector(), NaxVector(1, 1, 10), 2.0, 0.1);
            break;
        default:
            primitive = std::make_unique<LumCone>(NaxVector(), NaxVector(0, 1, 10), 5.0, 0.1);
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (const NaxVector& p : points)
            sum += primitive->squaredDistance(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_MB"] = peakResidentMegabytes();
}

BENCHMARK_TEMPLATE(BM_WindowPlaneFit, 9)->Iterations(kFits)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_EigenWindowPlaneFit, 9)
    ->Iterations(kFits)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_WindowPlaneFit, 25)->Iterations(kFits)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_EigenWindowPlaneFit, 25)
    ->Iterations(kFits)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
BENCHMARK(BM_FitPlane)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitSphere)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitCylinder)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquaredDistance)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
