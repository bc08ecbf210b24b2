// Acceptance checks of combining and merging scans, run as a user runs the
// program on four generated scans of one scene: how close the result lies
// to the true surfaces, whether an overlap left a doubled surface, that
// registration takes out the scans' pose errors, and that the large-data
// merge leaves nothing in the temporary directory, also when interrupted.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/search/point_index.h"
#include "program_run.h"
#include "support/scene_scans.h"

namespace {

using namespace program_test;

// The 95th percentile of the points' distances to the scene's surfaces.
double surfaceDistance95(const std::vector<double>& xyz) {
    std::vector<double> distances;
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        distances.push_back(sceneDistance(NaxVector(xyz[i], xyz[i + 1], xyz[i + 2])));
    if (distances.empty()) return INFINITY;
    std::sort(distances.begin(), distances.end());
    return distances[distances.size() * 95 / 100];
}

// How many points lie where two or more scans overlap, and how many of
// those have a neighbour closer than half the point spacing of their own
// scan: a surface kept twice has such pairs everywhere, a surface kept once
// only along the seams between scans.
struct Doubling {
    size_t overlap = 0;
    size_t doubled = 0;
    double share() const { return overlap ? static_cast<double>(doubled) / overlap : 1.0; }
};

Doubling doubledSurface(const std::vector<double>& xyz, const FourSceneScans& scenes) {
    const int n = static_cast<int>(xyz.size() / 3);
    PointIndex result;
    result.build(xyz.data(), n);
    std::vector<PointIndex> scans(scenes.truth.size());
    for (size_t k = 0; k < scans.size(); ++k)
        scans[k].build(scenes.truth[k].positions.data(), static_cast<int>(scenes.truth[k].size()));
    Doubling d;
    NeighbourList nearest;
    for (int id = 1; id <= n; ++id) {
        const NaxVector p(xyz[3 * (id - 1)], xyz[3 * (id - 1) + 1], xyz[3 * (id - 1) + 2]);
        // The point's own scan is the one with a point nearest to it; a scan
        // covers it when it has a point within one and a half of its
        // spacing there (its range times the angle between its rays).
        int own = -1, covering = 0;
        double ownDistance = INFINITY, ownSpacing = 0;
        for (size_t k = 0; k < scans.size(); ++k) {
            const NearestPoint q = scans[k].nearest(&xyz[3 * (id - 1)]);
            if (!q.found()) continue;
            const double distance = std::sqrt(q.squaredDistance);
            const double spacing =
                (p - sceneScanner(static_cast<int>(k))).length() * FourSceneScans::kStep;
            if (distance < 1.5 * spacing) ++covering;
            if (distance < ownDistance) {
                own = static_cast<int>(k);
                ownDistance = distance;
                ownSpacing = spacing;
            }
        }
        if (own < 0 || covering < 2) continue;
        ++d.overlap;
        if (result.findNearest(id, 2, nearest) && nearest.size() == 2 &&
            nearest[1].squaredDistance < 0.25 * ownSpacing * ownSpacing)
            ++d.doubled;
    }
    return d;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// A fresh, empty folder as the temporary directory of the programs this
// test runs ($TMPDIR), for as long as the object lives.
class FreshTmpDir {
public:
    explicit FreshTmpDir(const std::string& name) : path_(temp(name)) {
        ::mkdir(path_.c_str(), 0700);
        const char* was = std::getenv("TMPDIR");
        had_ = was != nullptr;
        if (had_) before_ = was;
        ::setenv("TMPDIR", path_.c_str(), 1);
    }
    ~FreshTmpDir() {
        if (had_)
            ::setenv("TMPDIR", before_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        ::rmdir(path_.c_str());
    }
    FreshTmpDir(const FreshTmpDir&) = delete;
    FreshTmpDir& operator=(const FreshTmpDir&) = delete;

    const std::string& path() const { return path_; }
    std::vector<std::string> entries() const { return folderEntries(path_); }

private:
    std::string path_;
    std::string before_;
    bool had_ = false;
};

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

std::string mergeLine(bool registration) {
    std::string line = kMergeLine;
    if (registration)
        line.replace(line.find("global_registration=false"), 25, "global_registration=true");
    return line;
}

}  // namespace

// ---- Combine Point Objects ------------------------------------------------------

TEST(MergeChecks, CombiningWithRemoveOverlapKeepsEachSurfaceOnce) {
    const FourSceneScans scenes("checks_combine");
    const std::string flags =
        " retain_normals=false create_clusters=false keep_original_data=false";
    struct Case {
        const char* removeOverlap;
        bool doubled;
    };
    for (const Case& c : {Case{"false", true}, Case{"true", false}}) {
        const std::string out = temp(std::string("checks_combine_") + c.removeOverlap + ".ply");
        const ProgramRun result =
            run({"run", "-e", scenes.open, "-e",
                 std::string("merge_point_grid_objects name=all remove_overlap=") +
                     c.removeOverlap + flags,
                 "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<double> xyz = readCloud(out).positions;
        std::remove(out.c_str());
        const Doubling d = doubledSurface(xyz, scenes);
        EXPECT_GT(d.overlap, xyz.size() / 3 / 10) << c.removeOverlap << ": the scans overlap";
        if (c.doubled) {
            EXPECT_GT(d.share(), 0.20) << d.doubled << " of " << d.overlap;
        } else {
            EXPECT_LE(d.share(), 0.08) << d.doubled << " of " << d.overlap;
        }
    }
}

// ---- Merge Scans -----------------------------------------------------------

// Three of the four scans placed with pose errors of 0.4 degrees and 6 mm:
// registered, the merged surface lies on the true one and keeps each place
// once; unregistered, the errors show. In memory and through temporary
// files, which leave the temporary directory empty.
TEST(MergeChecks, MergeScansWithRegistrationTakesOutThePoseErrors) {
    const FourSceneScans scenes("checks_merge", 60, 80, 0.4, 0.006);
    // Outside the temporary directory that the runs are given.
    const std::string out = temp("checks_merged.ply");
    for (const char* largeData : {"0", "1"}) {
        const FreshTmpDir tmp(std::string("checks_merge_tmp") + largeData);
        double registered = 0;
        for (bool registration : {true, false}) {
            const ProgramRun result =
                run({"run", "--set", std::string("Advanced/LDH Flag=") + largeData, "-e",
                     scenes.open, "-e", mergeLine(registration), "-e", "save " + out});
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_TRUE(contains(result.out, "new: Merged")) << result.out;
            EXPECT_GT(plyFaceCount(out), 1000) << "a triangulated surface";
            const std::vector<double> xyz = readCloud(out).positions;
            std::remove(out.c_str());
            const double p95 = surfaceDistance95(xyz);
            const std::string what = std::string("large data ") + largeData +
                                     (registration ? ", registered" : ", unregistered");
            if (registration) {
                registered = p95;
                EXPECT_LT(p95, 0.002) << what;
                const Doubling d = doubledSurface(xyz, scenes);
                EXPECT_GT(d.overlap, xyz.size() / 3 / 10) << what;
                EXPECT_LE(d.share(), 0.08) << what << ": " << d.doubled << " of " << d.overlap;
            } else {
                EXPECT_GT(p95, 0.004) << what;
                EXPECT_GE(p95, 2 * registered) << what;
            }
            EXPECT_TRUE(tmp.entries().empty()) << what << ": " << joined(tmp.entries());
        }
    }
}

// Ctrl+C while a large-data merge has its temporary files: the merge is
// cancelled, nothing is saved and the files' folder goes. A second Ctrl+C
// ends the program at once and removes the folder too.
TEST(MergeChecks, InterruptDuringALargeDataMergeLeavesNoTemporaryFiles) {
    const FourSceneScans scenes("checks_interrupt", 240, 320);
    const std::string out = temp("checks_interrupt.ply");
    for (int signals : {1, 2}) {
        const FreshTmpDir tmp("checks_interrupt_tmp" + std::to_string(signals));
        const InterruptedRun result = runInterruptedWhen(
            {"run", "--set", "Advanced/LDH Flag=1", "-e", scenes.open, "-e", kMergeLine, "-e",
             "save " + out},
            [&tmp](const std::string&) { return !tmp.entries().empty(); }, signals);
        ASSERT_TRUE(result.sent) << signals << ": the temporary files were never made\n"
                                 << result.err;
        ASSERT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 130) << result.err;
        if (signals == 1) {
            EXPECT_TRUE(contains(result.err, "the objects are as they were")) << result.err;
        }
        EXPECT_FALSE(exists(out));
        EXPECT_TRUE(tmp.entries().empty()) << signals << ": " << joined(tmp.entries());
    }
}
