// The stand-in host's neighbourhood search on a synthetic scan of 10^6 and
// 10^7 points: building the index, radius queries holding about 30 points,
// 10- and 30-nearest queries, on one thread and on every core (one
// std::thread per core, each querying a slice), plus the octree cell sort and
// the local plane fit. Queries are centred on a fixed sample of 200 000
// points spread over the scan in point order.
//
// Counters: items_per_second is points (queries, or points indexed) per
// second; peak_MB the process's peak resident memory so far (VmHWM: the
// 10^7 figures include the 10^6 runs before them and the scan itself,
// 240 MB for 10^7 points); index_MB what the index holds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/search/local_fit.h"
#include "host/search/octree_cells.h"
#include "host/search/point_index.h"
#include "synthetic_scan.h"

namespace {

constexpr int kQueries = 200000;

// Skips the six characters of the label; stod then passes over the blanks and stops at the unit.
// The kernel gives the value in kB, so a line with 204800 kB yields 200. Without such a line the
// result is 0.
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// Generates the scan on the first request for a size and keeps it. References into a std::map stay
// valid when other sizes are added, so callers may hold on to the result.
const std::vector<double>& scan(int n) {
    static std::map<int, std::vector<double>> clouds;
    std::vector<double>& xyz = clouds[n];
    if (xyz.empty()) xyz = syntheticScan(n);
    return xyz;
}

// Kept per size like the scan, so the query benchmarks share one index and its construction stays
// outside their timed loops. BM_Build does not use it, since it has to time the construction
// itself.
const PointIndex& index(int n) {
    static std::map<int, std::unique_ptr<PointIndex>> indexes;
    std::unique_ptr<PointIndex>& built = indexes[n];
    if (!built) {
        built = std::make_unique<PointIndex>();
        built->build(scan(n).data(), n);
    }
    return *built;
}

std::vector<int> querySample(int n) {
    std::vector<int> ids;
    // The ids count from 1 and lie evenly over the scan: for n = 10^6 they are 1, 6, 11 up to
    // 999996. The product is taken in 64 bits because 199999 * 10^7 does not fit in int.
    for (int j = 0; j < kQueries; ++j)
        ids.push_back(1 + static_cast<int>(std::int64_t{j} * n / kQueries));
    return ids;
}

// An argument of 0 stands for every core. hardware_concurrency() may return 0 when the number is
// unknown, so at least one thread is assumed.
int threadCount(const benchmark::State& state, int argument) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return state.range(argument) == 0 ? cores : static_cast<int>(state.range(argument));
}

// Runs query(ids[j], list) for every sampled id, split over `threads`.
template <class Query>
void runQueries(const std::vector<int>& ids, int threads, Query query) {
    std::vector<std::thread> workers;
    // One slot per thread, so the workers count what they find without locking. The counts go to
    // DoNotOptimize at the end, which keeps the queries from being dropped as unused.
    std::vector<std::size_t> found(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while the workers run; the rest is
        // captured by reference and stays alive until the joins below. Each worker has its own
        // list, reused from query to query.
        workers.emplace_back([&, t] {
            NeighbourList list;
            // Neighbouring slices share their boundary, so no id is lost or taken twice even if
            // the division leaves a remainder: 200000 ids on 3 threads split at 66666 and 133333.
            const std::size_t first = ids.size() * static_cast<std::size_t>(t) / threads;
            const std::size_t last = ids.size() * static_cast<std::size_t>(t + 1) / threads;
            for (std::size_t j = first; j < last; ++j) {
                query(ids[j], list);
                found[static_cast<std::size_t>(t)] += static_cast<std::size_t>(list.size());
            }
        });
    }
    // Every worker must be joined before the function returns: they refer to its locals, and
    // destroying a joinable std::thread ends the program. Starting and joining are part of the
    // measured time.
    for (std::thread& w : workers)
        w.join();
    benchmark::DoNotOptimize(found.data());
}

// Call it after the timed loop, so that the peak includes the work just measured. Pass null for
// built when there is no index to report; index_MB is then left out.
void finishCounters(benchmark::State& state, std::int64_t items, const PointIndex* built) {
    state.SetItemsProcessed(items);
    state.counters["peak_MB"] = peakMegabytes();
    if (built != nullptr) state.counters["index_MB"] = built->memoryBytes() / 1048576.0;
}

void BM_Build(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double>& xyz = scan(n);
    // Declared outside the loop so that its memory can still be reported after the last build.
    PointIndex built;
    for (auto _ : state) {
        built.build(xyz.data(), n);
        benchmark::DoNotOptimize(built.size());
    }
    finishCounters(state, state.iterations() * n, &built);
}

