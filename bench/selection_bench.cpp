// The point selections on the cloud of the peer comparison (peer_cloud.h: a
// noisy sphere and plane with 1 % outliers), through the stand-in host's
// point set, locator and octree.
//
// - BM_SelectOutliers/n/threads: the outlier selector as select_outliers
//   runs it at sensitivity 50: the scores of every point (the locator's
//   build, the plane distances, the scoring) and the selection at the
//   threshold 15 - 13.5 (0.5)^(1/4) = 3.648 with its refinement, timed by
//   the wall clock with the thread count set to `threads`. Counters:
//   outliers_selected and surface_selected, how many of the generator's
//   outliers and of its sphere and plane points the selection holds.
//
// - BM_StatisticalOutliers/n/criterion: what the peers' statistical outlier
//   removal takes out, by the same criteria (16 nearest neighbours, each
//   point's mean distance to them; criterion 0: above the mean of those
//   distances plus one standard deviation, as PCL and Open3D remove;
//   criterion 1: the 1 % largest, as CGAL removes), computed here with the
//   host's index on every core, so that the counts stand beside ours. Its
//   time is not the peers' (theirs come from ../shared/peers/bench.sh).
//
// - BM_BoundaryDetect/n/threads: the boundary detector's detect over every
//   point (its octree and radii built first, untimed).
//
// - BM_ComponentSplit/n/level: the outlier selector's component split
//   (findComponents: the octree, the radii and the flood fill over cells).
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (reset before it), base_MB the
// resident memory when it started (the cloud).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "bench/peer_bench_cloud.h"
#include "data/points/typed_p_arrays.h"
#include "host/search/point_index.h"
#include "host_api/icomplex0d.h"
#include "modifiers/complex0d_boundary_detector.h"
#include "modifiers/complex0d_outlier_selector.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"

namespace {

// The threshold of sensitivity 50.
const double kThreshold = 15.0 - 13.5 * std::pow(0.5, 0.25);

// The host's point set over every point of the cloud.
struct WholeSet {
    explicit WholeSet(BenchCloud& cloud) : exclusion(cloud.points->size()) {
        set = newHostObject<IComplex0D>();
        set->init(cloud.points.get(), &exclusion, nullptr, 0);
    }
    BitVector exclusion;
    IPtr<IComplex0D> set;
};

// Points per second and the memory counters of a timed run.
void runCounters(benchmark::State& state, int n, double base) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

// How many generator outliers (kind 2) and surface points the set holds.
void selectionCounters(benchmark::State& state, const BenchCloud& cloud, const BitVector& set) {
    long outliers = 0, surface = 0;
    set.forEachMember(1, [&](int i) {
        (cloud.kind[static_cast<std::size_t>(i - 1)] == 2 ? outliers : surface) += 1;
        return true;
    });
    state.counters["outliers_selected"] = static_cast<double>(outliers);
    state.counters["surface_selected"] = static_cast<double>(surface);
}

void BM_SelectOutliers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchCloud& cloud = benchCloud(n);
    WholeSet whole(cloud);
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    double base = 0.0;
    BitVector result(n);
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<Complex0D_OutlierSelector> selector(new Complex0D_OutlierSelector);
        selector->setInput(whole.set.get());
        result.clearAll();
        base = resetPeak();
        state.ResumeTiming();
        if (selector->computeScores(&result) != 0) state.SkipWithError("cancelled");
        selector->selectByScore(kThreshold);
    }
    selectionCounters(state, cloud, result);
    runCounters(state, n, base);
    thread_seam::restore();
}

void BM_StatisticalOutliers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool largestShare = state.range(1) != 0;
    BenchCloud& cloud = benchCloud(n);
    std::vector<double> xyz(3 * static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        cloud.points->getDoubles(i, &xyz[3 * static_cast<std::size_t>(i - 1)]);
    BitVector removed(n);
    for (auto _ : state) {
        PointIndex index;
        index.build(xyz.data(), n);
        std::vector<double> mean(static_cast<std::size_t>(n) + 1);
        const int threads = std::max(1, lumThreadCount());
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                NeighbourList list;
                for (int i = 1 + t; i <= n; i += threads) {
                    index.findNearest(i, 17, list);
                    double sum = 0.0;
                    for (int j = 1; j < list.size(); ++j)
                        sum += std::sqrt(list[j].squaredDistance);
                    mean[static_cast<std::size_t>(i)] =
                        list.size() > 1 ? sum / (list.size() - 1) : 0;
                }
            });
        for (std::thread& thread : pool)
            thread.join();
        removed.clearAll();
        if (largestShare) {
            std::vector<double> sorted(mean.begin() + 1, mean.end());
            const auto cut = sorted.begin() + static_cast<std::ptrdiff_t>(n - n / 100);
            std::nth_element(sorted.begin(), cut, sorted.end());
            for (int i = 1; i <= n; ++i)
                if (mean[static_cast<std::size_t>(i)] > *cut) removed.set(i);
        } else {
            double sum = 0.0, squares = 0.0;
            for (int i = 1; i <= n; ++i) {
                sum += mean[static_cast<std::size_t>(i)];
                squares += mean[static_cast<std::size_t>(i)] * mean[static_cast<std::size_t>(i)];
            }
            const double average = sum / n;
            const double deviation = std::sqrt(std::max(squares / n - average * average, 0.0));
            for (int i = 1; i <= n; ++i)
                if (mean[static_cast<std::size_t>(i)] > average + deviation) removed.set(i);
        }
    }
    selectionCounters(state, cloud, removed);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BoundaryDetect(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchCloud& cloud = benchCloud(n);
    WholeSet whole(cloud);
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    BitVector border(n);
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<Complex0D_BoundaryDetector> detector(new Complex0D_BoundaryDetector);
        detector->setInput(whole.set.get(), &border);
        base = resetPeak();
        state.ResumeTiming();
        if (!detector->detect(nullptr, false)) state.SkipWithError("cancelled");
    }
    state.counters["boundary"] = border.getNumSet();
    runCounters(state, n, base);
    thread_seam::restore();
}

void BM_ComponentSplit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchCloud& cloud = benchCloud(n);
    WholeSet whole(cloud);
    double base = 0.0;
    int components = 0;
    BitVector result(n);
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<Complex0D_OutlierSelector> selector(new Complex0D_OutlierSelector);
        selector->setInput(whole.set.get());
        result.clearAll();
        base = resetPeak();
        state.ResumeTiming();
        selector->findComponents(&result, static_cast<int>(state.range(1)));
        components = selector->componentCount();
    }
    state.counters["components"] = components;
    runCounters(state, n, base);
}

// Each case runs once, timed by the wall clock.
void oneTimedRun(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

}  // namespace

BENCHMARK(BM_SelectOutliers)
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Args({10000000, 1})
    ->Args({10000000, 8})
    ->Apply(oneTimedRun);
BENCHMARK(BM_StatisticalOutliers)->Args({1000000, 0})->Args({1000000, 1})->Apply(oneTimedRun);
BENCHMARK(BM_BoundaryDetect)->Args({1000000, 1})->Args({1000000, 8})->Apply(oneTimedRun);
BENCHMARK(BM_ComponentSplit)->Args({1000000, 4})->Apply(oneTimedRun);
