// Offsetting and shaping on generated surfaces with their true normals.
//
// - BM_Offsetter/n/threads: the offsetter's offset of every point of a
//   noisy height field (z = 2 sin(x / 7) cos(y / 5) over 100 x 100 units,
//   points in scan-line order, noise 0.01) by 0.05 along its smoothed
//   normal, timed by the wall clock with the thread count set to `threads`.
//   Its setInput (the octree and the radii) is built first, untimed; its
//   time is the counter setup_s. Counter flagged: the points left without a
//   direction.
//
// - BM_OffsetToolAttach/n: PointOffsetter::attach on a point object of the
//   same field with oriented normals, as Offset Points' start runs it: the
//   undo snapshot of the positions and masks, the boundary detection over
//   every point and the offsetter's setInput. Counter boundary: the points
//   the detection left out of the smoothing.
//
// - BM_CylinderProjection/n/noise: the component modifier's fit and
//   projection onto a cylinder (Fit To Cylinder) of a half-cylinder of
//   radius 0.5 and length 2, its points spread at random, moved radially by
//   noise of sigma `noise` micrometres, with their true normals: the
//   per-point neighbourhood normals of the Gauss map, the axis and circle
//   fits and the projection. Counters radius, the fitted radius, and
//   axis_deg, the angle between the fitted axis and the true one.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (reset before it), base_MB the
// resident memory when it started (the surface and its copies).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"
#include "host_api/icomplex0d.h"
#include "host_api/nax_entry_point.h"
#include "modifiers/complex0d_component_modifier.h"
#include "modifiers/complex0d_offsetter.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/fit_records.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "tools/point_offsetter.h"

namespace {

// A surface of n points with unit normals, in float arrays.
struct Surface {
    std::unique_ptr<FloatPArray> points;
    std::unique_ptr<FloatPArray> normals;
};

// The noisy height field of n points, made once per size.
Surface& field(int n) {
    installBenchHost();
    static std::map<int, Surface> made;
    Surface& s = made[n];
    if (s.points) return s;
    s.points = std::make_unique<FloatPArray>(n);
    s.normals = std::make_unique<FloatPArray>(n);
    std::mt19937_64 random(static_cast<unsigned>(n));
    std::normal_distribution<double> noise(0.0, 0.01);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const double step = 100.0 / side;
    for (int i = 0; i < n; ++i) {
        const double x = (i % side + 0.5 + jitter(random)) * step;
        const double y = (i / side + 0.5 + jitter(random)) * step;
        const double z = 2.0 * std::sin(x / 7.0) * std::cos(y / 5.0) + noise(random);
        const double dx = 2.0 / 7.0 * std::cos(x / 7.0) * std::cos(y / 5.0);
        const double dy = -2.0 / 5.0 * std::sin(x / 7.0) * std::sin(y / 5.0);
        const double length = std::sqrt(dx * dx + dy * dy + 1.0);
        s.points->append(NaxVector(x, y, z));
        s.normals->append(NaxVector(-dx / length, -dy / length, 1.0 / length));
    }
    return s;
}

// A noisy half-cylinder of n points about the z axis, radius 0.5, z in
// [0, 2], with its outward normals; the noise's sigma is `noise`.
Surface halfCylinder(int n, double noise) {
    Surface s;
    s.points = std::make_unique<FloatPArray>(n);
    s.normals = std::make_unique<FloatPArray>(n);
    std::mt19937_64 random(7);
    std::normal_distribution<double> radial(0.0, noise);
    std::uniform_real_distribution<double> angle(0.0, std::numbers::pi);
    std::uniform_real_distribution<double> height(0.0, 2.0);
    for (int i = 0; i < n; ++i) {
        const double a = angle(random);
        const double r = 0.5 + radial(random);
        s.points->append(NaxVector(r * std::cos(a), r * std::sin(a), height(random)));
        s.normals->append(NaxVector(std::cos(a), std::sin(a), 0.0));
    }
    return s;
}

// Points per second and the memory counters of one run.
void runCounters(benchmark::State& state, int n, double base) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

// Each case runs once, timed by the wall clock.
void oneTimedRun(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

void BM_Offsetter(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Surface& s = field(n);
    FloatPArray points(*s.points, false);
    FloatPArray source(*s.points, false);
    BitVector exclusion(n);
    BitVector selection(n);
    BitVector excluded(n);
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set || !set->init(&points, &exclusion, s.normals.get(), 0)) {
        state.SkipWithError("the host has no point set");
        return;
    }
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    double base = 0.0;
    double setup = 0.0;
    int flagged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<Complex0D_Offsetter> offsetter(new Complex0D_Offsetter);
        const auto start = std::chrono::steady_clock::now();
        offsetter->setInput(set.get(), &selection, &excluded, &source);
        setup = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        base = resetPeak();
        state.ResumeTiming();
        if (!offsetter->offset(0.05)) state.SkipWithError("offset failed");
        state.PauseTiming();
        flagged = offsetter->flaggedCount();
        state.ResumeTiming();
    }
    state.counters["threads"] = lumThreadCount();
    thread_seam::restore();
    state.counters["setup_s"] = setup;
    state.counters["flagged"] = flagged;
    runCounters(state, n, base);
}

