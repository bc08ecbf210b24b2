// The scan-line kernel and the line tools on line scans of lines of 1000
// points (a stripe sweeping a wavy surface, range noise along the view).
//
// - BM_LineProcessor/n: the line processor with every stage on (outliers,
//   smoothing, decimation, dropping repeated lines, normals): n points fed
//   line by line, then finish. The kernel is single-threaded by design.
// - BM_ShaderTool/n: the line shader tool on a point object of n points:
//   every line converted through the host's scan-line utility, shaded from
//   its neighbour lines and written back.
// - BM_ResamplerTool/n: the resampler at 2 mm (twice the point spacing, the
//   line distance) on a point object of n points: the snapshot put back,
//   the lines thinned, the strips between lines filled, the sweep pass.
//
// Counters: items_per_second is points per second, lines_per_second lines
// per second; peak_MB the process's peak resident memory during the run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "examples/example_draws.h"
#include "grid/line_processor.h"
#include "host/points/stand_in_points.h"
#include "tools/ipoint_line_tools.h"
#include "tools/ipoint_resampler.h"

namespace {

constexpr int kPointsPerLine = 1000;

// Point i of line k (spacing 1 mm along x, lines 2 mm apart in y).
void linePoint(int k, int i, Draws& draws, double* p) {
    const double x = 0.001 * i, y = 0.002 * k;
    p[0] = x;
    p[1] = y;
    p[2] = 0.05 * std::sin(3 * x) * std::cos(2 * y) + 0.0001 * draws.gaussian();
}

std::vector<std::unique_ptr<ScanHandler::LineBuffer>> makeLines(int lines) {
    Draws draws(5);
    std::vector<std::unique_ptr<ScanHandler::LineBuffer>> made;
    const float view[3] = {0, 0.1f, -1};
    for (int k = 0; k < lines; ++k) {
        auto line = std::make_unique<ScanHandler::LineBuffer>(kPointsPerLine, false);
        for (int i = 0; i < kPointsPerLine; ++i) {
            double p[3];
            linePoint(k, i, draws, p);
            for (int c = 0; c < 3; ++c)
                line->point(i)[c] = static_cast<float>(p[c]);
        }
        line->setViewDirection(view);
        line->computeScanPlane();
        line->computeLineDirection();
        line->computeSpacing();
        made.push_back(std::move(line));
    }
    return made;
}

void BM_LineProcessor(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0)) / kPointsPerLine;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto made = makeLines(lines);
        resetPeak();
        state.ResumeTiming();
        ScanHandler::LineProcessor processor;
        processor.setOutliersEnabled(true);
        processor.setSmoothEnabled(true);
        processor.setDecimateEnabled(true);
        processor.setDropCloseLinesEnabled(true);
        processor.setOrderEnabled(true);
        for (auto& line : made)
            processor.addLine(line.release());
        processor.finish();
        benchmark::DoNotOptimize(processor.lastShadedIndex());
        peak = statusMegabytes("VmHWM:");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_LineProcessor)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

IPtr<StandInPoints> lineObject(int lines) {
    Draws draws(5);
    IPtr<StandInPoints> object(new StandInPoints());
    const int n = lines * kPointsPerLine;
    auto* positions = new FloatPArray(n);
    IPtr<NaxScanLineArray> records(new NaxScanLineArray(n));
    int index = 0;
    for (int k = 0; k < lines; ++k) {
        for (int i = 0; i < kPointsPerLine; ++i) {
            double p[3];
            linePoint(k, i, draws, p);
            positions->append(NaxVector(p[0], p[1], p[2]));
            records->setPoint(++index, 1, k + 1, i + 1);
        }
        records->appendLineDirection(1, k + 1, NaxVector(0, 0.1, -1));
    }
    object->setPositions(positions);
    object->setScanLines(records.get());
    return object;
}

void BM_ShaderTool(benchmark::State& state) {
    installModuleHost();
    const int lines = static_cast<int>(state.range(0)) / kPointsPerLine;
    IPtr<StandInPoints> object = lineObject(lines);
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        IPtr<IPointLineShader> shader = newHostObject<IPointLineShader>();
        shader->attach(object.get());
        benchmark::DoNotOptimize(shader->run());
        peak = statusMegabytes("VmHWM:");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ShaderTool)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ResamplerTool(benchmark::State& state) {
    installModuleHost();
    const int lines = static_cast<int>(state.range(0)) / kPointsPerLine;
    IPtr<StandInPoints> object = lineObject(lines);
    IPtr<IPointResampler> resampler = newHostObject<IPointResampler>();
    resampler->attach(object.get());
    double peak = 0;
    int kept = 0;
    for (auto _ : state) {
        resetPeak();
        benchmark::DoNotOptimize(resampler->resample(0.002));
        peak = statusMegabytes("VmHWM:");
        kept = object->liveCount();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["kept"] = kept;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ResamplerTool)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
