// Filter By Distance's filter pass (one thread) on point clouds, through
// the command as Apply runs it.
//
// - BM_ProximityFilterPass/n: the synthetic scan of n points (float
//   positions) filtered to a shell about the z axis through the cloud's
//   middle (the command's axis through the origin of the cloud's frame):
//   every point's radial distance, the removed points united into the
//   deleted set and one step of the command's history (copies of the
//   object's two bit vectors). The view's undo key puts the points back
//   between iterations, untimed. Counters: items_per_second (points per
//   second), base_MB (resident memory before the pass, the cloud included)
//   and peak_MB (the peak during it).

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "bench/synthetic_scan.h"
#include "commands/gen_proximity_filter_cmd.h"
#include "data/points/typed_p_arrays.h"
#include "host/document/command_host_services.h"
#include "host/document/recording_command_container.h"
#include "host/document/recording_scene_node.h"
#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_doc_object.h"
#include "host/points/stand_in_points.h"
#include "host_api/igui_event.h"

namespace {

// The view's undo key.
class UndoKey : public virtual IGuiEvent {
public:
    bool queryInterface(const char*, void*, bool) override { return false; }
    const char* className() const override { return "UndoKey"; }
    int x() override { return 0; }
    int y() override { return 0; }
    int code() override { return GenProximityFilterCmd::kUndoEvent; }
    int modifiers() override { return 0; }
};

// The synthetic scan moved so that the z axis runs through its middle.
IPtr<StandInPoints> centredCloud(int n) {
    const std::vector<double> xyz = syntheticScan(n);
    IPtr<StandInPoints> points(new StandInPoints);
    auto* positions = new FloatPArray(n);
    for (int i = 0; i < n; ++i) {
        const double* p = xyz.data() + 3 * static_cast<size_t>(i);
        positions->appendXYZ(p[0] - 50, p[1] - 50, p[2]);
    }
    points->setPositions(positions);
    return points;
}

void BM_ProximityFilterPass(benchmark::State& state) {
    installModuleHost();
    static CommandHostServices services(benchHost());
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInPoints> points = centredCloud(n);
    IPtr<StandInDocObject> doc(new StandInDocObject("cloud", points.get()));
    IPtr<RecordingCommandContainer> container(new RecordingCommandContainer);
    IPtr<RecordingSceneNode> node(new RecordingSceneNode("object"));
    container->objects.push_back(doc.get());
    container->current = doc.get();
    container->node = node.get();
    IPtr<StandInDialog> dialog(new StandInDialog);
    IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
    command->attachContainer(container.get());
    command->setDialog(dialog.get());
    command->buildDialog(dialog.get());
    command->start();
    // Keep the ring from 10 to 40 units about the axis.
    dialog->setDouble(GenProximityFilterCmd::kMinField, 10, 0);
    dialog->setDouble(GenProximityFilterCmd::kMaxField, 40, 0);
    UndoKey undo;
    double base = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        base = resetPeak();
        state.ResumeTiming();
        command->apply();
        state.PauseTiming();
        command->onEvent(&undo);
        state.ResumeTiming();
    }
    command->cancel();
    command->finish();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

BENCHMARK(BM_ProximityFilterPass)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace
