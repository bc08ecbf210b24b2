// The normal algorithms on the cloud of the peer comparison (peer_cloud.h:
// a noisy sphere and plane with 1 % outliers), through the stand-in host's
// point set and locator.
//
// - BM_NormalFixer/n/level/threads: the fixer's run over every point at
//   level 1 (about 20 neighbours) or 2 (about 40), not keeping orientation,
//   into a compressed normal array (as the normal calculator runs it): the
//   locator's build, the start radius and the per-point fits, timed by the
//   wall clock with the thread count set to `threads`.
//
// - BM_OrienterPrepare/n/mode and BM_OrienterOrient/n/mode: the normal
//   orienter over the cloud with the fixer's level-2 normals (computed
//   beforehand, as Repair Normals and Orient Normals find them): its
//   preparation in mode 1 (about 60 neighbours, the Orient Normals tool) or
//   2 (about 120, the repairer), on every core; then its orientation, on the
//   calling thread. Counters: outward_sphere and consistent_plane, the
//   shares of sphere points whose normal points out of the sphere and of
//   plane points whose normal points the majority's way.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (the peak is reset before it),
// base_MB the resident memory when the run started (the cloud and its
// normal array): peak_MB - base_MB is what the run itself needed at most.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "analysis/complex0d_normal_orienter.h"
#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "bench/peer_cloud.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "modifiers/complex0d_normal_fixer.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"

namespace {

// The peers' cloud of n points in a float array, made once per size, with
// the kind of each point. The host goes up first, so that the arrays go
// before its memory manager at exit.
struct BenchCloud {
    std::unique_ptr<FloatPArray> points;
    std::vector<std::uint8_t> kind;
};
BenchCloud& benchCloud(int n) {
    installBenchHost();
    static std::map<int, BenchCloud> clouds;
    BenchCloud& cloud = clouds[n];
    if (cloud.points) return cloud;
    PeerCloud made = peerCloud(n);
    cloud.points = std::make_unique<FloatPArray>(n);
    for (int i = 0; i < n; ++i)
        cloud.points->appendFloats(made.xyz.data() + 3 * static_cast<std::size_t>(i));
    cloud.kind = std::move(made.kind);
    return cloud;
}
FloatPArray& cloud(int n) {
    return *benchCloud(n).points;
}

// The shares of sphere points with outward normals and of plane points
// with normals on the majority's side.
void orientationCounters(benchmark::State& state, const BenchCloud& cloud,
                         const RealPArray& normals) {
    long sphere = 0, out = 0, plane = 0, up = 0;
    for (int i = 1; i <= normals.size(); ++i) {
        double p[3], v[3];
        cloud.points->getDoubles(i, p);
        normals.getDoubles(i, v);
        const int kind = cloud.kind[static_cast<std::size_t>(i - 1)];
        if (kind == 0) {
            ++sphere;
            if (p[0] * v[0] + p[1] * v[1] + (p[2] - PeerCloud::kSphereZ) * v[2] > 0.0) ++out;
        } else if (kind == 1) {
            ++plane;
            if (v[2] > 0.0) ++up;
        }
    }
    state.counters["outward_sphere"] = static_cast<double>(out) / static_cast<double>(sphere);
    state.counters["consistent_plane"] =
        static_cast<double>(std::max(up, plane - up)) / static_cast<double>(plane);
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
    normals.setSize(n);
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
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    thread_seam::restore();
    state.counters["radius"] = radius;
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

}  // namespace

BENCHMARK(BM_NormalFixer)
    ->Args({1000000, 1, 1})
    ->Args({1000000, 1, 8})
    ->Args({1000000, 2, 1})
    ->Args({1000000, 2, 8})
    ->Args({10000000, 1, 8})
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
