// The line geometry and the direction table.
//
// - BM_FitLineComplexesRobust/n: fitLineComplexesRobust (trim fraction
//   0.2: the full fit and three trimmed refits, each with its sort of the
//   lines by residual) over n points of a cone patch with normals turned by
//   1 degree of noise, in float arrays (10^5 and 10^6 points).
//   items_per_second counts points.
// - BM_Octaplex/level: building the direction table of level 5 (1026
//   directions) and 8 (65538) into a float array. items_per_second counts
//   directions.
// peak_MB: the process's peak resident memory so far.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "bench/bench_host.h"
#include "bench/peak_memory.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/line_complex_fit.h"
#include "modifiers/octaplex.h"
#include "runtime/bit_vector.h"

namespace {

struct Patch {
    std::unique_ptr<FloatPArray> points;
    std::unique_ptr<FloatPArray> normals;
    std::unique_ptr<BitVector> all;
};

const Patch& conePatch(int n) {
    installBenchHost();
    static std::map<int, Patch> made;
    Patch& patch = made[n];
    if (patch.points) return patch;
    patch.points = std::make_unique<FloatPArray>(n);
    patch.normals = std::make_unique<FloatPArray>(n);
    patch.all = std::make_unique<BitVector>(n + 1);
    patch.all->setAll(n);
    std::mt19937_64 engine(n);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> tilt(0.0, 1.0 * M_PI / 180.0);
    for (int i = 0; i < n; ++i) {
        const double h = 2.0 + 3.0 * u(engine);
        const double t = M_PI * u(engine);
        const NaxVector radial(std::cos(t), std::sin(t), 0.0);
        NaxVector normal = radial - NaxVector(0, 0, 0.5);
        normal += NaxVector(tilt(engine), tilt(engine), tilt(engine));
        patch.points->append((NaxVector(0, 0, 1) + radial * 0.5) * h);
        patch.normals->append(normal.normalized());
    }
    return patch;
}

void BM_FitLineComplexesRobust(benchmark::State& state) {
    const Patch& patch = conePatch(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double values[6];
        AffineLine lines[6];
        double pointSpread = 0;
        double normalSpread = 0;
        const int n = fitLineComplexesRobust(*patch.points, *patch.normals, *patch.all, values,
                                             lines, pointSpread, normalSpread, 0.2);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MB"] = peakResidentMegabytes();
}

void BM_Octaplex(benchmark::State& state) {
    installBenchHost();
    FloatPArray table;
    for (auto _ : state) {
        Octaplex octaplex;
        octaplex.build(static_cast<int>(state.range(0)), &table);
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * table.size());
    state.counters["peak_MB"] = peakResidentMegabytes();
}

BENCHMARK(BM_FitLineComplexesRobust)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Octaplex)->Arg(5)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
