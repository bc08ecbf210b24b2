// Global registration of four overlapping terrain scans of 250000 points
// each (500 x 500, spacing 2 mm, 250 x 250 mm overlaps, three of them with
// pose errors of 0.4 degrees and 6 mm), through the host's IGlobalAligner:
// - BM_GlobalRegistration/threads: prepare (index all points), preAlign
//   and align (at most 100 rounds, converged at a step deviation of 1e-6
//   for 2 rounds); counters: rounds, seconds per round of align, the
//   prepare's share, peak memory (MB) over what the scans hold.
// - BM_AlignPointGrid/threads: Align Point Grid's work on two scans of a
//   bumpy ball without normals, about 10^6 points each (0.16 mm apart on
//   the ball's front), the target moved by 3 degrees and 4 mm: the grid
//   projectors' setup on both scans and PointGridAligner's 10 iterations
//   over 3000 samples of the target, as the command runs them; counters:
//   points per scan, the setup's and the iterations' seconds, the RMS
//   distance of the target's points to their true places and the point
//   spacing (mm).
// Threads: the pairing of every scan's samples runs on up to the given
// number of threads, and so do the grid normals of scans without normals;
// the results are the same for any count.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_host.h"
#include "bench_memory.h"
#include "frame/adopt_reference.h"
#include "host/grid/scan_cloud_io.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/registration/stand_in_point_grid_projector.h"
#include "host_api/iglobal_aligner.h"
#include "host_api/iglobal_aligner_util.h"
#include "runtime/distance_info.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "support/ball_scans.h"
#include "support/terrain_scans.h"
#include "tools/point_grid_aligner.h"

namespace {

std::vector<IPtr<StandInScanObject>> fourScans() {
    installBenchHost();
    const NaxVector centre(750, 750, 0);
    std::vector<IPtr<StandInScanObject>> scans;
    for (int i = 0; i < 4; ++i) {
        const TerrainWindow window{(i % 2) * 750.0, (i / 2) * 750.0, 500, 500, 2.0};
        const Matrix4 error =
            i == 0 ? Matrix4() : poseError(0.4, 6.0, static_cast<unsigned>(i), centre);
        const IPtr<StandInScan> scan = scanTerrain(window, error);
        scans.emplace_back(new StandInScanObject(scan.get()));
    }
    return scans;
}

void BM_GlobalRegistration(benchmark::State& state) {
    const std::vector<IPtr<StandInScanObject>> scans = fourScans();
    thread_seam::setProcessorCount(static_cast<int>(state.range(0)));
    SPtr<IGlobalAlignerUtil> util;
    double base = 0.0, alignSeconds = 0.0, prepareSeconds = 0.0;
    int rounds = 0;
    for (auto _ : state) {
        base = resetPeak();
        IPtr<IGlobalAligner> aligner = adoptReference(util->createAligner(1.0));
        for (const auto& scan : scans)
            aligner->addScan(scan.get(), false, nullptr);
        const auto t0 = std::chrono::steady_clock::now();
        if (!aligner->prepare()) state.SkipWithError("prepare failed");
        const auto t1 = std::chrono::steady_clock::now();
        aligner->preAlign();
        const auto t2 = std::chrono::steady_clock::now();
        aligner->align(100, 1e-6, 2);
        const auto t3 = std::chrono::steady_clock::now();
        rounds = aligner->rounds();
        prepareSeconds = std::chrono::duration<double>(t1 - t0).count();
        alignSeconds = std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["threads"] = lumThreadCount();
    state.counters["rounds"] = rounds;
    state.counters["s_per_round"] = rounds > 0 ? alignSeconds / rounds : 0.0;
    state.counters["prepare_s"] = prepareSeconds;
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
    thread_seam::restore();
}

BENCHMARK(BM_GlobalRegistration)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

IPtr<StandInScanObject> scanObjectOf(const ScanCloud& cloud) {
    IPtr<StandInScan> scan(new StandInScan);
    if (!loadScanFromCloud(*scan, cloud)) return IPtr<StandInScanObject>();
    return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
}

void BM_AlignPointGrid(benchmark::State& state) {
    installBenchHost();
    BallScanSettings settings;
    settings.rows = 1150;
    settings.columns = 1150;
    settings.step = 0.00045;
    const BallScanPair pair = ballScanPair(settings);
    const IPtr<StandInScanObject> active = scanObjectOf(pair.fixed);
    const IPtr<StandInScanObject> target = scanObjectOf(pair.moving);
    if (!active || !target) {
        state.SkipWithError("no scans");
        return;
    }
    thread_seam::setProcessorCount(static_cast<int>(state.range(0)));
    double setupSeconds = 0.0, alignSeconds = 0.0;
    Matrix4 result;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        IPtr<StandInPointGridProjector> source(new StandInPointGridProjector);
        IPtr<StandInPointGridProjector> fixed(new StandInPointGridProjector);
        if (!source->setup(active.get(), -1, 0, 0.05) || !fixed->setup(target.get(), -1, 0, 0.05))
            state.SkipWithError("setup failed");
        const auto t1 = std::chrono::steady_clock::now();
        IPtr<PointGridAligner> aligner(new PointGridAligner);
        const Matrix4 identity;
        aligner->addMoving(source.get(), &identity);
        aligner->addFixed(fixed->alignerProjector(), &identity);
        IPtr<DistanceInfo> statistics(new DistanceInfo);
        if (!aligner->align(10, statistics.get())) state.SkipWithError("align failed");
        aligner->transform(&result);
        const auto t2 = std::chrono::steady_clock::now();
        setupSeconds = std::chrono::duration<double>(t1 - t0).count();
        alignSeconds = std::chrono::duration<double>(t2 - t1).count();
    }
    ScanCloud placed = pair.moving;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const NaxVector p = result.transformPoint(NaxVector(
            placed.positions[3 * i], placed.positions[3 * i + 1], placed.positions[3 * i + 2]));
        for (int a = 0; a < 3; ++a)
            placed.positions[3 * i + static_cast<std::size_t>(a)] = p[a];
    }
    state.counters["threads"] = lumThreadCount();
    state.counters["points"] = static_cast<double>(pair.moving.size());
    state.counters["setup_s"] = setupSeconds;
    state.counters["align_s"] = alignSeconds;
    state.counters["rms_before_mm"] = rmsDistance(pair.moving, pair.truth);
    state.counters["rms_mm"] = rmsDistance(placed, pair.truth);
    state.counters["spacing_mm"] = pair.spacing;
    thread_seam::restore();
}

BENCHMARK(BM_AlignPointGrid)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
