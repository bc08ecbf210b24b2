// The grid hole fillers on synthetic range-grid scans of a plane seen from
// the origin (tests/support/synthetic_scanner.h):
//
// - BM_GridFillHoles/holes: Grid_HoleFiller::fillHoles over a scan with
//   that many 3 x 3 holes (a 12-edge loop each, 9 new points), spread on a
//   regular pattern over a 20-cell-per-hole lattice (1000 holes: 400 x 500
//   cells); the binding (hole search) is outside the timing;
// - BM_GridSimpleFill/n: one Grid_SimpleHoleFiller pass over an n-cell
//   scan (1000 x 1000) with a single empty cell every 7 cells of every
//   fifth row (about 2.9 % of the cells filled).
//
// Counters: items_per_second is new points per second (BM_GridFillHoles)
// or scan cells per second (BM_GridSimpleFill); holes_per_second for the
// first; peak_MB the process's peak resident memory during the timed run,
// base_MB the resident memory when it started.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "grid/grid_hole_filler.h"
#include "grid/grid_simple_hole_filler.h"
#include "host/grid/stand_in_scan.h"
#include "support/synthetic_scanner.h"

namespace {

constexpr int kHoleSide = 3;
constexpr int kCellsPerHole = 20;  // hole pattern pitch in rows and columns

SyntheticScan holedPlane(int holes) {
    SyntheticScan s;
    if (holes >= 10000) {
        // A square lattice of holes 10 cells apart: 10^4 holes in a
        // 1000 x 1000 scan.
        const int side = static_cast<int>(std::lround(std::sqrt(holes)));
        s.rows = s.columns = side * 10;
        s.step = 1.0 / s.columns;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                s.holes.push_back({i * 10 + 4, j * 10 + 4, kHoleSide, kHoleSide});
        return s;
    }
    // Holes in a grid of 20 x 50 per 1000 (rows by columns).
    const int holeRows = holes >= 50 ? holes / 50 : 1;
    const int holeColumns = holes / holeRows;
    s.rows = holeRows * kCellsPerHole;
    s.columns = holeColumns * kCellsPerHole / 2;
    s.step = 1.0 / s.columns;
    for (int i = 0; i < holeRows; ++i)
        for (int j = 0; j < holeColumns; ++j)
            s.holes.push_back(
                {i * kCellsPerHole + 8, j * kCellsPerHole / 2 + 4, kHoleSide, kHoleSide});
    return s;
}

void BM_GridFillHoles(benchmark::State& state) {
    installModuleHost();
    const int holes = static_cast<int>(state.range(0));
    const SyntheticPoints points = generateScan(holedPlane(holes));
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<StandInScan> scan = makeStandInScan(points);
        IPtr<Grid_HoleFiller> filler(new Grid_HoleFiller);
        filler->setScan(scan.get(), nullptr, nullptr);
        base = resetPeak();
        state.ResumeTiming();
        filler->fillHoles(4 * kHoleSide);
        state.PauseTiming();
        const bool all = scan->points()->size() == points.size() + holes * kHoleSide * kHoleSide;
        state.ResumeTiming();
        if (!all) {
            state.SkipWithError("not every hole was filled");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * holes * kHoleSide * kHoleSide);
    state.counters["holes_per_second"] = benchmark::Counter(
        static_cast<double>(holes), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_GridSimpleFill(benchmark::State& state) {
    installModuleHost();
    const int n = static_cast<int>(state.range(0));
    SyntheticScan s;
    s.rows = 1000;
    s.columns = n / s.rows;
    s.step = 1.0 / s.columns;
    for (int r = 3; r < s.rows - 1; r += 5)
        for (int c = 3; c < s.columns - 1; c += 7)
            s.holes.push_back({r, c, 1, 1});
    const SyntheticPoints points = generateScan(s);
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<StandInScan> scan = makeStandInScan(points);
        IPtr<Grid_SimpleHoleFiller> filler(new Grid_SimpleHoleFiller);
        filler->setScan(scan.get());
        base = resetPeak();
        state.ResumeTiming();
        filler->fill();
        state.PauseTiming();
        if (scan->dataCount() != n) state.SkipWithError("not every cell was filled");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

}  // namespace

BENCHMARK(BM_GridFillHoles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridSimpleFill)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
