// The sweep sampler on the cloud of the peer comparison (peer_bench_cloud.h:
// a noisy sphere and plane with 1 % outliers, 10^6 points fill a box of
// about 2 x 2 x 2), its points shuffled into random order, through the
// stand-in host's point set.
//
// - BM_SweepSampler/n/threads/curvature: the whole in-memory sample at a
//   spacing of 0.01 (about a tenth of the points stay): the curvature input
//   (its visit order sorted along the sweep axis; with a curvature priority
//   of 10 also the curvature pass over 60-neighbour neighbourhoods), the
//   output and the run on `threads` threads.
// - BM_SweepSampleBoundary/n/threads/boundary: the same sample through the
//   operation class (PointSweepSampler over the point set, curvature
//   priority 0), with the border kept (`boundary` 1: the boundary detector
//   runs first and no border point is dropped) or not.
// - BM_SweepSampleSource/n/chunk: the out-of-core sample of a source file
//   of n points ordered along x in chunks of `chunk` points, through the
//   host's disk object; peak memory stays near one chunk's.
//
// Counters: items_per_second is points per second; kept the points kept;
// peak_MB the process's peak resident memory during the timed run, base_MB
// the resident memory when it started.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "bench/peer_bench_cloud.h"
#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_point_source.h"
#include "host_api/icomplex0d.h"
#include "modifiers/host_object.h"
#include "modifiers/sweep_sampler.h"
#include "modifiers/sweep_sampler_point_set_input.h"
#include "modifiers/sweep_sampler_point_set_output.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "tools/point_sweep_sampler.h"

namespace {

constexpr double kSpacing = 0.01;

// The peer cloud in random order (made once per size).
FloatPArray& shuffledCloud(int n) {
    // The host (and its memory manager) first, so that these arrays go
    // before it at exit.
    FloatPArray& source = *benchCloud(n).points;
    static std::map<int, std::unique_ptr<FloatPArray>> clouds;
    std::unique_ptr<FloatPArray>& cloud = clouds[n];
    if (cloud) return *cloud;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    cloud = std::make_unique<FloatPArray>(n);
    for (int i : order) {
        float p[3];
        source.getFloats(i, p);
        cloud->appendFloats(p);
    }
    return *cloud;
}

// Runs `sample` over a fresh point set on the shuffled cloud of
// state.range(0) points, with state.range(1) threads, and sets the counters.
template <class Sample>
void sampleInMemory(benchmark::State& state, Sample sample) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = shuffledCloud(n);
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    double base = 0.0;
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BitVector exclusion(n);
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        if (!set) {
            state.SkipWithError("the host has no point set");
            return;
        }
        set->init(&points, &exclusion, nullptr, 0);
        base = resetPeak();
        state.ResumeTiming();
        if (!sample(set.get())) state.SkipWithError("sampling failed");
        kept = n - exclusion.getNumSet();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    state.counters["kept"] = kept;
    thread_seam::restore();
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_SweepSampler(benchmark::State& state) {
    const double curvature = static_cast<double>(state.range(2)) * 0.1;
    const bool single = state.range(1) == 1;
    sampleInMemory(state, [&](IComplex0D* set) {
        IPtr<SweepSampler_Input_Complex0D_Curvature> input(
            new SweepSampler_Input_Complex0D_Curvature());
        IPtr<SweepSampler_Output_Complex0D_Curvature> output(
            new SweepSampler_Output_Complex0D_Curvature());
        IPtr<SweepSampler> sampler(new SweepSampler());
        input->setInput(set, nullptr);
        output->setOutput(set);
        sampler->setSingleThreaded(single);
        sampler->initialize(input.get(), output.get());
        return input->prepare(kSpacing, curvature, 0.0, false) && sampler->run();
    });
}

void BM_SweepSampleBoundary(benchmark::State& state) {
    installModuleHost();
    const int boundary = static_cast<int>(state.range(2));
    sampleInMemory(state, [&](IComplex0D* set) {
        IPtr<PointSweepSampler> tool(new PointSweepSampler());
        return tool->attachComplex(set, 0) && tool->run(kSpacing, 0.0, 0.0, boundary, 0);
    });
}

void BM_SweepSampleSource(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int chunk = static_cast<int>(state.range(1));
    const std::string path =
        (std::filesystem::temp_directory_path() / "bench-sweep-source.cops").string();
    double base = 0.0;
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Ordered along x, as a host source delivers its points.
            FloatPArray& cloud = shuffledCloud(n);
            std::vector<int> order(static_cast<size_t>(n));
            std::iota(order.begin(), order.end(), 1);
            std::vector<float> x(static_cast<size_t>(n) + 1);
            for (int i = 1; i <= n; ++i) {
                float p[3];
                cloud.getFloats(i, p);
                x[static_cast<size_t>(i)] = p[0];
            }
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                return x[static_cast<size_t>(a)] < x[static_cast<size_t>(b)];
            });
            FloatPArray sorted(n);
            for (int i : order) {
                float p[3];
                cloud.getFloats(i, p);
                sorted.appendFloats(p);
            }
            std::string error;
            if (!StandInPointSource::write(path, sorted, nullptr, true, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        std::string error;
        IPtr<StandInPointSource> source(StandInPointSource::open(path, error));
        IPtr<PointSweepSampler> tool(new PointSweepSampler());
        base = resetPeak();
        state.ResumeTiming();
        if (!source || !tool->sampleSource(source.get(), 0, chunk, kSpacing, 0.0, 0.0, 0.0, 0))
            state.SkipWithError("sampling failed");
        kept = source ? source->pointCount() : 0;
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["kept"] = kept;
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

}  // namespace

BENCHMARK(BM_SweepSampler)
    ->Args({1000000, 1, 0})
    ->Args({1000000, 8, 0})
    ->Args({1000000, 8, 10})
    ->Args({1000000, 1, 10})
    ->Args({10000000, 1, 0})
    ->Args({10000000, 8, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_SweepSampleBoundary)
    ->Args({1000000, 8, 0})
    ->Args({1000000, 8, 1})
    ->Args({1000000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_SweepSampleSource)
    ->Args({1000000, 100000})
    ->Args({10000000, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
