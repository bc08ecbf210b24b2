// The grid smoother, the grid evaluator and the grid normals behind its
// normal quality, on synthetic scans of a plane seen from the origin with
// depth noise along the rays (tests/support/synthetic_scanner.h):
//
// - BM_GridSmoother/n/type/threads: one Grid_Smoother run of radius 2
//   (type 1 linear, 2 quadric) over every point of a 1000 x 1000 (10^6) or
//   4000 x 2500 (10^7) scan on 1 or 8 workers, then applying it;
// - BM_GridEvaluator/n: the evaluation of every point (boundary distance
//   and normal quality, 4 levels) into a one-byte attribute, as Evaluate
//   Point Grids runs it;
// - BM_GridNormals/frames: the host normal calculator's quad normals (what
//   the normal quality uses) on 640 x 480 range-grid frames, per frame,
//   the CPU time of all its threads (it works in chunks on several), to
//   set beside PCL's integral-image normals on the same frame
//   (`pcl_bench normals_ii`, ../shared/peers). With CLOUDOPS_BENCH_DIR set
//   the frame is written there as frame_640x480.pcd (an organized binary
//   PCD of x, y, z), the peer's input.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (reset before it), base_MB the
// resident memory when it started.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "data/grid/nax_grid_attribute.h"
#include "data/points/typed_p_arrays.h"
#include "grid/grid_evaluator.h"
#include "grid/grid_smoother.h"
#include "host/grid/stand_in_scan.h"
#include "host_api/igrid_normal_calculator.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "support/synthetic_scanner.h"

namespace {

SyntheticScan settingsOf(int n) {
    SyntheticScan s;
    s.rows = n >= 10000000 ? 2500 : (n == 307200 ? 480 : 1000);
    s.columns = n / s.rows;
    s.step = 1.0 / s.columns;  // about one radian across
    s.noise = 0.002;
    return s;
}

const SyntheticPoints& pointsOf(int n) {
    static std::map<int, SyntheticPoints> made;
    auto it = made.find(n);
    if (it == made.end()) it = made.emplace(n, generateScan(settingsOf(n))).first;
    return it->second;
}

IPtr<StandInScan> scanOf(int n) {
    installModuleHost();
    return makeStandInScan(pointsOf(n));
}

void memoryCounters(benchmark::State& state, double base) {
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_GridSmoother(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInScan> scan = scanOf(n);
    thread_seam::setProcessorCount(static_cast<int>(state.range(2)));
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<Grid_Smoother> smoother(new Grid_Smoother);
        smoother->setScan(scan.get(), nullptr);
        base = resetPeak();
        state.ResumeTiming();
        if (smoother->smooth(2, static_cast<int>(state.range(1)), DBL_MAX) != 1)
            state.SkipWithError("run failed");
        smoother->applyDisplacements(DBL_MAX, 1);
        state.PauseTiming();
        smoother->applyDisplacements(0, 0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    thread_seam::restore();
    memoryCounters(state, base);
}

void BM_GridEvaluator(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInScan> scan = scanOf(n);
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<NaxGridAttribute> score(new NaxGridAttribute(scan.get(), 0.0f, 1.0f));
        IPtr<Grid_Evaluator> evaluator(new Grid_Evaluator);
        evaluator->setScan(scan.get(), score.get());
        base = resetPeak();
        state.ResumeTiming();
        if (!evaluator->evaluate(true, true, 4)) state.SkipWithError("evaluation failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
    memoryCounters(state, base);
}

// The frame as an organized PCD for the peer (row by row, as PCL keeps it).
void writeFramePcd(const SyntheticPoints& points) {
    const char* directory = std::getenv("CLOUDOPS_BENCH_DIR");
    if (!directory) return;
    std::filesystem::create_directories(directory);
    std::ofstream out(std::string(directory) + "/frame_640x480.pcd", std::ios::binary);
    out << "# .PCD v0.7\nVERSION 0.7\nFIELDS x y z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\n"
        << "WIDTH " << points.columns << "\nHEIGHT " << points.rows
        << "\nVIEWPOINT 0 0 0 1 0 0 0\nPOINTS " << points.columns * points.rows
        << "\nDATA binary\n";
    for (int r = 1; r <= points.rows; ++r)
        for (int c = 1; c <= points.columns; ++c) {
            const int p = points.pointAt(r, c);
            const float nan = std::numeric_limits<float>::quiet_NaN();
            float xyz[3] = {nan, nan, nan};
            if (p > 0) {
                const NaxVector& v = points.positions[static_cast<size_t>(p - 1)];
                xyz[0] = static_cast<float>(v.x);
                xyz[1] = static_cast<float>(v.y);
                xyz[2] = static_cast<float>(v.z);
            }
            out.write(reinterpret_cast<const char*>(xyz), sizeof xyz);
        }
}

void BM_GridNormals(benchmark::State& state) {
    const int n = 640 * 480;
    IPtr<StandInScan> scan = scanOf(n);
    writeFramePcd(pointsOf(n));
    for (auto _ : state) {
        SPtr<IGrid_NormalCalculator> calculator;
        IPtr<FloatPArray> normals(new FloatPArray(n + 1));
        normals->setSize(n);
        if (!calculator || !calculator->setScan(scan.get()) ||
            !calculator->setOutput(normals.get()) || !calculator->computeFromQuads())
            state.SkipWithError("no normals");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["s_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000000);
    if (std::getenv("CLOUDOPS_BENCH_BIG")) b->Arg(10000000);
}

}  // namespace

BENCHMARK(BM_GridSmoother)
    ->ArgsProduct({{1000000}, {1, 2}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GridSmoother)
    ->Name("BM_GridSmoother10M")
    ->Apply([](benchmark::internal::Benchmark* b) {
        if (std::getenv("CLOUDOPS_BENCH_BIG")) b->ArgsProduct({{10000000}, {1, 2}, {8}});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GridEvaluator)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridNormals)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
