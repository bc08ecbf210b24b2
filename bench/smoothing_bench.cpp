// The point smoother, the crease calculator and one distance pair on the
// cloud of the peer comparison (peer_cloud.h: a noisy sphere and plane with
// 1 % outliers), through the stand-in host.
//
// - BM_Smoother/n/type/level/threads: one run of the smoother's worker
//   threads over every point (type 0 planes, 1 weighted quadrics, 2
//   quadrics; level the kind, 1 about 30 neighbours, 2 about 60): the octree
//   and radii at binding, then the run, timed together by the wall clock.
// - BM_SmoothAuto/n/threads: the automatic mode of the point smoother tool
//   (crease angle, then up to three passes) on a point object.
// - BM_CreaseCalculator/n: the mean crease angle over 10000 samples.
// - BM_DistancePair/n: the distances of every point of one object from a
//   copy placed 0.01 above it.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (reset before it), base_MB the
// resident memory when it started.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <map>
#include <memory>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "bench/peer_float_cloud.h"
#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"
#include "host_api/icomplex0d.h"
#include "modifiers/complex0d_crease_calculator.h"
#include "modifiers/complex0d_smoother.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "tools/point_distance_calculator.h"
#include "tools/point_smoother.h"

namespace {

FloatPArray& cloud(int n) {
    installModuleHost();
    return peerFloatCloud(n);
}

IPtr<StandInPoints> pointObject(int n) {
    IPtr<StandInPoints> points(new StandInPoints());
    points->setPositions(static_cast<FloatPArray*>(cloud(n).copy(false)));
    return points;
}

void memoryCounters(benchmark::State& state, double base) {
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_Smoother(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = cloud(n);
    thread_seam::setProcessorCount(static_cast<int>(state.range(3)));
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<RealPArray> target(points.copy(false));
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        set->init(&points, nullptr, nullptr, 0);
        IPtr<Complex0D_Smoother> smoother(new Complex0D_Smoother);
        base = resetPeak();
        state.ResumeTiming();
        smoother->init(set.get(), &points, target.get(), nullptr, nullptr);
        if (!smoother->run(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                           DBL_MAX, false, 0, 96, 0))
            state.SkipWithError("run failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    thread_seam::restore();
    memoryCounters(state, base);
}

void BM_SmoothAuto(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    double base = 0.0;
    int passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<StandInPoints> points = pointObject(n);
        base = resetPeak();
        state.ResumeTiming();
        PointSmoother tool;
        tool.smoothObject(points.get(), 2, -1, false, 0, 96, 0);
        passes = points->history().size();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["passes"] = passes;
    thread_seam::restore();
    memoryCounters(state, base);
}

void BM_CreaseCalculator(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = cloud(n);
    double angle = 0.0;
    for (auto _ : state) {
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        set->init(&points, nullptr, nullptr, 0);
        Complex0D_CreaseCalculator crease;
        crease.setInput(static_cast<const IComplex0D*>(set.get()));
        angle = crease.compute(10000);
    }
    state.counters["degrees"] = angle * 57.29577951308232;
}

void BM_DistancePair(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInPoints> a = pointObject(n);
    IPtr<StandInPoints> b = pointObject(n);
    INaxPoints* objects[] = {a.get(), b.get()};
    Matrix4 placed[2];
    placed[1] = Matrix4::translation(NaxVector(0.0, 0.0, 0.01));
    double base = 0.0;
    int measured = 0;
    for (auto _ : state) {
        PointDistanceCalculator calculator;
        calculator.setObjects(objects, placed, 2);
        base = resetPeak();
        DistanceInfo info;
        calculator.computePair(&info, 1, 2, nullptr);
        measured = info.count();
    }
    state.counters["measured"] = measured;
    memoryCounters(state, base);
}

}  // namespace

BENCHMARK(BM_Smoother)
    ->ArgsProduct({{1000000}, {0, 1, 2}, {1, 2}, {1, 8}})
    ->Args({10000000, 0, 1, 8})
    ->Args({10000000, 2, 1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_SmoothAuto)
    ->Args({1000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_CreaseCalculator)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_DistancePair)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
