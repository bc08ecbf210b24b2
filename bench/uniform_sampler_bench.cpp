// The uniform sampler and the modifier base's curvature measure on a
// synthetic noisy scan of 10^6 and 10^7 points, through the stand-in host's
// point set and octree.
//
// - BM_UniformSampler/n/method: one sample over every point as a candidate,
//   cells of 0.2 units (about 4 points per occupied cell); method 0 is the
//   heap sort, 1 the cell-key sort.
// - BM_OctreeBuild/n: the host octree over the points (what buildOctree
//   does), for reference.
// - BM_ComputeCurvature/n: computeCurvature(0) with the radius of about 30
//   neighbours at scale index 2 (counts 10/20/30/40), octree built beforehand.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory so far (VmHWM: later runs include what earlier runs
// and the scans held: a scan of 10^7 points is 120 MB of floats).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "data/typed_p_arrays.h"
#include "frame/module_seam.h"
#include "host/stand_in_host.h"
#include "host/stand_in_memory_manager.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_mmanager.h"
#include "host_api/ioctree.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/complex0d_uniform_sampler.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"

namespace {

double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// The stand-in host with its memory manager, installed once for the run.
struct Host {
    Host() {
        module_seam::resetCachedLookups();
        module_seam::setHostHook(&host);
        host.addService(NaxMM::INaxMManager::kInterfaceName,
                        static_cast<INaxUnknown*>(new StandInMemoryManager));
    }
    StandInHost host;
};

void installHost() {
    static Host host;
}

// A scan-like cloud: 80 % a noisy height field of 100 x 100 units swept in
// jittered scan lines, 20 % a sphere of radius 10 standing on it swept in
// rings; noise 0.01. Consecutive points are neighbours, as in a real scan.
FloatPArray& scan(int n) {
    static std::map<int, std::unique_ptr<FloatPArray>> clouds;
    std::unique_ptr<FloatPArray>& cloud = clouds[n];
    if (cloud) return *cloud;
    installHost();
    cloud = std::make_unique<FloatPArray>(n);
    std::mt19937_64 random(static_cast<std::uint64_t>(n));
    std::normal_distribution<double> noise(0.0, 0.01);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    const int fieldPoints = n / 5 * 4;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(fieldPoints))));
    const double step = 100.0 / side;
    for (int i = 0; i < fieldPoints; ++i) {
        const double x = (i % side + 0.5 + jitter(random)) * step;
        const double y = (i / side + 0.5 + jitter(random)) * step;
        const double z = 2.0 * std::sin(x / 7.0) * std::cos(y / 5.0) + noise(random);
        cloud->appendXYZ(x, y, z);
    }
    const int spherePoints = n - fieldPoints;
    const int rings = static_cast<int>(std::sqrt(spherePoints / 2.0)) + 1;
    for (int i = 0; i < spherePoints; ++i) {
        const double t = (i + 0.5) / spherePoints;
        const double ring = std::floor(t * rings);
        const double z = -1.0 + 2.0 * (ring + 0.5 + jitter(random)) / rings;
        const double phi = 2.0 * M_PI * (t * rings - ring) + 0.01 * jitter(random);
        const double s = std::sqrt(std::max(0.0, 1.0 - z * z));
        const double r = 10.0 + noise(random);
        cloud->appendXYZ(50.0 + r * s * std::cos(phi), 50.0 + r * s * std::sin(phi),
                         12.0 + r * z);
    }
    return *cloud;
}

void BM_UniformSampler(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto method = state.range(1) == 0 ? Complex0D_UniformSampler::SortMethod::Heap
                                            : Complex0D_UniformSampler::SortMethod::CellKeys;
    FloatPArray& points = scan(n);
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BitVector exclusion(n);
        BitVector candidates(n);
        candidates.setAll(n);
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        if (!set) {
            state.SkipWithError("the host has no point set");
            return;
        }
        set->init(&points, &exclusion, nullptr, 0);
        IPtr<Complex0D_UniformSampler> sampler(new Complex0D_UniformSampler);
        sampler->setSortMethod(method);
        sampler->setInput(set.get(), &candidates);
        state.ResumeTiming();

        // Cells of 0.2 units over the 100-unit scan.
        if (!sampler->sample(0.002)) state.SkipWithError("sample failed");
        kept = candidates.getNumSet();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["kept"] = kept;
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_OctreeBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = scan(n);
    BitVector exclusion(n);
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set) {
        state.SkipWithError("the host has no point set");
        return;
    }
    set->init(&points, &exclusion, nullptr, 0);
    for (auto _ : state) {
        Complex0D_Modifier modifier(set.get());
        modifier.buildOctree();
        benchmark::DoNotOptimize(modifier.octree());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_ComputeCurvature(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FloatPArray& points = scan(n);
    BitVector exclusion(n);
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set) {
        state.SkipWithError("the host has no point set");
        return;
    }
    set->init(&points, &exclusion, nullptr, 0);
    IPtr<Complex0D_Modifier> modifier(new Complex0D_Modifier(set.get()));
    modifier->buildOctree();
    modifier->setRadiiFromCounts(10, 20, 30, 40);
    float scale = 0.0f;
    for (auto _ : state)
        scale = modifier->computeCurvature(0);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["radius2"] = modifier->radius(2);
    state.counters["scale"] = scale;
    state.counters["peak_MB"] = peakMegabytes();
}

}  // namespace

BENCHMARK(BM_UniformSampler)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_OctreeBuild)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ComputeCurvature)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
