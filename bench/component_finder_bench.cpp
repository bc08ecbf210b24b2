// The component finder and the primitive selector on the cloud of the peer
// comparison (peer_cloud.h: a noisy sphere and plane with 1 % outliers),
// through the stand-in host's point set and octree.
//
// - BM_FinderInit/n/threads: the finder's init (octree, radii, component
//   level, the normal pass of its workers at the radius of about 30
//   neighbours, the normal image) with the thread count set to `threads`.
// - BM_FinderCurvature/n/threads: initCurvature (the curvature pass at the
//   radius of about 120 neighbours) after an untimed init.
// - BM_FinderPlanes/n: the density pass, the dense-normal selection and
//   findPlanes, after an untimed init.
// - BM_Segment/n: the segmenter's segment over every point at level 3.
// - BM_FitPrimitive/n: fitPrimitive on a cylinder patch of n points (one
//   pass, no refinement); the counter `typeId` is the returned primitive's
//   LumGeomPrimitive::typeId (0 plane, 1 sphere, 2 cylinder, 3 cone, 8 none),
//   not the selector's classification code.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the run (reset before it), base_MB the
// resident memory when it started.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "analysis/complex0d_component_finder.h"
#include "analysis/complex0d_primitive_selector.h"
#include "analysis/complex0d_segmenter.h"
#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "bench/peer_float_cloud.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/lum_geom_primitive.h"
#include "host_api/icomplex0d.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "support/normal_shapes.h"

namespace {

// The peers' cloud of n points, made once per size.
FloatPArray& cloud(int n) {
    installBenchHost();
    return peerFloatCloud(n);
}

IPtr<IComplex0D> pointSet(FloatPArray& points) {
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    set->init(&points, nullptr, nullptr, 0);
    return set;
}

BitVector allOf(int n) {
    BitVector all(n + 1);
    all.setRange(1, n);
    return all;
}

void finish(benchmark::State& state, int n, double base) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = lumThreadCount();
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
    thread_seam::restore();
}

void BM_FinderInit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = cloud(n);
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    const BitVector all = allOf(n);
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<IComplex0D> set = pointSet(points);
        auto finder = std::make_unique<Complex0D_ComponentFinder>(set.get(), nullptr);
        base = resetPeak();
        state.ResumeTiming();
        finder->init(&all, nullptr);
        state.PauseTiming();
        finder.reset();
        state.ResumeTiming();
    }
    finish(state, n, base);
}

void BM_FinderCurvature(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = cloud(n);
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    const BitVector all = allOf(n);
    IPtr<IComplex0D> set = pointSet(points);
    Complex0D_ComponentFinder finder(set.get(), nullptr);
    finder.init(&all, nullptr);
    BitVector work = all;
    finder.beginSphereSearch(&work);
    const double base = resetPeak();
    for (auto _ : state)
        finder.initCurvature();
    finish(state, n, base);
}

void BM_FinderPlanes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = cloud(n);
    const BitVector all = allOf(n);
    IPtr<IComplex0D> set = pointSet(points);
    Complex0D_ComponentFinder finder(set.get(), nullptr);
    finder.init(&all, nullptr);
    BitVector work = all;
    BitVector dense;
    const double base = resetPeak();
    for (auto _ : state) {
        finder.beginPlaneSearch(&work);
        finder.computeMeasureMax();
        finder.selectByMeasure(&dense, 0.5);
        benchmark::DoNotOptimize(finder.findPlanes(0.1, 0.01));
    }
    state.counters["planes"] = finder.planeParams().count();
    finish(state, n, base);
}

void BM_Segment(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = cloud(n);
    BitVector all = allOf(n);
    IPtr<IComplex0D> set = pointSet(points);
    Complex0D_Segmenter segmenter(set.get(), nullptr, &all);
    segmenter.prepare();
    const double base = resetPeak();
    for (auto _ : state)
        segmenter.segment(0.01, 3);
    state.counters["parts"] = segmenter.components().count();
    finish(state, n, base);
}

void BM_FitPrimitive(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    installBenchHost();
    const NormalShape shape = cylinderShape(n, 0.5, 2.0, 0.002, 9);
    std::unique_ptr<FloatPArray> points(pointArrayOf(shape));
    auto normals = std::make_unique<FloatPArray>(shape.size());
    for (int i = 0; i < shape.size(); ++i)
        normals->appendDoubles(shape.normal(i));
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    set->init(points.get(), nullptr, normals.get(), 0);
    Complex0D_PrimitiveSelector selector(set.get(), nullptr);
    selector.chooseComponentLevel();
    const double base = resetPeak();
    int type = -1;
    for (auto _ : state) {
        BitVector patch = allOf(shape.size());
        std::unique_ptr<LumGeomPrimitive> p(selector.fitPrimitive(&patch, false));
        type = p->typeId();
    }
    state.counters["typeId"] = type;
    finish(state, shape.size(), base);
}

}  // namespace

BENCHMARK(BM_FinderInit)
    ->ArgsProduct({{1000000, 10000000}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_FinderCurvature)
    ->ArgsProduct({{1000000, 10000000}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_FinderPlanes)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Segment)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FitPrimitive)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
