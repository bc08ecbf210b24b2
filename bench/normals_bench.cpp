// The normal algorithms on the cloud of the peer comparison (peer_cloud.h:
// a noisy sphere and plane with 1 % outliers), through the stand-in host's
// point set and locator.
//
// - BM_NormalFixer/n/level/threads: the fixer's run over every point at
//   level 1 (about 20 neighbours) or 2 (about 40), not keeping orientation,
//   into a compressed normal array (as the normal calculator runs it): the
//   locator's build, the start radius and the per-point fits, timed by the
//   wall clock with the thread count set to `threads`. Counters
//   sphere_err_med, sphere_err_p95, plane_err_med, plane_err_p95: the
//   median and 95th percentile of the angle (degrees, sign ignored) between
//   the normals and the generator's true ones.
//
// - BM_OrienterPrepare/n/mode and BM_OrienterOrient/n/mode: the normal
//   orienter over the cloud with the fixer's level-2 normals (computed
//   beforehand, as Repair Normals and Orient Normals find them): its
//   preparation in mode 1 (about 60 neighbours, the Orient Normals tool) or
//   2 (about 120, the repairer), on every core; then its orientation, on the
//   calling thread. Counters: consistent_sphere and consistent_plane, the
//   shares of the shape's points whose normals point the way most of its
//   normals do; outward_sphere, the share pointing out of the sphere.
//
// - BM_OrientResampledLineScan: Repair Normals' "Auto Orient Normals" on the
//   example line scan (examples/make_line_scan) resampled at 1 mm as
//   `interpolate_scanlines spacing=0.001` resamples it: 1,584,235 points,
//   all but 46,230 of them on no line (the resampler fills between the
//   lines with points of no line). As the command runs it on an object
//   without normals: the normals computed (the normal calculator, level 2,
//   on the normal fixer), then oriented (the repairer: the orienter's
//   preparation in mode 2, then its orientation). Timed once, wall clock,
//   on every core; counters compute_s and orient_s split the time.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (the peak is reset before it),
// base_MB the resident memory when the run started (the cloud and its
// normal array): peak_MB - base_MB is what the run itself needed at most.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/complex0d_normal_orienter.h"
#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "bench/peer_bench_cloud.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/typed_p_arrays.h"
#include "examples/line_scan_example.h"
#include "host/points/points_cloud_io.h"
#include "host/points/stand_in_points.h"
#include "host_api/icomplex0d.h"
#include "modifiers/complex0d_normal_fixer.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "tools/ipoint_normal_calculator.h"
#include "tools/ipoint_normal_repairer.h"
#include "tools/ipoint_resampler.h"

namespace {

FloatPArray& cloud(int n) {
    return *benchCloud(n).points;
}

// The generator's true normal of a sphere (kind 0) or plane (kind 1) point.
void trueNormal(int kind, const double* p, double* n) {
    if (kind == 1) {
        n[0] = n[1] = 0.0;
        n[2] = 1.0;
        return;
    }
    const double d[3] = {p[0], p[1], p[2] - PeerCloud::kSphereZ};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int a = 0; a < 3; ++a)
        n[a] = d[a] / length;
}

// Per kind (sphere, plane): the angles (degrees) between the normals and the
// true ones, each without its sign, and how many normals point the true way.
struct Agreement {
    std::vector<double> angles[2];
    long along[2] = {0, 0};
};
Agreement agreement(const BenchCloud& cloud, const RealPArray& normals) {
    Agreement a;
    for (int i = 1; i <= normals.size(); ++i) {
        const int kind = cloud.kind[static_cast<std::size_t>(i - 1)];
        if (kind > 1) continue;
        double p[3], v[3], t[3];
        cloud.points->getDoubles(i, p);
        normals.getDoubles(i, v);
        trueNormal(kind, p, t);
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double c = length > 0.0 ? (v[0] * t[0] + v[1] * t[1] + v[2] * t[2]) / length : 0.0;
        a.angles[kind].push_back(std::acos(std::min(std::fabs(c), 1.0)) * 180.0 / std::numbers::pi);
        if (c > 0.0) ++a.along[kind];
    }
    return a;
}

