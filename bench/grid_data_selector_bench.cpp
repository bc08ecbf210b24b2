// The grid data selector (Grid_DataSelector::select with a merged output)
// on overlapping synthetic scans of a plane, each seen from its own centre
// half a unit further along x (tests/support/synthetic_scanner.h):
//
// - BM_GridDataSelect/n/scans/threads/saving: the selection and the merge
//   of `scans` scans of n points in all (4 scans of 10^6 points; 8 of 10^7
//   with CLOUDOPS_BENCH_BIG set) on 1 or 8 processors (the selector runs at
//   most 4 workers), without and with memory-saving mode.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (reset before it), base_MB the
// resident memory when it started.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "data/points/typed_p_arrays.h"
#include "grid/grid_data_selector.h"
#include "host/grid/stand_in_scan.h"
#include "runtime/thread_seam.h"
#include "support/synthetic_scanner.h"

namespace {

std::vector<IPtr<StandInScan>> scansOf(int n, int count) {
    installModuleHost();
    std::vector<IPtr<StandInScan>> scans;
    const int perScan = n / count;
    for (int k = 0; k < count; ++k) {
        SyntheticScan s;
        s.rows = 500;
        s.columns = perScan / s.rows;
        s.step = 1.0 / s.columns;
        s.centre = NaxVector(0.5 * k, 0, 0);
        s.noise = 0.002;
        s.seed = 7 + static_cast<uint32_t>(k);
        scans.push_back(makeStandInScan(generateScan(s)));
    }
    return scans;
}

void BM_GridDataSelect(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<IPtr<StandInScan>> scans = scansOf(n, static_cast<int>(state.range(1)));
    thread_seam::setProcessorCount(static_cast<int>(state.range(2)));
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
        selector->setMemorySaving(state.range(3) != 0);
        for (IPtr<StandInScan>& scan : scans)
            selector->addScan(scan.get(), scan->selection());
        selector->initialize(0.01);
        selector->setSelectInPlace(true);
        IPtr<FloatPArray> points(new FloatPArray);
        IPtr<FloatPArray> normals(new FloatPArray);
        base = resetPeak();
        state.ResumeTiming();
        selector->select(points.get(), nullptr, normals.get());
        if (points->size() == 0) state.SkipWithError("nothing merged");
    }
    state.SetItemsProcessed(state.iterations() * n);
    thread_seam::restore();
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

}  // namespace

BENCHMARK(BM_GridDataSelect)
    ->ArgsProduct({{1000000}, {4}, {1, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GridDataSelect)
    ->Name("BM_GridDataSelect10M")
    ->Apply([](benchmark::internal::Benchmark* b) {
        if (std::getenv("CLOUDOPS_BENCH_BIG")) b->ArgsProduct({{10000000}, {8}, {1, 8}, {0, 1}});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
