// The `uniform_sample` step as `cloudops run` runs it, against the sampler's
// own time, on one cloud of 10^6 points: the built module loaded as the
// program loads it, the cloud opened from a binary PLY file, the step run
// through the program's script session (the command's start with the host's
// spacing estimate, the sampler, ok and finish) and taken back with `undo`
// between runs.
//
// The cloud: the file named by CLOUDOPS_BENCH_CLOUD (for example the peers'
// 1M-point cloud, build/peers/cloud1m.ply), else the synthetic noisy scan of
// 10^6 points (synthetic_scan.h) written to a temporary file. The cell edge
// is CLOUDOPS_BENCH_SIZE (default 0.01) for that cloud, 0.2 for the
// synthetic scan (100 units across).
//
// - BM_Step: the whole step (what the program's "in N s" shows).
// - BM_Sampler: the module's Complex0D_UniformSampler alone, made through the
//   host and run on the same object with the spacing the command gives it.
// - BM_SpacingEstimate: the host's spacing estimate alone, as the command's
//   start asks for it; BM_SpacingByKdTree: what the same answer cost with a
//   k-d tree over every live point (tree build and one query per sampled
//   point).
// Counters: points, kept (points after the step), spacing (the estimate).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/loaded_module.h"
#include "app/program_services.h"
#include "app/script_program.h"
#include "app/script_session.h"
#include "host/document/stand_in_doc_object.h"
#include "host/points/live_box.h"
#include "host/points/point_array_access.h"
#include "host/points/stand_in_points.h"
#include "host/search/point_index.h"
#include "host/search/stand_in_spacing_finder.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_progress.h"
#include "modifiers/icomplex0d_uniform_sampler.h"
#include "runtime/bit_vector.h"
#include "synthetic_scan.h"

namespace {

constexpr int kPoints = 1000000;

// Writes the synthetic scan as a binary little-endian PLY of floats.
std::string writeSyntheticScan() {
    const std::string path = "/tmp/cloudops_bench_scan_" + std::to_string(kPoints) + ".ply";
    std::ifstream existing(path, std::ios::binary);
    if (existing) return path;
    const std::vector<double> xyz = syntheticScan(kPoints);
    std::ofstream out(path + ".part", std::ios::binary);
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << kPoints
        << "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    std::vector<float> values(xyz.begin(), xyz.end());
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(float)));
    out.close();
    std::rename((path + ".part").c_str(), path.c_str());
    return path;
}

// The program's module, session and the opened cloud, made once.
struct Bench {
    Bench() {
        const char* given = std::getenv("CLOUDOPS_BENCH_CLOUD");
        if (given && !*given) given = nullptr;
        cloud = given ? given : writeSyntheticScan();
        const char* size = std::getenv("CLOUDOPS_BENCH_SIZE");
        cellEdge = size ? std::atof(size) : given ? 0.01 : 0.2;
        if (!module.load(CLOUDOPS_MODULE_PATH, addProgramServices)) {
            error = module.error();
            return;
        }
        catalog.build(module.host());
        progress = new TerminalProgress(stderr, false, true);
        module.host().addService(INaxProgress::kInterfaceName,
                                 static_cast<LumProgress*>(progress.get()));
        session = std::make_unique<ScriptSession>(module.host(), catalog, *progress, out, err);
        if (run("open " + cloud) != 0) error = err.str();
    }

    int run(const std::string& line) {
        ScriptSource source;
        source.name = "bench";
        source.lines = {line};
        std::vector<ScriptStep> steps;
        std::string reason;
        if (!parseScript(source, catalog, steps, reason)) {
            err << reason << "\n";
            return 2;
        }
        return session->run(steps, "bench");
    }

    StandInPoints& points() { return session->document().current()->points(); }

    std::string cloud;
    double cellEdge = 0.01;
    std::string error;
    LoadedModule module;
    ScriptCatalog catalog;
    IPtr<TerminalProgress> progress;
    std::ostringstream out, err;
    std::unique_ptr<ScriptSession> session;
};

Bench& bench() {
    static Bench b;
    return b;
}

// The bench, or null (and the benchmark skipped) when it could not be set up.
Bench* benchOrSkip(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return nullptr;
    }
    return &b;
}

void addCounters(benchmark::State& state, Bench& b) {
    state.counters["points"] = b.points().liveCount();
}

void BM_Step(benchmark::State& state) {
    Bench* ready = benchOrSkip(state);
    if (!ready) return;
    Bench& b = *ready;
    std::ostringstream line;
    line << "uniform_sample size=" << b.cellEdge;
    int kept = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (b.run(line.str()) != 0) return state.SkipWithError(b.err.str().c_str());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        kept = b.points().liveCount();
        b.run("undo");
    }
    addCounters(state, b);
    state.counters["kept"] = kept;
}

void BM_Sampler(benchmark::State& state) {
    Bench* ready = benchOrSkip(state);
    if (!ready) return;
    Bench& b = *ready;
    StandInPoints& points = b.points();
    const double measure = liveBoxOf({&points}).largestSide();
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const BitVector deletedBefore = *points.deletedBits();
        BitVector candidates(points.pointCount());
        candidates.setAll(points.pointCount());
        candidates.andNot(deletedBefore);
        IPtr<IComplex0D_UniformSampler> sampler =
            b.module.host().createModuleObject<IComplex0D_UniformSampler>();
        if (!sampler || !sampler->setInput(points.complexView(), &candidates))
            return state.SkipWithError("the module made no sampler");
        state.ResumeTiming();

        if (!sampler->sample(b.cellEdge / measure)) return state.SkipWithError("sample failed");

        state.PauseTiming();
        kept = candidates.getNumSet();
        sampler.release();
        *points.deletedBits() = deletedBefore;
        points.pointsChanged();
        state.ResumeTiming();
    }
    addCounters(state, b);
    state.counters["kept"] = kept;
}

void BM_SpacingEstimate(benchmark::State& state) {
    Bench* ready = benchOrSkip(state);
    if (!ready) return;
    Bench& b = *ready;
    double spacing = 0.0;
    for (auto _ : state) {
        IPtr<StandInSpacingFinder> finder(new StandInSpacingFinder);
        finder->setPoints(&b.points());
        spacing = finder->spacing(1);
    }
    addCounters(state, b);
    state.counters["spacing"] = spacing;
}

void BM_SpacingByKdTree(benchmark::State& state) {
    Bench* ready = benchOrSkip(state);
    if (!ready) return;
    Bench& b = *ready;
    StandInPoints& points = b.points();
    double spacing = 0.0;
    for (auto _ : state) {
        const std::vector<double> xyz = point_array_access::positions(points.positions());
        std::vector<int> live;
        for (int id = 1; id <= points.pointCount(); ++id)
            if (!points.deletedBits()->isSet(id)) live.push_back(id);
        PointIndex index;
        index.build(xyz.data(), points.pointCount(), live);
        const size_t samples = std::min<size_t>(live.size(), 1000);
        NeighbourList list;
        double sum = 0.0;
        int used = 0;
        for (size_t s = 0; s < samples; ++s) {
            if (!index.findNearest(live[s * live.size() / samples], 2, list) || list.size() < 2)
                continue;
            sum += std::sqrt(list[1].squaredDistance);
            ++used;
        }
        spacing = used > 0 ? sum / used : 0.0;
    }
    addCounters(state, b);
    state.counters["spacing"] = spacing;
}

}  // namespace

BENCHMARK(BM_Step)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Sampler)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SpacingEstimate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SpacingByKdTree)->Unit(benchmark::kMillisecond)->Iterations(1);
