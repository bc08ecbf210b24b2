// Merge Scans end to end (the command's OK) on overlapping synthetic scans
// of a plane, each seen from its own centre half a unit further along x
// (tests/support/synthetic_scanner.h), without registration: best-data
// selection, sampling to the estimated spacing, the global noise reduction
// when asked, triangulation and the new object.
//
// - BM_MergeScans/n/largeData/threads/level: 4 scans of n points in all, in
//   memory (0) or through the host's temporary files (1), on up to the
//   given number of processors (the result is the same for any count),
//   with the global noise reduction of that level (0: none).
//
// Counters: items_per_second is input points per second; peak_MB the
// process's peak resident memory during the run (reset before it), base_MB
// the resident memory when it started.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "commands/gen_combine_point_grids_cmd.h"
#include "host/document/command_host_services.h"
#include "host/document/recording_command_container.h"
#include "host/document/recording_scene_node.h"
#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_doc_object.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/mesh_services.h"
#include "host/registration/registration_services.h"
#include "runtime/thread_seam.h"
#include "support/synthetic_scanner.h"

namespace {

std::vector<IPtr<StandInDocObject>> scanObjects(int n) {
    std::vector<IPtr<StandInDocObject>> objects;
    constexpr int kScans = 4;
    for (int k = 0; k < kScans; ++k) {
        SyntheticScan s;
        s.rows = 250;
        s.columns = n / kScans / s.rows;
        s.step = 1.0 / s.columns;
        s.centre = NaxVector(0.5 * k, 0, 0);
        s.noise = 0.002;
        s.seed = 7 + static_cast<uint32_t>(k);
        IPtr<StandInScan> data = makeStandInScan(generateScan(s));
        IPtr<StandInScanObject> scan(new StandInScanObject(data.get()));
        objects.push_back(IPtr<StandInDocObject>(
            new StandInDocObject("scan" + std::to_string(k + 1), scan.get())));
    }
    return objects;
}

void BM_MergeScans(benchmark::State& state) {
    installModuleHost();
    static CommandHostServices services(benchHost());
    static const bool added = addGridServices(benchHost()) && addMeshServices(benchHost()) &&
                              addRegistrationServices(benchHost());
    (void)added;
    const int n = static_cast<int>(state.range(0));
    services.settings().setInt(0, "Advanced/LDH Flag", static_cast<int>(state.range(1)));
    thread_seam::setProcessorCount(static_cast<int>(state.range(2)));
    double base = 0.0;
    bool merged = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<IPtr<StandInDocObject>> objects = scanObjects(n);
        IPtr<RecordingCommandContainer> container(new RecordingCommandContainer);
        IPtr<RecordingSceneNode> node(new RecordingSceneNode("object"));
        for (const IPtr<StandInDocObject>& o : objects)
            container->objects.push_back(o.get());
        container->current = objects.front().get();
        container->node = node.get();
        IPtr<StandInDialog> dialog(new StandInDialog);
        IPtr<GenCombinePointGridsCmd> command(new GenCombinePointGridsCmd);
        command->attachContainer(container.get());
        command->setDialog(dialog.get());
        command->buildDialog(dialog.get());
        command->start();
        dialog->setBool(GenCombinePointGridsCmd::kGlobalReg, false);
        dialog->setInt(GenCombinePointGridsCmd::kGlobalNoise, static_cast<int>(state.range(3)));
        base = resetPeak();
        state.ResumeTiming();
        command->ok();
        state.PauseTiming();
        merged = merged && command->merged();
        command->finish();
        state.ResumeTiming();
    }
    if (!merged) state.SkipWithError("no merged object");
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
    thread_seam::restore();
}

BENCHMARK(BM_MergeScans)
    ->Args({250000, 0, 8, 0})
    ->Args({250000, 1, 8, 0})
    ->Args({250000, 0, 8, 1})
    ->Args({250000, 1, 8, 1})
    ->Args({1000000, 0, 1, 0})
    ->Args({1000000, 0, 8, 0})
    ->Args({1000000, 1, 1, 0})
    ->Args({1000000, 1, 8, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
