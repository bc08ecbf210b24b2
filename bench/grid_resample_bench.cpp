// The grid resolution changes on a lattice scan of a gently curved surface
// with colours, 1000 x 1000 (10^6) and 4000 x 2500 (10^7) cells:
//
// - BM_GridResample/n: Grid_Resampler at step 1.5 (every sample
//   interpolated between four points);
// - BM_GridSubdivide/n: Grid_Subdivider (about four times the points out).
//
// Each iteration resamples or refines a fresh copy of the scan (the copy is
// made outside the timing). Counters: items_per_second is input points per
// second; peak_MB the process's peak resident memory during the timed run,
// base_MB the resident memory when it started.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "grid/grid_resampler.h"
#include "grid/grid_subdivider.h"
#include "host/grid/stand_in_scan.h"

namespace {

int rowsOf(int n) {
    return n >= 10000000 ? 2500 : 1000;
}

IPtr<StandInScan> latticeOf(int n) {
    installBenchHost();
    const int rows = rowsOf(n), columns = n / rows;
    IPtr<StandInScan> scan(new StandInScan);
    scan->setScanType(IScan::kAlongDirection);
    scan->ensureColors();
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            const double x = 0.01 * c, y = 0.01 * r;
            const int p = scan->addPoint(r, c, NaxVector(x, y, 0.1 * std::sin(x) * std::cos(y)));
            const float rgb[3] = {float(r % 256) / 255.0f, float(c % 256) / 255.0f, 0.5f};
            scan->pointArray()->setColorFloats(p, rgb);
        }
    scan->refreshCells();
    return scan;
}

// The scan of each size, made once; each run works on a copy.
StandInScan& originalOf(int n) {
    static std::map<int, IPtr<StandInScan>> made;
    auto it = made.find(n);
    if (it == made.end()) it = made.emplace(n, latticeOf(n)).first;
    return *it->second;
}

IPtr<StandInScan> copyOf(int n) {
    IPtr<StandInScan> copy(new StandInScan);
    copy->setScanType(IScan::kAlongDirection);
    originalOf(n).copyContentsInto(*copy);
    return copy;
}

struct Memory {
    double base = resetPeak();
    void report(benchmark::State& state) const {
        state.counters["base_MB"] = base;
        state.counters["peak_MB"] = statusMegabytes("VmHWM:");
    }
};

// Runs `change` on a fresh copy of the scan per iteration, the copy and
// the binding outside the timing.
template <class Algorithm, class Change>
void timeOnCopies(benchmark::State& state, Change change) {
    const int n = static_cast<int>(state.range(0));
    originalOf(n);
    Memory memory;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<StandInScan> scan = copyOf(n);
        IPtr<Algorithm> algorithm(new Algorithm);
        algorithm->setScan(static_cast<IScan*>(scan.get()));
        state.ResumeTiming();
        change(*algorithm);
        benchmark::DoNotOptimize(scan->points()->size());
    }
    memory.report(state);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_GridResample(benchmark::State& state) {
    timeOnCopies<Grid_Resampler>(state, [](Grid_Resampler& r) { r.resample(1.5); });
}

void BM_GridSubdivide(benchmark::State& state) {
    timeOnCopies<Grid_Subdivider>(state, [](Grid_Subdivider& s) { s.subdivide(); });
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_GridResample)->Apply(sizes);
BENCHMARK(BM_GridSubdivide)->Apply(sizes);
