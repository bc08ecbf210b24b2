// The ordered-scan code on a synthetic scan of a plane seen from the origin
// (tests/support/synthetic_scanner.h: holes, depth jumps, flying pixels,
// colours) of 1000 x 1000 (10^6) and 4000 x 2500 (10^7) cells:
//
// - BM_GridWalk/n: a walk of two-row windows over the valid points through
//   the host's iterator, touching every quad;
// - BM_AngleFilterApply/n/precompute: one Grid_AngleFilter run (angle 60,
//   edge length 0.1), with the measures kept from an earlier run
//   (precompute 1) or computed on the walk (0);
// - BM_SliverPass/n, BM_AreaPass/n: the measure pass of the sliver selector
//   over every point and the region pass of the area selector;
// - BM_ScanSnapshot/n: an undo snapshot of the scan (every array and set
//   copied) and its swap back;
// - BM_RangeGridPlyWrite/n, BM_RangeGridPlyRead/n: a binary range-grid PLY
//   file of the scan (float positions, colours) written and read;
// - BM_PtxRead/n: a PTX file of the scan read (10^6 only by default: the
//   10^7 file is 400 MB; CLOUDOPS_BENCH_BIG_PTX=1 adds it);
// - BM_ScanOpen/n: the range-grid PLY opened into a document scan as
//   `open` does (read, then the scan built);
// - BM_GridFlip/n: one Grid_Flipper run carrying the selection (the rows
//   mirrored, the points re-sorted, the normals turned by the host);
// - BM_GridSample/n/check: one Grid_Sampler run at step 2 (ordered_sample
//   ratio=2) on a fresh scan of 1000 rows of 2000 (made, its grid indexed,
//   outside the timing),
//   alone (check 0, as before the check), after the check Ordered Sample
//   makes first (1: a sampler of its own bound to the scan walks up to the
//   first point it keeps), or the check alone (2);
// - BM_GridEnvel/n: one Grid_Enveler run over the valid points (the host's
//   triangulation and its mesh built: two triangles per cell);
// - BM_MeshPlyWrite/n: the enveled scan's mesh saved by the document as a
//   binary PLY with its faces.
//
// Counters: items_per_second is points per second; peak_MB the process's
// peak resident memory during the timed run (reset before it), base_MB the
// resident memory when it started. With CLOUDOPS_BENCH_DIR set the PLY
// files are kept there as grid_<n>.ply (for the peers' pcl_bench).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

#include "bench/bench_host.h"
#include "bench/bench_memory.h"
#include "frame/adopt_reference.h"
#include "grid/grid_angle_filter.h"
#include "grid/grid_area_selector.h"
#include "grid/grid_enveler.h"
#include "grid/grid_flipper.h"
#include "grid/grid_modifier.h"
#include "grid/grid_sampler.h"
#include "grid/grid_sliver_selector.h"
#include "host/document/stand_in_document.h"
#include "host/grid/scan_cloud_io.h"
#include "host/grid/scan_history_state.h"
#include "host/grid/stand_in_scan.h"
#include "host/io/ply_format.h"
#include "host/io/ptx_format.h"
#include "host/mesh/stand_in_complex2d.h"
#include "host/mesh/stand_in_mesh.h"
#include "support/synthetic_scanner.h"

