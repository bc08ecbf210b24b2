// The grid detector, the sticker detector and the rotation-axis fitter
// through the stand-in host's point sets, octree, stars and fitters.
//
// - BM_GridDetect/side: detect on a side x side lattice (spacings 1 and 2,
//   turned 30 degrees, range noise 1 % of the spacing): the octree, the
//   directions, the spacings and the cells of every point.
// - BM_StickerDetect/n: prepare (octree, radii, spacing estimate), detect
//   and clusterCandidates on a coloured plane of n points at 0.5 mm with a
//   sticker (a dark disk of 2.5 mm ringed light to 5 mm) every 20 mm.
// - BM_RotAxisFit/n: attach (normals of every selected point) plus fit on a
//   cone patch of n points.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (reset before it), base_MB the
// resident memory when it started (the points): peak_MB - base_MB is what
// the run needed at most.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/icomplex0d.h"
#include "modifiers/complex0d_grid_detector.h"
#include "modifiers/complex0d_sticker_detector.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "tools/envel_rot_axis_trans_dir_fitter.h"

namespace {

void installHost() {
    static const bool once = addPointArrayServices(benchHost());
    (void)once;
}

// The lattice of side x side points, made once per side.
FloatPArray& lattice(int side) {
    installHost();
    static std::map<int, std::unique_ptr<FloatPArray>> clouds;
    std::unique_ptr<FloatPArray>& cloud = clouds[side];
    if (cloud) return *cloud;
    const double turn = std::numbers::pi / 6.0;
    const NaxVector u(std::cos(turn), std::sin(turn), 0.0);
    const NaxVector v(-std::sin(turn), std::cos(turn), 0.0);
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.01);
    cloud = std::make_unique<FloatPArray>(side * side);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            cloud->append(u * i + v * (2.0 * j) + NaxVector(0.0, 0.0, noise(random)));
    return *cloud;
}

// A coloured plane of about n points at 0.5 mm with stickers every 20 mm.
FloatPArray& stickerPlane(int n) {
    installHost();
    static std::map<int, std::unique_ptr<FloatPArray>> clouds;
    std::unique_ptr<FloatPArray>& cloud = clouds[n];
    if (cloud) return *cloud;
    const int side = static_cast<int>(std::sqrt(static_cast<double>(n)));
    cloud = std::make_unique<FloatPArray>(side * side);
    cloud->enableColors(true);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const float p[3] = {static_cast<float>(i * 0.0005), static_cast<float>(j * 0.0005),
                                0.0f};
            const int id = cloud->appendFloats(p);
            const double x = (i % 40 - 20) * 0.0005;
            const double y = (j % 40 - 20) * 0.0005;
            const double r = std::hypot(x, y);
            const float grey = r <= 0.0025 ? 0.1f : (r <= 0.005 ? 0.9f : 0.5f);
            const float rgb[3] = {grey, grey, grey};
            cloud->setColorFloats(id, rgb);
        }
    return *cloud;
}

void BM_GridDetect(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    FloatPArray& points = lattice(side);
    double base = 0.0;
    int valid = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        set->init(&points, nullptr, nullptr, 0);
        auto detector = std::make_unique<Complex0D_GridDetector>(set.get());
        base = resetPeak();
        state.ResumeTiming();
        if (!detector->detect()) state.SkipWithError("detect failed");
        state.PauseTiming();
        std::unique_ptr<BitVector> validity(detector->takeValidity());
        std::unique_ptr<NaxGridArray> grid(detector->takeGrid());
        valid = validity ? validity->getNumSet() : 0;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.counters["valid"] = valid;
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_StickerDetect(benchmark::State& state) {
    FloatPArray& points = stickerPlane(static_cast<int>(state.range(0)));
    const int n = points.size();
    double base = 0.0;
    int stickers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        set->init(&points, nullptr, nullptr, 0);
        auto detector = std::make_unique<Complex0D_StickerDetector>(set.get());
        detector->setColorThreshold(0.2);
        base = resetPeak();
        state.ResumeTiming();
        detector->prepare(nullptr);
        BitVector candidates(n);
        detector->detect(&candidates);
        FloatPArray centres;
        detector->clusterCandidates(&candidates, &centres);
        stickers = centres.size();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["stickers"] = stickers;
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

void BM_RotAxisFit(benchmark::State& state) {
    installHost();
    const int side = static_cast<int>(std::sqrt(static_cast<double>(state.range(0))));
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(side * side);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const double z = 1.0 + 2.0 * (i + 0.5) / side;
            const double a = 4.0 * (j + 0.5) / side;
            const double r = z * std::tan(std::numbers::pi / 6.0);
            positions->append(NaxVector(r * std::cos(a), r * std::sin(a), z));
        }
    points->setPositions(positions);
    points->selectAll();
    double base = 0.0;
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<EnvelRotAxisTransDirFitter> fitter(new EnvelRotAxisTransDirFitter);
        base = resetPeak();
        state.ResumeTiming();
        fitter->attach(points.get());
        double point[3];
        double direction[3];
        double value = 0.0;
        int code = 0;
        result = fitter->fit(point, direction, &value, &code, 0.001);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.counters["result"] = result;
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
}

}  // namespace

BENCHMARK(BM_GridDetect)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_StickerDetect)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_RotAxisFit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
