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
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (the peak is reset before it),
// base_MB the resident memory when the run started (the cloud and its
// normal array): peak_MB - base_MB is what the run itself needed at most.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <numbers>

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

// The peers' cloud of n points in a float array, made once per size. The
// host goes up first, so that the arrays go before its memory manager at exit.
FloatPArray& cloud(int n) {
    installBenchHost();
    static std::map<int, std::unique_ptr<FloatPArray>> clouds;
    std::unique_ptr<FloatPArray>& points = clouds[n];
    if (points) return *points;
    const PeerCloud made = peerCloud(n);
    points = std::make_unique<FloatPArray>(n);
    for (int i = 0; i < n; ++i)
        points->appendFloats(made.xyz.data() + 3 * static_cast<std::size_t>(i));
    return *points;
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