// The value below which `share` of the values lie.
double quantile(std::vector<double>& values, double share) {
    if (values.empty()) return 0.0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * (values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The angle errors (median and 95th percentile, degrees) of sphere and plane.
void errorCounters(benchmark::State& state, const BenchCloud& cloud, const RealPArray& normals) {
    Agreement a = agreement(cloud, normals);
    const char* names[2] = {"sphere", "plane"};
    for (int kind = 0; kind < 2; ++kind) {
        state.counters[std::string(names[kind]) + "_err_med"] = quantile(a.angles[kind], 0.5);
        state.counters[std::string(names[kind]) + "_err_p95"] = quantile(a.angles[kind], 0.95);
    }
}

// The shares of sphere points and of plane points whose normals point the
// way most of their shape's do (consistency), and of sphere points whose
// normals point outward.
void orientationCounters(benchmark::State& state, const BenchCloud& cloud,
                         const RealPArray& normals) {
    const Agreement a = agreement(cloud, normals);
    const char* names[2] = {"consistent_sphere", "consistent_plane"};
    for (int kind = 0; kind < 2; ++kind) {
        const double n = static_cast<double>(a.angles[kind].size());
        const double along = static_cast<double>(a.along[kind]);
        state.counters[names[kind]] = std::max(along, n - along) / n;
    }
    state.counters["outward_sphere"] =
        static_cast<double>(a.along[0]) / static_cast<double>(a.angles[0].size());
}

// The cloud's level-2 normals in a compressed array, computed once per size.
LumNormal4Array& fixedNormals(int n) {
    static std::map<int, std::unique_ptr<LumNormal4Array>> computed;
    std::unique_ptr<LumNormal4Array>& normals = computed[n];
    if (normals) return *normals;
    normals = std::make_unique<LumNormal4Array>(n);
    for (int i = 1; i <= n; ++i)
        normals->setXYZ(i, 0.0, 0.0, 0.0);
    BitVector exclusion(n);
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    set->init(&cloud(n), &exclusion, normals.get(), 0);
    Complex0D_NormalFixer fixer;
    fixer.setInput(set.get());
    fixer.run(2, std::numbers::pi / 2, false);
    return *normals;
}

// Prepares (and, with `orientToo`, orients) a copy of the fixed normals;
// only the part asked for is timed.
void runOrienter(benchmark::State& state, bool timeOrient) {
    const int n = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    BenchCloud& c = benchCloud(n);
    LumNormal4Array& fixed = fixedNormals(n);
    double base = 0.0;
    std::unique_ptr<LumNormal4Array> normals;
    for (auto _ : state) {
        state.PauseTiming();
        normals = std::make_unique<LumNormal4Array>(fixed);
        BitVector exclusion(n);
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        set->init(c.points.get(), &exclusion, normals.get(), 0);
        Complex0D_NormalOrienter orienter(set.get());
        base = resetPeak();
        if (timeOrient) {
            orienter.prepare(mode);
            state.ResumeTiming();
            orienter.orient();
        } else {
            state.ResumeTiming();
            orienter.prepare(mode);
        }
        state.PauseTiming();
        if (timeOrient) orientationCounters(state, c, *normals);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_OrienterPrepare(benchmark::State& state) {
    runOrienter(state, false);
}

void BM_OrienterOrient(benchmark::State& state) {
    runOrienter(state, true);
}

void BM_NormalFixer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    FloatPArray& points = cloud(n);
    BitVector exclusion(n);
    LumNormal4Array normals(n);
    for (int i = 1; i <= n; ++i)
        normals.setXYZ(i, 0.0, 0.0, 0.0);
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set) {
        state.SkipWithError("the host has no point set");
        return;
    }
    set->init(&points, &exclusion, &normals, 0);
    thread_seam::setProcessorCount(static_cast<int>(state.range(2)));
    double base = 0.0;
    double radius = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<Complex0D_NormalFixer> fixer(new Complex0D_NormalFixer);
        fixer->setInput(set.get());
        base = resetPeak();
        state.ResumeTiming();
        if (!fixer->run(level, std::numbers::pi / 2, false)) state.SkipWithError("run failed");
        radius = fixer->searchRadius();
    }
    errorCounters(state, benchCloud(n), normals);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    thread_seam::restore();
    state.counters["radius"] = radius;
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_OrientResampledLineScan(benchmark::State& state) {
    installModuleHost();
    IPtr<StandInPoints> object(new StandInPoints());
    if (!loadPointsFromCloud(*object, line_scan_example::makeLineScan())) {
        state.SkipWithError("the example line scan does not load");
        return;
    }
    IPtr<IPointResampler> resampler = newHostObject<IPointResampler>();
    if (!resampler || !resampler->attach(object.get()) || !resampler->resample(0.001)) {
        state.SkipWithError("the resampler did not run");
        return;
    }
    resampler.release();
    double compute = 0.0;
    double orient = 0.0;
    double base = 0.0;
    for (auto _ : state) {
        base = resetPeak();
        const auto started = std::chrono::steady_clock::now();
        IPtr<IPointNormalCalculator> calculator = newHostObject<IPointNormalCalculator>();
        if (!calculator || !calculator->attach(object.get()) ||
            !calculator->computeNormals(true, true)) {
            state.SkipWithError("the normals were not computed");
            return;
        }
        const auto computed = std::chrono::steady_clock::now();
        IPtr<IPointNormalRepairer> repairer = newHostObject<IPointNormalRepairer>();
        if (!repairer || !repairer->attach(object.get())) {
            state.SkipWithError("no repairer");
            return;
        }
        repairer->orientConsistently(false);
        const auto oriented = std::chrono::steady_clock::now();
        compute = std::chrono::duration<double>(computed - started).count();
        orient = std::chrono::duration<double>(oriented - computed).count();
    }
    state.SetItemsProcessed(state.iterations() * object->liveCount());
    state.counters["points"] = object->liveCount();
    state.counters["compute_s"] = compute;
    state.counters["orient_s"] = orient;
    state.counters["threads"] = lumThreadCount();
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

}  // namespace

BENCHMARK(BM_OrientResampledLineScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_NormalFixer)
    ->Args({1000000, 1, 1})
    ->Args({1000000, 1, 8})
    ->Args({1000000, 2, 1})
    ->Args({1000000, 2, 8})
    ->Args({10000000, 1, 1})
    ->Args({10000000, 1, 8})
    ->Args({10000000, 2, 1})
    ->Args({10000000, 2, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_OrienterPrepare)
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_OrienterOrient)
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
