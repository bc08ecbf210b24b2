// Filling one hole in a point cloud through the stand-in host.
//
// The scan: a jittered lattice of step 1 on a gently curved surface (z =
// 0.001 (x^2 + y^2)), out to radius 170, with a hole of radius 100; the
// points from 100 to 160 ring the hole and are the hole selection (about
// 49152 points, the most the parameterizer takes unthinned).
//
// - BM_HoleParameterise: a new filler's setHoleSelection, which
//   parameterises the ring (plane fit, 21 turns, scaling, sorted orders).
// - BM_HoleFit/c: the surface-patch fit through the parameterised ring, c x
//   c control points (10: the first fit; 20: the refit).
// - BM_HoleCheckFit: checkFit over the border points.
// - BM_HoleFill: fillHole (spacing through the octree, cells, border,
//   samples, colours left out), the steps before it untimed.
// - BM_HoleWhole: all of it, as one press of Apply runs it.
// - BM_SecondFill: the point hole filler tool's second fill of the same
//   ring in one session, after a first fill added its points to the object:
//   the samples keep their distance from those points too (they are not in
//   the octree built for the first fill).
// - BM_LaterHoleSpacing/n/pairwise: the spacing of a later hole over n
//   ring points: each point's nearest other point, through the grid index
//   (0) or by comparing every pair (1); both give the same distances.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "analysis/complex0d_hole_filler.h"
#include "bench/bench_host.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/nearest_point_grid.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/nax_entry_point.h"
#include "runtime/bit_vector.h"
#include "tools/point_hole_filler.h"

namespace {

struct Scan {
    IPtr<StandInPoints> points;
    BitVector ring;
};

const Scan& scan() {
    static const Scan made = [] {
        Scan s;
        std::mt19937 random(9);
        std::uniform_real_distribution<double> jitter(-0.3, 0.3);
        auto* positions = new DoublePArray;
        std::vector<int> ring;
        for (int i = -170; i <= 170; ++i)
            for (int j = -170; j <= 170; ++j) {
                const double x = i + jitter(random), y = j + jitter(random);
                const double r = std::hypot(x, y);
                if (r > 170.0 || r < 100.0) continue;
                positions->append(NaxVector(x, y, 0.001 * (x * x + y * y)));
                if (r < 160.0) ring.push_back(positions->size());
            }
        s.points = new StandInPoints;
        s.points->setPositions(positions);
        s.ring = BitVector(positions->size());
        for (int p : ring)
            s.ring.set(p);
        return s;
    }();
    return made;
}

std::unique_ptr<Complex0D_HoleFiller> fillerOverScan() {
    installBenchHost();
    auto filler = std::make_unique<Complex0D_HoleFiller>();
    filler->setInput(scan().points->complexView(), nullptr);
    filler->setHoleSelection(&scan().ring, true);
    return filler;
}

void BM_HoleParameterise(benchmark::State& state) {
    installBenchHost();
    for (auto _ : state) {
        Complex0D_HoleFiller filler;
        filler.setInput(scan().points->complexView(), nullptr);
        filler.setHoleSelection(&scan().ring, true);
        benchmark::DoNotOptimize(filler.parameterizer()->count());
    }
    state.counters["ring"] = scan().ring.getNumSet();
    state.SetItemsProcessed(state.iterations() * scan().ring.getNumSet());
}
BENCHMARK(BM_HoleParameterise)->Unit(benchmark::kMillisecond);

void BM_HoleFit(benchmark::State& state) {
    const int c = static_cast<int>(state.range(0));
    auto filler = fillerOverScan();
    for (auto _ : state) {
        filler->parameterizer()->fitSurface(c, c, 3, 3, c == 10 ? 1e-5 : 1.0000000000000002e-6);
        benchmark::DoNotOptimize(filler->parameterizer()->surface());
    }
    state.SetItemsProcessed(state.iterations() * filler->parameterizer()->count());
}
BENCHMARK(BM_HoleFit)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_HoleCheckFit(benchmark::State& state) {
    auto filler = fillerOverScan();
    filler->parameterizer()->fitSurface(10, 10, 3, 3, 1e-5);
    const BitVector* border = filler->holeSelection();
    bool passed = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(passed = filler->parameterizer()->checkFit(border));
    state.counters["passed"] = passed;
}
BENCHMARK(BM_HoleCheckFit)->Unit(benchmark::kMillisecond);

void BM_HoleFill(benchmark::State& state) {
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto filler = fillerOverScan();
        filler->parameterizer()->fitSurface(10, 10, 3, 3, 1e-5);
        IPtr<DoublePArray> points(new DoublePArray);
        state.ResumeTiming();
        added = filler->fillHole(points.get(), nullptr);
    }
    state.counters["added"] = added;
}
BENCHMARK(BM_HoleFill)->Unit(benchmark::kMillisecond);

void BM_HoleWhole(benchmark::State& state) {
    int added = 0;
    for (auto _ : state) {
        auto filler = fillerOverScan();
        Complex0D_PlaneParameterizer* p = filler->parameterizer();
        p->fitSurface(10, 10, 3, 3, 1e-5);
        if (!p->checkFit(filler->holeSelection()))
            p->fitSurface(20, 20, 3, 3, 1.0000000000000002e-6);
        IPtr<DoublePArray> points(new DoublePArray);
        added = filler->fillHole(points.get(), nullptr);
    }
    state.counters["added"] = added;
}
BENCHMARK(BM_HoleWhole)->Unit(benchmark::kMillisecond);

void BM_SecondFill(benchmark::State& state) {
    static const bool attached = [] {
        void* made = nullptr;
        addPointArrayServices(benchHost());
        return EntryPoint(nullptr, &made) == 1 &&
               benchHost().attachComponent(static_cast<INaxUnknown*>(made));
    }();
    if (!attached) state.SkipWithError("the module's component did not attach");
    int first = 0;
    int second = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<INaxPoints> points(scan().points->copy());
        *points->selectedBits() = scan().ring;
        IPtr<PointHoleFiller> tool(new PointHoleFiller);
        tool->attach(points.get());
        const int before = points->pointCount();
        tool->fill();
        first = points->pointCount() - before;
        *points->selectedBits() = scan().ring;
        state.ResumeTiming();
        tool->fill();
        state.PauseTiming();
        second = points->pointCount() - before - first;
        tool->cancel();
        state.ResumeTiming();
    }
    state.counters["first"] = first;
    state.counters["second"] = second;
}
BENCHMARK(BM_SecondFill)->Unit(benchmark::kMillisecond);

void BM_LaterHoleSpacing(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool pairwise = state.range(1) != 0;
    std::vector<NaxVector> ring;
    const RealPArray* positions = scan().points->positions();
    scan().ring.forEachMember(1, [&](int i) {
        NaxVector p;
        positions->get(i, p);
        ring.push_back(p);
        return static_cast<int>(ring.size()) < n;
    });
    double mean = 0.0;
    for (auto _ : state) {
        const NearestPointGrid grid(ring);
        double sum = 0.0;
        for (int k = 0; k < grid.size(); ++k)
            sum += pairwise ? grid.nearestBeyondPairwise(k, 1e-10) : grid.nearestBeyond(k, 1e-10);
        mean = sum / grid.size();
    }
    state.counters["spacing"] = mean;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LaterHoleSpacing)
    ->Args({6144, 0})
    ->Args({6144, 1})
    ->Args({49152, 0})
    ->Args({49152, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
