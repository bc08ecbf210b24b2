// The uniform sampler and the modifier base's curvature measure on the
// synthetic noisy scan (synthetic_scan.h) of 10^6 and 10^7 points, through
// the stand-in host's point set and octree. The host's neighbourhood search
// alone (octree build, radius and k-nearest queries) is measured by
// bench_neighbourhood_services.
//
// - BM_UniformSampler/n/method: one sample over every point as a candidate,
//   cells of 0.2 units over the 100-unit scan; method 0 is the heap sort,
//   1 the cell-key sort (the default).
// - BM_ComputeCurvature/n/threads: computeCurvature(0) with the radius of
//   about 30 neighbours at scale index 2 (counts 10/20/30/40), octree built
//   beforehand, the thread count set to `threads`; timed by the wall clock.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (the peak is reset before it),
// base_MB the resident memory when the run started (the scan, its point set
// and, for the curvature, the octree): peak_MB - base_MB is what the run
// itself needed at most.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/complex0d_uniform_sampler.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "synthetic_scan.h"

namespace {

// The synthetic scan of n points in a float array, made once per size. The
// host goes up first, so that the arrays go before its memory manager at exit.
FloatPArray& scan(int n) {
    installBenchHost();
    static std::map<int, std::unique_ptr<FloatPArray>> clouds;
    std::unique_ptr<FloatPArray>& cloud = clouds[n];
    if (cloud) return *cloud;
    const std::vector<double> xyz = syntheticScan(n);
    cloud = std::make_unique<FloatPArray>(n);
    for (int i = 0; i < n; ++i)
        cloud->appendDoubles(xyz.data() + 3 * static_cast<std::size_t>(i));
    return *cloud;
}

void BM_UniformSampler(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto method = state.range(1) == 0 ? Complex0D_UniformSampler::SortMethod::Heap
                                            : Complex0D_UniformSampler::SortMethod::CellKeys;
    FloatPArray& points = scan(n);
    int kept = 0;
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
        IPtr<Complex0D_UniformSampler> sampler(new Complex0D_UniformSampler);
        sampler->setSortMethod(method);
        sampler->setInput(set.get(), &candidates);
        base = resetPeak();
        state.ResumeTiming();

        // Cells of 0.2 units over the 100-unit scan.
        if (!sampler->sample(0.002)) state.SkipWithError("sample failed");
        kept = candidates.getNumSet();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["kept"] = kept;
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_ComputeCurvature(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = scan(n);
    BitVector exclusion(n);
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set) {
        state.SkipWithError("the host has no point set");
        return;
    }
    set->init(&points, &exclusion, nullptr, 0);
    IPtr<Complex0D_Modifier> modifier(new Complex0D_Modifier(set.get()));
    modifier->buildOctree();
    modifier->setRadiiFromCounts(10, 20, 30, 40);
    float scale = 0.0f;
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    const double base = resetPeak();
    for (auto _ : state)
        scale = modifier->computeCurvature(0);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    thread_seam::restore();
    state.counters["radius2"] = modifier->radius(2);
    state.counters["scale"] = scale;
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

}  // namespace

BENCHMARK(BM_UniformSampler)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ComputeCurvature)
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Args({10000000, 1})
    ->Args({10000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