void BM_Radius30(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = threadCount(state, 1);
    const PointIndex& built = index(n);
    // The radius is derived once from the index for a target of 30 neighbours; mean_found below
    // shows how many the queries really return.
    const double radius = built.radiusForCount(30);
    const std::vector<int> ids = querySample(n);
    double mean = 0.0;
    for (auto _ : state) {
        runQueries(ids, threads,
                   [&](int id, NeighbourList& list) { built.findWithin(id, radius, list); });
    }
    NeighbourList list;
    // Takes every 200th sampled id, 1000 in all, and averages the list sizes. This runs after the
    // timed loop and does not affect the rate.
    for (int j = 0; j < 1000; ++j) {
        built.findWithin(ids[static_cast<std::size_t>(j) * ids.size() / 1000], radius, list);
        mean += list.size() / 1000.0;
    }
    state.counters["threads"] = threads;
    state.counters["mean_found"] = mean;
    finishCounters(state, state.iterations() * kQueries, &built);
}

void BM_Nearest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    const int threads = threadCount(state, 2);
    const PointIndex& built = index(n);
    const std::vector<int> ids = querySample(n);
    for (auto _ : state) {
        runQueries(ids, threads,
                   [&](int id, NeighbourList& list) { built.findNearest(id, k, list); });
    }
    state.counters["threads"] = threads;
    finishCounters(state, state.iterations() * kQueries, &built);
}

// 30-nearest query and plane fit per point: the work of a curvature pass.
void BM_NearestAndFit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = threadCount(state, 1);
    const PointIndex& built = index(n);
    const std::vector<int> ids = querySample(n);
    for (auto _ : state) {
        runQueries(ids, threads, [&](int id, NeighbourList& list) {
            // The list filled here is the input of the fit on the next line, so the order matters.
            // Consuming the curvature inside the worker keeps the fit from being optimised away.
            built.findNearest(id, 30, list);
            const LocalFit fit = LocalFit::ofNeighbours(built, list);
            benchmark::DoNotOptimize(fit.curvature);
        });
    }
    state.counters["threads"] = threads;
    finishCounters(state, state.iterations() * kQueries, &built);
}

void BM_OctreeCellsBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double>& xyz = scan(n);
    OctreeCells cells;
    for (auto _ : state) {
        cells.build(xyz.data(), n);
        benchmark::DoNotOptimize(cells.pointCount());
    }
    finishCounters(state, state.iterations() * n, nullptr);
}

// The cell sort alone: the radix sort against std::sort on the same values.
void BM_CellSort(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool radix = state.range(1) != 0;
    OctreeCells cells;
    cells.build(scan(n).data(), n);
    std::vector<std::uint64_t> keyed;
    for (int id = 1; id <= n; ++id) {
        // The cell code sits in the upper 32 bits and the point id in the lower, so comparing
        // whole values orders by cell first and by id within a cell. Code 2 with id 5 becomes 2 *
        // 2^32 + 5.
        keyed.push_back((std::uint64_t(cells.cellCode(id)) << 32) | static_cast<std::uint32_t>(id));
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Both sorts work in place, so each iteration needs a fresh unsorted copy; the copying is
        // kept out of the timing.
        std::vector<std::uint64_t> values = keyed;
        state.ResumeTiming();
        if (radix) {
            OctreeCells::sortByCode(values, cells.depth());
        } else {
            std::sort(values.begin(), values.end());
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetLabel(radix ? "radix" : "std::sort");
    finishCounters(state, state.iterations() * n, nullptr);
}

void registerAll() {
    for (int n : {1000000, 10000000}) {
        // The iteration count is fixed instead of being left to the library: three passes at 10^6
        // points and a single one at 10^7.
        const int iterations = n > 1000000 ? 1 : 3;
        benchmark::RegisterBenchmark("Build", BM_Build)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        for (int threads : {1, 0}) {
            // The argument order must match the state.range() positions read in the benchmark:
            // threads is argument 1 here and argument 2 in Nearest, where k comes before it. Real
            // time is used because the work runs in worker threads, whose CPU time the main
            // thread's clock does not count.
            benchmark::RegisterBenchmark("Radius30", BM_Radius30)
                ->Args({n, threads})
                ->ArgNames({"n", "threads"})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(iterations);
            for (int k : {10, 30}) {
                benchmark::RegisterBenchmark("Nearest", BM_Nearest)
                    ->Args({n, k, threads})
                    ->ArgNames({"n", "k", "threads"})
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(iterations);
            }
            benchmark::RegisterBenchmark("Nearest30AndFit", BM_NearestAndFit)
                ->Args({n, threads})
                ->ArgNames({"n", "threads"})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(iterations);
        }
        benchmark::RegisterBenchmark("OctreeCellsBuild", BM_OctreeCellsBuild)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        for (int radix : {1, 0}) {
            benchmark::RegisterBenchmark("CellSort", BM_CellSort)
                ->Args({n, radix})
                ->ArgNames({"n", "radix"})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations);
        }
    }
}

// Initialising this constant runs registerAll() during static initialisation, before main; the
// comma operator drops the void call and leaves 0 as the value.
const int registered = (registerAll(), 0);

}  // namespace
