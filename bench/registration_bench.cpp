// Global registration of four overlapping terrain scans of 250000 points
// each (500 x 500, spacing 2 mm, 250 x 250 mm overlaps, three of them with
// pose errors of 0.4 degrees and 6 mm), through the host's IGlobalAligner:
// - BM_GlobalRegistration/threads: prepare (index all points), preAlign
//   and align (at most 100 rounds, converged at a step deviation of 1e-6
//   for 2 rounds); counters: rounds, seconds per round of align, the
//   prepare's share, peak memory (MB) over what the scans hold.
// Threads: the pairing of every scan's samples runs on up to the given
// number of threads; the results are the same for any count.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_host.h"
#include "bench_memory.h"
#include "frame/adopt_reference.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host_api/iglobal_aligner.h"
#include "host_api/iglobal_aligner_util.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "support/terrain_scans.h"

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

}  // namespace
