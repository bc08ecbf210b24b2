// What a merge of many overlapping scans gives far from zero and through
// temporary files, against the merge in memory at the origin: eight scans
// of the tests' scene (a floor, a sphere and a box; tests/support/
// scene_scans.h) from eight scanners evenly around it, each about 18,000
// points, merged by the built program (`cloudops run`) with the best data
// within 2 cm and sampled to 2 cm, at the origin and moved to (6e6, 4e6,
// 100) in doubles, in memory and with "Advanced/LDH Flag=1" (through
// temporary files).
//
// - BM_MergeFarAndThroughFiles/stages: the four merges (their time), with
//   the README example's stages (0: noise reduction on the grids,
//   registration, noise reduction as a whole), none of them (1), or one
//   alone: registration (2), the noise reduction on the grids (3) or as a
//   whole (4). It prints, for each comparison, the points of either result
//   and, from every point of the first to the nearest point of the second
//   (the offset taken away), the median and largest distance and how many
//   lie beyond 0.1 mm; the same figures are its counters (near_far_*: in
//   memory at the origin against far away, far_near_* the other way;
//   memory_files_*: at the origin in memory against through temporary
//   files, files_memory_* the other way; far_files_*: through temporary
//   files at the origin against far away).
// - BM_RegistrationFarSmallObject/merge: ten views of a small object
//   (tests/support/object_views.h: 512 x 400 each, the object about 15 cm
//   across, each seen along its own direction, with pose errors; floats at
//   the origin, moved to (6e6, 4e6, 100) in doubles), merged in memory at
//   the origin and far away, and through temporary files at the origin,
//   with the registration alone (0: at most 20 rounds, until a round moves
//   less than 10^-6; 1: at most 200 rounds, down to 10^-9; no best data,
//   spacing or noise reduction), with the README example's stages and the
//   dialog's spacing (2: `spacing=-1`, the first scan's point spacing), the
//   first four views with the registration alone (3: as 0), or the README
//   example's stages with a spacing of 0.5 mm (4: `spacing=0.0005`, which
//   goes into the offset), compared as above (near_far_*, far_near_*,
//   memory_files_*, files_memory_*).
//
// The figures it gave are in docs/commands-notes.md (Merge Scans).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_directory.h"
#include "host/io/scan_file.h"
#include "host/search/point_index.h"
#include "support/object_views.h"
#include "support/scene_scans.h"

namespace {

constexpr int kScans = 8;
constexpr double kFar[3] = {6e6, 4e6, 100};

// The merge line with the local noise reduction, registration and global
// noise reduction given.
std::string mergeLine(int local, int registration, int global) {
    return "merge_grid_objects reload_full_data=0 local_noise_reduction=" + std::to_string(local) +
           " global_registration=" + std::to_string(registration) +
           " max_deviation=0.000001 max_iterations=20 spacing_enabled=1 spacing=0.02 "
           "target_enabled=0 target=0 ratio=4 global_noise_reduction=" +
           std::to_string(global) +
           " keep_points=0 envel_adv_flags=-1 remove_overlap_enabled=1 "
           "remove_overlap_maxdist=0.02";
}

// The README's stages (0); the best data, sampling and triangulation alone
// (1); with the registration (2), the noise reduction on the grids (3) or
// the one as a whole (4) alone besides.
const std::string kMerges[] = {mergeLine(1, 1, 1), mergeLine(0, 0, 0), mergeLine(0, 1, 0),
                               mergeLine(1, 0, 0), mergeLine(0, 0, 1)};

// Writes the scans near zero and moved far (their scanners with them), as
// range-grid PLY files of doubles; answers the two open lines.
std::vector<std::string> writeScans() {
    const std::string& folder = benchDirectory("cloudops-merge-far");
    std::string open[2] = {"open", "open"};
    SceneScanSettings settings;
    settings.scanners = kScans;
    for (int k = 0; k < kScans; ++k) {
        ScanCloud cloud = sceneScan(k, settings);
        for (int side = 0; side < 2; ++side) {
            if (side == 1) {
                for (size_t i = 0; i < cloud.positions.size(); ++i)
                    cloud.positions[i] += kFar[i % 3];
                for (int a = 0; a < 3; ++a)
                    cloud.grid.scanner[a] += kFar[a];
            }
            const std::string path =
                folder + "/scan" + std::to_string(side) + "-" + std::to_string(k) + ".ply";
            std::string error;
            if (!writeScanFile(path, cloud, ScanWriteOptions(), error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(1);
            }
            open[side] += " " + path;
        }
    }
    return {open[0], open[1]};
}

// The merge by the program; the merged vertices, empty when it failed.
std::vector<double> merged(const std::string& open, const std::string& merge, bool largeData,
                           const std::string& out) {
    const std::string command = std::string(CLOUDOPS_APP_PATH) +
                                " run --quiet --set 'Advanced/LDH Flag=" + (largeData ? "1" : "0") +
                                "' -e '" + open + "' -e '" + merge + "' -e 'save " + out +
                                "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    ScanCloud cloud;
    std::string error;
    if (!readScanFile(out, cloud, error)) return {};
    std::remove(out.c_str());
    return cloud.positions;
}

struct Comparison {
    size_t points[2] = {0, 0};
    double median = 0, largest = 0;  // m
    size_t beyond = 0;               // points beyond 0.1 mm
};

// From every point of `a` to the nearest point of `b` less `offset`.
Comparison compare(const std::vector<double>& a, std::vector<double> b, const double* offset) {
    Comparison c;
    c.points[0] = a.size() / 3;
    c.points[1] = b.size() / 3;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] -= offset[i % 3];
    PointIndex index;
    index.build(b.data(), static_cast<int>(c.points[1]));
    std::vector<double> distances;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        const NearestPoint q = index.nearest(&a[i]);
        distances.push_back(q.found() ? std::sqrt(q.squaredDistance) : INFINITY);
    }
    if (distances.empty()) return c;
    std::sort(distances.begin(), distances.end());
    c.median = distances[(distances.size() - 1) / 2];
    c.largest = distances.back();
    c.beyond = static_cast<size_t>(distances.end() -
                                   std::upper_bound(distances.begin(), distances.end(), 1e-4));
    return c;
}