void BM_OffsetToolAttach(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Surface& s = field(n);
    // The offset tool makes its offsetter by name: the module's component.
    static const bool attached = [] {
        void* component = nullptr;
        return EntryPoint(nullptr, &component) == 1 &&
               benchHost().attachComponent(static_cast<INaxUnknown*>(component));
    }();
    if (!attached) {
        state.SkipWithError("the module's component did not attach");
        return;
    }
    double base = 0.0;
    int boundary = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<StandInPoints> points(new StandInPoints);
        points->setPositions(new FloatPArray(*s.points, false));
        points->setNormals(new FloatPArray(*s.normals, false), true);
        IPtr<PointOffsetter> tool(new PointOffsetter);
        base = resetPeak();
        state.ResumeTiming();
        if (!tool->attach(static_cast<INaxPoints*>(points.get())))
            state.SkipWithError("attach failed");
        state.PauseTiming();
        boundary = tool->boundary().getNumSet();
        tool.release();
        points.release();
        state.ResumeTiming();
    }
    state.counters["threads"] = lumThreadCount();
    state.counters["boundary"] = boundary;
    runCounters(state, n, base);
}

void BM_CylinderProjection(benchmark::State& state) {
    installBenchHost();
    const int n = static_cast<int>(state.range(0));
    const Surface s = halfCylinder(n, static_cast<double>(state.range(1)) * 1e-6);
    BitVector all(n);
    all.setAll(n);
    double base = 0.0;
    double radius = 0.0;
    double axisDegrees = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        FloatPArray points(*s.points, false);
        FloatPArray normals(*s.normals, false);
        Complex0D_ComponentModifier modifier;
        CircleRecord cylinder;
        base = resetPeak();
        state.ResumeTiming();
        if (!modifier.projectToCylinder(&points, &normals, &all, &cylinder, true))
            state.SkipWithError("no cylinder");
        state.PauseTiming();
        radius = cylinder.radius;
        axisDegrees =
            std::acos(std::min(1.0, std::fabs(cylinder.normal.z) / cylinder.normal.length())) *
            180.0 / std::numbers::pi;
        state.ResumeTiming();
    }
    state.counters["radius"] = radius;
    state.counters["axis_deg"] = axisDegrees;
    runCounters(state, n, base);
}

}  // namespace

BENCHMARK(BM_Offsetter)
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Args({10000000, 1})
    ->Args({10000000, 8})
    ->Apply(oneTimedRun);
BENCHMARK(BM_OffsetToolAttach)->Arg(1000000)->Apply(oneTimedRun);
BENCHMARK(BM_CylinderProjection)->Args({1000000, 200})->Args({1000000, 2000})->Apply(oneTimedRun);