namespace {

int rowsOf(int n) {
    return n >= 10000000 ? 2500 : 1000;
}

SyntheticScan settingsOf(int n) {
    SyntheticScan s;
    s.rows = rowsOf(n);
    s.columns = n / s.rows;
    s.step = 1.0 / s.columns;  // about one radian across
    s.holes.push_back({s.rows / 3, s.columns / 3, s.rows / 20, s.columns / 20});
    s.jumps.push_back({s.rows / 2, s.columns / 2, s.rows / 10, s.columns / 10});
    s.flyingPixels = n / 10000;
    s.colours = true;
    return s;
}

// The synthetic points of each size, made once.
const SyntheticPoints& pointsOf(int n) {
    static std::map<int, SyntheticPoints> made;
    auto it = made.find(n);
    if (it == made.end()) it = made.emplace(n, generateScan(settingsOf(n))).first;
    return it->second;
}

// A fresh stand-in scan of the size (the host goes up first).
IPtr<StandInScan> scanOf(int n) {
    installBenchHost();
    return makeStandInScan(pointsOf(n));
}

// A directory for the files: CLOUDOPS_BENCH_DIR, or a temporary one removed
// when the program ends.
const std::string& fileDirectory() {
    struct Directory {
        std::string path;
        bool own = false;
        Directory() {
            if (const char* given = std::getenv("CLOUDOPS_BENCH_DIR")) {
                path = given;
                std::filesystem::create_directories(path);
                return;
            }
            path = (std::filesystem::temp_directory_path() / "grid-bench-XXXXXX").string();
            if (::mkdtemp(path.data()) == nullptr)
                throw std::runtime_error("cannot create a directory for the benchmark files");
            own = true;
        }
        ~Directory() {
            std::error_code ignored;
            if (own) std::filesystem::remove_all(path, ignored);
        }
    };
    static const Directory directory;
    return directory.path;
}

const ScanCloud& cloudOf(int n) {
    static std::map<int, ScanCloud> made;
    auto it = made.find(n);
    if (it == made.end()) it = made.emplace(n, toScanCloud(pointsOf(n))).first;
    return it->second;
}

// The range-grid PLY of the size, written once.
std::string plyFileOf(int n) {
    const std::string path = fileDirectory() + "/grid_" + std::to_string(n) + ".ply";
    if (!std::filesystem::exists(path)) {
        PlyWriteOptions options;
        options.floatPositions = true;
        std::string error;
        if (!writePly(path, cloudOf(n), options, error)) throw std::runtime_error(error);
    }
    return path;
}

// The PTX file of the size (the scan's cells column after column), once.
std::string ptxFileOf(int n) {
    const std::string path = fileDirectory() + "/grid_" + std::to_string(n) + ".ptx";
    if (std::filesystem::exists(path)) return path;
    const SyntheticPoints& points = pointsOf(n);
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) throw std::runtime_error("cannot write " + path);
    std::fprintf(out, "%d\n%d\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n", points.columns, points.rows);
    std::fprintf(out, "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n");
    for (int c = 1; c <= points.columns; ++c) {
        for (int r = 1; r <= points.rows; ++r) {
            const int p = points.pointAt(r, c);
            if (p == 0) {
                std::fputs("0 0 0 0.5\n", out);
                continue;
            }
            const NaxVector& v = points.positions[static_cast<size_t>(p - 1)];
            std::fprintf(out, "%.6f %.6f %.6f 0.5\n", v.x, v.y, v.z);
        }
    }
    std::fclose(out);
    return path;
}

// The memory counters around a timed run.
struct Memory {
    double base = resetPeak();
    void report(benchmark::State& state) const {
        state.counters["base_MB"] = base;
        state.counters["peak_MB"] = statusMegabytes("VmHWM:");
    }
};

void setItems(benchmark::State& state, int n) {
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_GridWalk(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInScan> scan = scanOf(n);
    Memory memory;
    long long quads = 0;
    for (auto _ : state) {
        GridWalk window(scan->grid(), scan->validPoints(), 2);
        for (window->begin(0); !window->atEnd(0); window->next(1)) {
            const int length = window->rowLength();
            for (int i = 0; i + 1 < length; ++i)
                quads += window->isValid(i, 1) && window->isValid(i + 1, 0);
        }
    }
    benchmark::DoNotOptimize(quads);
    memory.report(state);
    setItems(state, n);
}

void BM_AngleFilterApply(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool precompute = state.range(1) != 0;
    IPtr<StandInScan> scan = scanOf(n);
    IPtr<Grid_AngleFilter> filter(new Grid_AngleFilter);
    filter->setScan(scan.get(), precompute);
    filter->setAngle(60 * std::numbers::pi / 180, false);
    filter->setMaxEdgeLength(0.1);
    if (precompute) filter->apply();  // the measures are kept from here on
    Memory memory;
    for (auto _ : state)
        filter->apply();
    state.counters["removed"] = static_cast<double>(n - scan->validPoints()->getNumSet());
    memory.report(state);
    setItems(state, n);
}

void BM_SliverPass(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInScan> scan = scanOf(n);
    BitVector selection(*scan->validPoints());
    Memory memory;
    for (auto _ : state) {
        IPtr<Grid_SliverSelector> selector(new Grid_SliverSelector);
        selector->setScan(scan.get(), &selection);
        benchmark::DoNotOptimize(selector->meanEdge());
    }
    memory.report(state);
    setItems(state, n);
}

void BM_AreaPass(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInScan> scan = scanOf(n);
    BitVector selection;
    Memory memory;
    for (auto _ : state) {
        IPtr<Grid_AreaSelector> selector(new Grid_AreaSelector);
        selector->setScan(scan.get(), &selection);
        benchmark::DoNotOptimize(selector->totalArea());
    }
    memory.report(state);
    setItems(state, n);
}

void BM_ScanSnapshot(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInScan> scan = scanOf(n);
    Memory memory;
    for (auto _ : state) {
        IPtr<ScanHistoryState> snapshot(new ScanHistoryState(scan.get()));
        snapshot->swap(false);
    }
    memory.report(state);
    setItems(state, n);
}

void BM_RangeGridPlyWrite(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const ScanCloud& cloud = cloudOf(n);
    const std::string path = fileDirectory() + "/written_" + std::to_string(n) + ".ply";
    PlyWriteOptions options;
    options.floatPositions = true;
    Memory memory;
    for (auto _ : state) {
        std::string error;
        if (!writePly(path, cloud, options, error)) state.SkipWithError(error.c_str());
    }
    memory.report(state);
    setItems(state, n);
    std::remove(path.c_str());
}

void BM_RangeGridPlyRead(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = plyFileOf(n);
    Memory memory;
    for (auto _ : state) {
        ScanCloud cloud;
        std::string error;
        if (!readPly(path, cloud, error)) state.SkipWithError(error.c_str());
    }
    memory.report(state);
    setItems(state, n);
}

void BM_PtxRead(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = ptxFileOf(n);
    Memory memory;
    for (auto _ : state) {
        std::vector<ScanCloud> scans;
        std::string error;
        if (!readPtx(path, scans, error)) state.SkipWithError(error.c_str());
    }
    memory.report(state);
    setItems(state, n);
}

void BM_ScanOpen(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = plyFileOf(n);
    installBenchHost();
    Memory memory;
    for (auto _ : state) {
        StandInDocument document;
        std::string error;
        if (document.open(path, error).empty()) state.SkipWithError(error.c_str());
    }
    memory.report(state);
    setItems(state, n);
}

void BM_GridFlip(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInScan> scan = scanOf(n);
    BitVector selection(*scan->validPoints());
    Memory memory;
    for (auto _ : state) {
        IPtr<Grid_Flipper> flipper(new Grid_Flipper);
        flipper->setScan(scan.get());
        flipper->addSelection(&selection);
        flipper->flip();
    }
    memory.report(state);
    setItems(state, n);
}

void BM_GridSample(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int check = static_cast<int>(state.range(1));
    pointsOf(n);
    IPtr<StandInScan> scan;
    Memory memory;
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scan = scanOf(n);  // the last run's scan goes outside the timing too
        scan->grid()->buildIndex();
        BitVector selection(10);
        state.ResumeTiming();
        if (check) {
            IPtr<Grid_Sampler> checker(new Grid_Sampler);
            if (!checker->setScan(scan.get(), &selection) || !checker->keepsAPoint(2))
                state.SkipWithError("the check keeps no point");
        }
        if (check == 2) continue;
        IPtr<Grid_Sampler> sampler(new Grid_Sampler);
        sampler->setScan(scan.get(), &selection);
        sampler->sample(2);
        kept = scan->validPoints()->getNumSet();
    }
    state.counters["kept"] = kept;
    memory.report(state);
    setItems(state, n);
}