void report(benchmark::State& state, const char* name, const char* what, const Comparison& c) {
    std::printf("%-48s %7zu vs %7zu points, median %.3g um, largest %.3g mm, %zu beyond 0.1 mm\n",
                what, c.points[0], c.points[1], c.median * 1e6, c.largest * 1e3, c.beyond);
    const std::string stem = name;
    state.counters[stem + "_points_a"] = static_cast<double>(c.points[0]);
    state.counters[stem + "_points_b"] = static_cast<double>(c.points[1]);
    state.counters[stem + "_median_um"] = c.median * 1e6;
    state.counters[stem + "_largest_mm"] = c.largest * 1e3;
    state.counters[stem + "_beyond"] = static_cast<double>(c.beyond);
}

void BM_MergeFarAndThroughFiles(benchmark::State& state) {
    static const std::vector<std::string> open = writeScans();
    const std::string out = benchDirectory("cloudops-merge-far") + "/merged.ply";
    std::vector<double> results[2][2];  // [far][largeData]
    for (auto _ : state)
        for (int far = 0; far < 2; ++far)
            for (int largeData = 0; largeData < 2; ++largeData)
                results[far][largeData] =
                    merged(open[far], kMerges[state.range(0)], largeData == 1, out);
    for (const auto& side : results)
        for (const auto& result : side)
            if (result.empty()) {
                state.SkipWithError("a merge failed");
                return;
            }
    const double zero[3] = {0, 0, 0};
    std::printf("%s\n", kMerges[state.range(0)].c_str());
    const double back[3] = {-kFar[0], -kFar[1], -kFar[2]};
    report(state, "near_far", "in memory: at the origin / far away",
           compare(results[0][0], results[1][0], kFar));
    report(state, "far_near", "in memory: far away / at the origin",
           compare(results[1][0], results[0][0], back));
    report(state, "memory_files", "at the origin: in memory / through files",
           compare(results[0][0], results[0][1], zero));
    report(state, "files_memory", "at the origin: through files / in memory",
           compare(results[0][1], results[0][0], zero));
    report(state, "far_files", "through files: at the origin / far away",
           compare(results[0][1], results[1][1], kFar));
}

BENCHMARK(BM_MergeFarAndThroughFiles)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kSecond);

