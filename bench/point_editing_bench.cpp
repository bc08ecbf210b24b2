// The point editing tools on large clouds through the stand-in host.
//
// - BM_Erase/n/big: the eraser's erase of a point object of n points (the
//   synthetic scan, float positions, colours and normals) with its undo
//   step recorded, as Delete runs it: big 0 deletes every tenth point (the
//   step records the bit vectors; no compaction), big 1 every second point
//   (more than a quarter: the step records every part and the object is
//   compacted). Counters: items_per_second (points of the object per
//   second), base_MB (resident memory before the erase, the object
//   included) and peak_MB (the peak during it).
//
// - BM_LocalViewerPrepare/n/threads: the local viewer's preparation over the
//   peers' cloud (peer_cloud.h) at the Small scale: the octree, the radii
//   and a normal for every point, on `threads` threads.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "bench/peer_float_cloud.h"
#include "bench/synthetic_scan.h"
#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"
#include "host_api/icomplex0d.h"
#include "modifiers/complex0d_local_viewer.h"
#include "modifiers/host_object.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "tools/point_eraser.h"

namespace {

// A point object of the synthetic scan, coloured, with normals.
IPtr<StandInPoints> scanObject(int n) {
    const std::vector<double> xyz = syntheticScan(n);
    IPtr<StandInPoints> points(new StandInPoints);
    auto* positions = new FloatPArray(n);
    auto* normals = new FloatPArray(n);
    for (int i = 0; i < n; ++i) {
        positions->appendDoubles(xyz.data() + 3 * static_cast<size_t>(i));
        normals->appendXYZ(0.0, 0.0, 1.0);
    }
    points->setPositions(positions);
    points->enableScanLineData(true);
    points->setNormals(normals, true);
    return points;
}

void BM_Erase(benchmark::State& state) {
    installModuleHost();
    const int n = static_cast<int>(state.range(0));
    const bool big = state.range(1) != 0;
    static std::map<int, IPtr<StandInPoints>> templates;
    IPtr<StandInPoints>& source = templates[n];
    if (!source) source = scanObject(n);
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<INaxPoints> points(source->copy());
        BitVector* selected = points->selectedBits();
        for (int i = 1; i <= n; i += big ? 2 : 10)
            selected->set(i);
        base = resetPeak();
        state.ResumeTiming();
        PointEraser eraser;
        eraser.attach(points.get());
        eraser.setRecordHistory(true);
        eraser.erase(false, nullptr);
        state.PauseTiming();
        points.release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_LocalViewerPrepare(benchmark::State& state) {
    installBenchHost();
    const int n = static_cast<int>(state.range(0));
    thread_seam::setProcessorCount(static_cast<int>(state.range(1)));
    FloatPArray& cloud = peerFloatCloud(n);
    BitVector exclusion(n);
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        set->init(&cloud, &exclusion, nullptr, 0);
        auto viewer = std::make_unique<Complex0D_LocalViewer>();
        viewer->setInput(set.get());
        BitVector selection;
        base = resetPeak();
        state.ResumeTiming();
        viewer->prepare(&selection, 1);
        state.PauseTiming();
        viewer.reset();
        state.ResumeTiming();
    }
    thread_seam::restore();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["threads"] = static_cast<double>(state.range(1));
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

}  // namespace

BENCHMARK(BM_Erase)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalViewerPrepare)
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