// The mesh of one Grid_Enveler run over the scan's valid points.
IPtr<StandInComplex2D> envelOf(StandInScan& scan) {
    IPtr<Grid_Enveler> enveler(new Grid_Enveler);
    enveler->setScan(static_cast<IScan*>(&scan), nullptr);
    IPtr<IComplex2D> made = adoptReference(enveler->envel(nullptr, false));
    void* found = nullptr;
    if (made) made->queryInterface(StandInComplex2D::kClassName, &found, false);
    return IPtr<StandInComplex2D>(static_cast<StandInComplex2D*>(found));
}

void BM_GridEnvel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInScan> scan = scanOf(n);
    Memory memory;
    int triangles = 0;
    for (auto _ : state) {
        IPtr<StandInComplex2D> mesh = envelOf(*scan);
        if (!mesh) state.SkipWithError("no mesh");
        triangles = mesh ? mesh->triangleCount() : 0;
    }
    state.counters["triangles"] = triangles;
    memory.report(state);
    setItems(state, n);
}

void BM_MeshPlyWrite(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IPtr<StandInMesh> mesh(new StandInMesh);
    {
        IPtr<StandInScan> scan = scanOf(n);
        IPtr<StandInComplex2D> built = envelOf(*scan);
        if (built) mesh->takeTriangulation(built.get(), 0, 1);
    }
    StandInDocument document;
    StandInDocObject* object = document.add("mesh", mesh.get());
    const std::string path = fileDirectory() + "/mesh_" + std::to_string(n) + ".ply";
    Memory memory;
    for (auto _ : state) {
        std::string error;
        if (!StandInDocument::save(*object, path, error)) state.SkipWithError(error.c_str());
    }
    state.counters["triangles"] = mesh->triangleCount();
    memory.report(state);
    setItems(state, n);
    std::remove(path.c_str());
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_GridWalk)->Apply(sizes);
BENCHMARK(BM_AngleFilterApply)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SliverPass)->Apply(sizes);
BENCHMARK(BM_AreaPass)->Apply(sizes);
BENCHMARK(BM_ScanSnapshot)->Apply(sizes);
BENCHMARK(BM_RangeGridPlyWrite)->Apply(sizes);
BENCHMARK(BM_RangeGridPlyRead)->Apply(sizes);
BENCHMARK(BM_ScanOpen)->Apply(sizes);
BENCHMARK(BM_GridFlip)->Apply(sizes);
BENCHMARK(BM_GridSample)
    ->Args({2000000, 0})
    ->Args({2000000, 1})
    ->Args({2000000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GridEnvel)->Apply(sizes);
BENCHMARK(BM_MeshPlyWrite)->Apply(sizes);
BENCHMARK(BM_PtxRead)->Apply([](benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (std::getenv("CLOUDOPS_BENCH_BIG_PTX")) b->Arg(10000000);
});

}  // namespace