// The views of a small object (support/object_views.h: ten range scans of
// 512 x 400 of an object about 15 cm across, each seen along its own
// direction, floats) at the origin and moved to kFar in doubles; answers
// the files of either side.
std::vector<std::vector<std::string>> writeObjectViews() {
    const std::string& folder = benchDirectory("cloudops-merge-far");
    std::vector<std::vector<std::string>> paths(2);
    const std::vector<ScanCloud> views = objectViews();
    for (size_t k = 0; k < views.size(); ++k) {
        ScanCloud cloud = views[k];
        for (int side = 0; side < 2; ++side) {
            ScanWriteOptions options;
            options.plyFloatPositions = side == 0;
            if (side == 1)
                for (size_t i = 0; i < cloud.positions.size(); ++i)
                    cloud.positions[i] += kFar[i % 3];
            const std::string path =
                folder + "/view" + std::to_string(side) + "-" + std::to_string(k) + ".ply";
            std::string error;
            if (!writeScanFile(path, cloud, options, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(1);
            }
            paths[static_cast<size_t>(side)].push_back(path);
        }
    }
    return paths;
}

// Merge Scans of the small object's views (all ten, or the first four)
// with the registration alone (no best data, no spacing, no noise
// reduction): its rounds as the README's line (at most 20, until a round
// moves less than 10^-6), or 200 rounds down to 10^-9; and the README's
// line with the dialog's spacing (the first scan's point spacing:
// `spacing=-1`).
std::string registrationAlone(const char* rounds, const char* deviation) {
    return std::string(
               "merge_grid_objects reload_full_data=0 local_noise_reduction=0 "
               "global_registration=1 max_deviation=") +
           deviation + " max_iterations=" + rounds +
           " spacing_enabled=0 spacing=-1 target_enabled=0 target=0 ratio=4 "
           "global_noise_reduction=0 keep_points=0 envel_adv_flags=-1 "
           "remove_overlap_enabled=0 remove_overlap_maxdist=-1";
}

struct ObjectMerge {
    size_t views;
    std::string line;
};

const ObjectMerge kObjectMerges[] = {
    {10, registrationAlone("20", "0.000001")},
    {10, registrationAlone("200", "0.000000001")},
    {10,
     "merge_grid_objects reload_full_data=0 local_noise_reduction=1 global_registration=1 "
     "max_deviation=0.000001 max_iterations=20 spacing_enabled=1 spacing=-1 target_enabled=0 "
     "target=0 ratio=4 global_noise_reduction=1 keep_points=0 envel_adv_flags=-1 "
     "remove_overlap_enabled=1 remove_overlap_maxdist=0.02"},
    {4, registrationAlone("20", "0.000001")},
    {10,
     "merge_grid_objects reload_full_data=0 local_noise_reduction=1 global_registration=1 "
     "max_deviation=0.000001 max_iterations=20 spacing_enabled=1 spacing=0.0005 "
     "target_enabled=0 target=0 ratio=4 global_noise_reduction=1 keep_points=0 "
     "envel_adv_flags=-1 remove_overlap_enabled=1 remove_overlap_maxdist=0.02"},
};

// The merge of the small object's views at the origin and far away, in
// memory, and at the origin through temporary files.
void BM_RegistrationFarSmallObject(benchmark::State& state) {
    static const std::vector<std::vector<std::string>> paths = writeObjectViews();
    const std::string out = benchDirectory("cloudops-merge-far") + "/merged-object.ply";
    const ObjectMerge& merge = kObjectMerges[state.range(0)];
    std::string open[2] = {"open", "open"};
    for (size_t side = 0; side < 2; ++side)
        for (size_t k = 0; k < merge.views && k < paths[side].size(); ++k)
            open[side] += " " + paths[side][k];
    std::vector<double> results[3];  // at the origin, far away, through files
    for (auto _ : state) {
        for (int far = 0; far < 2; ++far)
            results[far] = merged(open[far], merge.line, false, out);
        results[2] = merged(open[0], merge.line, true, out);
    }
    for (const auto& result : results)
        if (result.empty()) {
            state.SkipWithError("a merge failed");
            return;
        }
    std::printf("%zu views: %s\n", merge.views, merge.line.c_str());
    const double back[3] = {-kFar[0], -kFar[1], -kFar[2]};
    report(state, "near_far", "in memory: at the origin / far away",
           compare(results[0], results[1], kFar));
    report(state, "far_near", "in memory: far away / at the origin",
           compare(results[1], results[0], back));
    const double zero[3] = {0, 0, 0};
    report(state, "memory_files", "at the origin: in memory / through files",
           compare(results[0], results[2], zero));
    report(state, "files_memory", "at the origin: through files / in memory",
           compare(results[2], results[0], zero));
}

BENCHMARK(BM_RegistrationFarSmallObject)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
