// The stand-in host's neighbourhood search through its interfaces, on the
// synthetic scan of 10^6 and 10^7 points in a FloatPArray: building an
// octree (IOctree::build: reading the points out, the k-d tree and the cell
// sort), radius lists of about 30 points (IPtNbhd::centre), the 10 nearest
// of them (keepNearest), and a list with a plane fit (INbhd::normal) per
// point, on one thread and on every core (each thread with its own
// neighbourhood and fitter). Queries are centred on 200 000 points spread
// over the scan.
//
// Counters: items_per_second is points (queries, or points indexed) per
// second; peak_MB the process's peak resident memory so far (VmHWM: later
// runs include the earlier ones and the scans).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_host.h"
#include "data/points/typed_p_arrays.h"
#include "frame/host_hook.h"
#include "frame/lum_cstring.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "synthetic_scan.h"

namespace {

constexpr int kQueries = 200000;

template <class I>
std::unique_ptr<I> lookUpNew() {
    const LumCString name = LumCString::borrowed(I::kInterfaceName);
    void* out = nullptr;
    lookupHostService(&name, &out);
    return std::unique_ptr<I>(static_cast<I*>(out));
}

double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// The scan in a float array, a point set over it and an octree, per size.
struct Indexed {
    std::unique_ptr<FloatPArray> points;
    std::unique_ptr<IComplex0D> set;
    std::unique_ptr<IOctree> octree;
    int radius30 = 0;
};

std::unique_ptr<FloatPArray> scanArray(int n) {
    const std::vector<double> xyz = syntheticScan(n);
    auto points = std::make_unique<FloatPArray>(n);
    for (int i = 0; i < n; ++i)
        points->appendDoubles(xyz.data() + 3 * static_cast<std::size_t>(i));
    return points;
}

Indexed& indexed(int n) {
    installBenchHost();
    static std::map<int, Indexed> built;
    Indexed& entry = built[n];
    if (!entry.octree) {
        entry.points = scanArray(n);
        entry.set = lookUpNew<IComplex0D>();
        entry.set->init(entry.points.get(), nullptr, nullptr, 0);
        entry.octree = lookUpNew<IOctree>();
        entry.octree->build(entry.set.get(), 25, 0);
        entry.octree->radiiForCounts(nullptr, 30, &entry.radius30, 0, nullptr, 0, nullptr, 0,
                                     nullptr);
    }
    return entry;
}

int threadCount(const benchmark::State& state) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return state.range(1) == 0 ? cores : static_cast<int>(state.range(1));
}

// Runs work(id, nbhd, fitter) for every sampled centre, split over
// `threads`, each with its own neighbourhood and fitter.
template <class Work>
void runQueries(IOctree& octree, int radius, int n, int threads, Work work) {
    std::vector<std::thread> workers;
    std::vector<std::int64_t> found(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::unique_ptr<IPtNbhd> nbhd(octree.newPointNeighbourhood(radius));
            std::unique_ptr<INbhd> fitter = lookUpNew<INbhd>();
            fitter->bind(nbhd.get());
            const int first = kQueries * t / threads;
            const int last = kQueries * (t + 1) / threads;
            for (int j = first; j < last; ++j) {
                const int id = 1 + static_cast<int>(std::int64_t{j} * n / kQueries);
                found[static_cast<std::size_t>(t)] += work(id, *nbhd, *fitter);
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    benchmark::DoNotOptimize(found.data());
}

void BM_OctreeBuild(benchmark::State& state) {
    installBenchHost();
    const int n = static_cast<int>(state.range(0));
    auto points = scanArray(n);
    auto set = lookUpNew<IComplex0D>();
    set->init(points.get(), nullptr, nullptr, 0);
    auto octree = lookUpNew<IOctree>();
    for (auto _ : state) {
        octree->build(set.get(), 25, 0);
        benchmark::DoNotOptimize(octree->pointCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_Radius30(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = threadCount(state);
    Indexed& built = indexed(n);
    for (auto _ : state) {
        runQueries(*built.octree, built.radius30, n, threads,
                   [](int id, IPtNbhd& nbhd, INbhd&) { return nbhd.centre(id); });
    }
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_Radius30Nearest10(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = threadCount(state);
    Indexed& built = indexed(n);
    for (auto _ : state) {
        runQueries(*built.octree, built.radius30, n, threads, [](int id, IPtNbhd& nbhd, INbhd&) {
            nbhd.centre(id);
            return nbhd.keepNearest(10, 1e300, nullptr);
        });
    }
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_Radius30AndNormal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = threadCount(state);
    Indexed& built = indexed(n);
    for (auto _ : state) {
        runQueries(*built.octree, built.radius30, n, threads,
                   [](int id, IPtNbhd& nbhd, INbhd& fitter) {
                       nbhd.centre(id);
                       NaxVector normal;
                       return fitter.normal(normal) ? 1 : 0;
                   });
    }
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["peak_MB"] = peakMegabytes();
}

}  // namespace

BENCHMARK(BM_OctreeBuild)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Radius30)
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Args({10000000, 1})
    ->Args({10000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Radius30Nearest10)
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Args({10000000, 1})
    ->Args({10000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Radius30AndNormal)
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Args({10000000, 1})
    ->Args({10000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
