// The curvature measure and the curvature ranking on the cloud of the peer
// comparison (peer_bench_cloud.h: a noisy sphere and plane with 1 %
// outliers), through the stand-in host's point set and fitters.
//
// - BM_CurvatureCalculator/n/threads: compute at scale 1 (about 20
//   neighbours) over every point: the octree, the radii and the per-point
//   fits, with the thread count set to `threads`.
// - BM_CurvatureSampler/n/threads: the sampler's setInput over every point
//   as a candidate: the octree, the score test on the pool and the ranking.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run, base_MB the resident memory
// when it started.

#include <benchmark/benchmark.h>

#include "bench/bench_memory.h"
#include "bench/peer_bench_cloud.h"
#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "modifiers/complex0d_curvature_calculator.h"
#include "modifiers/complex0d_curvature_sampler.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"

namespace {

void finishCounters(benchmark::State& state, int n, double base) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    thread_seam::restore();
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_CurvatureCalculator(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = *benchCloud(n).points;
    BitVector exclusion(n);
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set) {
        state.SkipWithError("the host has no point set");
        return;
    }
    set->init(&points, &exclusion, nullptr, 0);
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<Complex0D_CurvatureCalculator> calculator(new Complex0D_CurvatureCalculator);
        calculator->setInput(set.get());
        base = resetPeak();
        state.ResumeTiming();
        calculator->compute(1);
        benchmark::DoNotOptimize(calculator->curvature(n / 2));
    }
    finishCounters(state, n, base);
}

void BM_CurvatureSampler(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = *benchCloud(n).points;
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        BitVector exclusion(n);
        BitVector candidates(n);
        candidates.setAll(n);
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        if (!set) {
            state.SkipWithError("the host has no point set");
            return;
        }
        set->init(&points, &exclusion, nullptr, 0);
        IPtr<Complex0D_CurvatureSampler> sampler(new Complex0D_CurvatureSampler);
        base = resetPeak();
        state.ResumeTiming();
        if (!sampler->setInput(set.get(), &candidates)) state.SkipWithError("ranking failed");
        state.counters["percentage"] = sampler->percentage();
    }
    finishCounters(state, n, base);
}

}  // namespace

BENCHMARK(BM_CurvatureCalculator)
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Args({10000000, 1})
    ->Args({10000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_CurvatureSampler)
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Args({10000000, 1})
    ->Args({10000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
