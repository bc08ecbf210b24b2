// The Order Scanlines pipeline: a line handler bound to a point object with
// scan lines (setPoints) runs the kernel over every line and rasterises the
// runs into host scans (process with scan output, the angle filter on), with
// the settings Order Scanlines hands it: outliers and noise reduction on,
// decimation and normals off, the cell size proposed from the object's
// extent and point count, the longest edge 7 spacings.
//
// The line scan: lines of 1000 points 1 mm apart along x, 3 to 6 mm apart
// along y, across a wavy surface with range noise, the scanner looking down
// (0, 0.1, -1).
//
// - BM_OrderScanlinesPipeline/n: n points.
//
// Counters: items_per_second is points per second, cells the scan points
// made; peak_MB the process's peak resident memory during the run (the
// point object, built before, included).

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "examples/example_draws.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_scan.h"
#include "tools/ipoint_line_handler.h"

namespace {

constexpr int kPointsPerLine = 1000;
constexpr double kSpacing = 0.001;

IPtr<StandInPoints> lineScan(int n, double& extent) {
    Draws draws(11);
    IPtr<StandInPoints> object(new StandInPoints());
    auto* positions = new FloatPArray(n);
    IPtr<NaxScanLineArray> records(new NaxScanLineArray(n));
    const int lines = n / kPointsPerLine;
    double y = 0;
    int index = 0;
    for (int k = 0; k < lines; ++k) {
        if (k > 0) y += kSpacing * (3 + 3 * draws.uniform());
        for (int i = 0; i < kPointsPerLine; ++i) {
            const double x = kSpacing * i;
            const double z = 0.05 * std::sin(3 * x) * std::cos(2 * y) + 0.0001 * draws.gaussian();
            positions->append(NaxVector(x, y, z));
            records->setPoint(++index, 1, k + 1, i + 1);
        }
        records->appendLineDirection(1, k + 1, NaxVector(0, 0.1, -1));
    }
    object->setPositions(positions);
    object->setScanLines(records.get());
    extent = std::max(y, kSpacing * (kPointsPerLine - 1));
    return object;
}

void BM_OrderScanlinesPipeline(benchmark::State& state) {
    installModuleHost();
    const int n = static_cast<int>(state.range(0));
    double extent = 0;
    IPtr<StandInPoints> object = lineScan(n, extent);
    const double cell = extent / std::sqrt(static_cast<double>(n));
    double peak = 0, cells = 0;
    for (auto _ : state) {
        resetPeak();
        IPtr<IPointLineHandler> handler = newHostObject<IPointLineHandler>();
        handler->setDecimateEnabled(false);
        handler->setOrderEnabled(false);
        handler->setCellSize(cell, true);
        handler->setMaxEdge(7 * kSpacing, true);
        handler->setPoints(object.get());
        benchmark::DoNotOptimize(handler->process(100));
        DynArray<INaxScan*> scans;
        handler->takeScans(scans);
        cells = 0;
        for (int k = 1; k <= scans.count(); ++k) {
            cells += scans[k]->pointCount();
            scans[k]->release();
        }
        peak = statusMegabytes("VmHWM:");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["cells"] = cells;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_OrderScanlinesPipeline)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
