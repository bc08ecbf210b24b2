// Acceptance checks of combining and merging scans, run as a user runs the
// program on four generated scans of one scene: how close the result lies
// to the true surfaces, whether an overlap left a doubled surface, that
// registration takes out the scans' pose errors, and that the large-data
// merge leaves nothing in the temporary directory, also when interrupted;
// on a generated pair of overlapping scans, that the merge in memory and
// the merge through temporary files give one surface, as rough as each
// other; and that the meshes the program makes (a merge through either
// path, grid_envel, Mesh Scan Lines) are consistently wound and face the
// scanners that saw them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "geometry/matrix4.h"
#include "host/search/point_index.h"
#include "mesh_checks.h"
#include "program_run.h"
#include "support/line_sheet_scan.h"
#include "support/scene_scans.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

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

// A fresh, empty folder as the temporary directory of the programs this
// test runs ($TMPDIR), for as long as the object lives.
class FreshTmpDir {
public:
    explicit FreshTmpDir(const std::string& name) : folder_(name), setting_(folder_.path()) {}

    const std::string& path() const { return folder_.path(); }
    std::vector<std::string> entries() const { return folder_.names(); }

private:
    TempFolder folder_;
    TmpdirSetting setting_;
};

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

// Two overlapping scans of the plane z = 5, noisy along their rays, from
// scanners 1.2 apart: one as a range-grid PLY file, one as a PTX file.
class OverlappingPair {
public:
    static constexpr double kStep = 0.01;  // radians between rays: 5 cm on the plane

    explicit OverlappingPair(const std::string& stem)
        : ply_(temp(stem + "-a.ply")), ptx_(temp(stem + "-b.ptx")) {
        SyntheticScan settings;
        settings.rows = settings.columns = 48;
        settings.step = kStep;
        settings.noise = 0.002;
        writeCloud(ply_, toScanCloud(generateScan(settings)));
        settings.centre = NaxVector(1.2, 0, 0);
        settings.seed = 2;
        EXPECT_TRUE(writeScenePtx(ptx_, toScanCloud(generateScan(settings))));
    }
    ~OverlappingPair() {
        std::remove(ply_.c_str());
        std::remove(ptx_.c_str());
    }
    OverlappingPair(const OverlappingPair&) = delete;
    OverlappingPair& operator=(const OverlappingPair&) = delete;

    std::string open() const { return "open " + ply_ + " " + ptx_; }

private:
    std::string ply_, ptx_;
};

// The mean distance from a point to its nearest other point.
double meanSpacing(const std::vector<double>& xyz) {
    PointIndex index;
    const int n = static_cast<int>(xyz.size() / 3);
    index.build(xyz.data(), n);
    NeighbourList nearest;
    double sum = 0;
    int counted = 0;
    for (int id = 1; id <= n; ++id)
        if (index.findNearest(id, 2, nearest) && nearest.size() == 2) {
            sum += std::sqrt(nearest[1].squaredDistance);
            ++counted;
        }
    return counted ? sum / counted : 0.0;
}

// The greatest distance from a point of `from` to the nearest point of `to`.
double farthestFrom(const std::vector<double>& from, const std::vector<double>& to) {
    PointIndex index;
    index.build(to.data(), static_cast<int>(to.size() / 3));
    double farthest = 0;
    for (size_t i = 0; i + 2 < from.size(); i += 3) {
        const NearestPoint q = index.nearest(&from[i]);
        farthest = std::max(farthest, q.found() ? std::sqrt(q.squaredDistance) : INFINITY);
    }
    return farthest;
}

// Three scans of a sphere (radius 2 about the origin), each seen along one
// direction (parallel rays from a square lattice, 5 cm apart, as a scan
// made of a line scan is) from three sides 120 degrees apart, with noise
// along the rays, as range-grid PLY files with their viewing directions.
// Every place of the sphere but its poles is seen by one scan at least,
// much of it by two. The third scan's grid is mirrored (its columns run
// the other way round the sphere), as a scanner turning the other way
// gives.
class SphereViews {
public:
    static constexpr double kRadius = 2.0;
    static constexpr double kStep = 0.05;

    explicit SphereViews(const std::string& stem) {
        std::mt19937 random(11);
        std::normal_distribution<double> noise(0.0, 0.1 * kStep);
        const int n = static_cast<int>(2 * kRadius / kStep) + 4;
        for (int k = 0; k < 3; ++k) {
            const double angle = 2.0 * std::acos(-1.0) * k / 3.0;
            const NaxVector d = NaxVector(std::cos(angle), std::sin(angle), 0.2).normalized();
            NaxVector u = d.cross(NaxVector(0, 0, 1)).normalized();
            const NaxVector v = d.cross(u);
            if (k == 2) u = u.negated();
            ScanCloud cloud;
            cloud.grid.rows = cloud.grid.columns = n;
            cloud.grid.hasViewDirection = true;
            cloud.grid.viewDirection[0] = d.x;
            cloud.grid.viewDirection[1] = d.y;
            cloud.grid.viewDirection[2] = d.z;
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    // The ray from the lattice point o along d meets the
                    // sphere where |o + t d| = R.
                    const NaxVector o = d * (-3 * kRadius) + u * ((c - 0.5 * (n - 1)) * kStep) +
                                        v * ((r - 0.5 * (n - 1)) * kStep);
                    const double b = dotProduct(o, d);
                    const double disc = b * b - (o.lengthSquared() - kRadius * kRadius);
                    if (disc < 0) continue;
                    const NaxVector p = o + d * (-b - std::sqrt(disc) + noise(random));
                    cloud.positions.insert(cloud.positions.end(), {p.x, p.y, p.z});
                    cloud.grid.cells.push_back(static_cast<uint32_t>(r * n + c));
                }
            paths_.push_back(temp(stem + std::to_string(k) + ".ply"));
            views_.push_back(d);
            writeCloud(paths_.back(), cloud);
        }
    }
    ~SphereViews() {
        for (const std::string& path : paths_)
            std::remove(path.c_str());
    }
    SphereViews(const SphereViews&) = delete;
    SphereViews& operator=(const SphereViews&) = delete;

    const std::string& path(int k) const { return paths_[static_cast<size_t>(k)]; }
    // Scan k's viewing direction, from its scanner towards the sphere.
    const NaxVector& view(int k) const { return views_[static_cast<size_t>(k)]; }
    std::string open() const { return "open " + paths_[0] + " " + paths_[1] + " " + paths_[2]; }
    // Outward, away from the centre: where a face of the sphere ought to
    // face, and where the scanners stand.
    static NaxVector outward(const NaxVector& p) { return p; }

private:
    std::vector<std::string> paths_;
    std::vector<NaxVector> views_;
};

// Survey coordinates: where scans moved far from zero are checked.
constexpr double kFar[3] = {6e6, 4e6, 100};

// The scan or point file `from` moved by kFar (its scanner with it, its
// viewing directions as they were), written with doubles as survey data
// are.
void writeFarCopy(const std::string& from, const std::string& to) {
    ScanCloud cloud = readCloud(from);
    for (size_t i = 0; i < cloud.positions.size(); ++i)
        cloud.positions[i] += kFar[i % 3];
    if (cloud.grid.hasScanner)
        for (int k = 0; k < 3; ++k)
            cloud.grid.scanner[k] += kFar[k];
    writeCloud(to, cloud);
}

// A result made of the far copies against the one made at the origin: the
// same vertices and faces, each vertex within a millionth of the result's
// size once kFar is taken away, kept in doubles; but for `atThresholds`
// vertices, which a choice made at a threshold moved by less than `bound`.
void expectSameFarAway(const std::string& what, const std::string& nearPath,
                       const std::string& farPath, int atThresholds = 0, double bound = 0) {
    const MeshFile near = readMeshFile(nearPath), far = readMeshFile(farPath);
    EXPECT_TRUE(contains(readFile(farPath).substr(0, 400), "property double x\n")) << what;
    ASSERT_EQ(near.positions.size(), far.positions.size()) << what;
    ASSERT_GT(near.positions.size(), 0u) << what;
    EXPECT_EQ(near.faceCount(), far.faceCount()) << what;
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    std::vector<double> moved(near.positions.size() / 3, 0.0);
    for (size_t i = 0; i < near.positions.size(); ++i) {
        const double v = near.positions[i];
        low[i % 3] = std::min(low[i % 3], v);
        high[i % 3] = std::max(high[i % 3], v);
        moved[i / 3] = std::max(moved[i / 3], std::fabs(far.positions[i] - kFar[i % 3] - v));
    }
    const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    std::sort(moved.begin(), moved.end(), std::greater<>());
    const size_t rest = static_cast<size_t>(atThresholds);
    ASSERT_LT(rest, moved.size()) << what;
    EXPECT_LE(moved[rest], 1e-6 * size) << what;
    if (rest > 0) {
        EXPECT_GT(moved[rest - 1], 1e-6 * size) << what << ": fewer points moved than said";
        EXPECT_LT(moved[0], bound) << what;
    }
}

// Scan `k` (0 or 1) of two overlapping 40 x 40 scans of a plane, 1.2 apart,
// noisy along their rays, each seen from its scanner.
ScanCloud overlappingPlaneScan(int k) {
    SyntheticScan settings;
    settings.rows = settings.columns = 40;
    settings.step = 0.012;
    settings.noise = 0.002;
    settings.centre = NaxVector(1.2 * k, 0, 0);
    settings.seed = 3 + static_cast<uint32_t>(k);
    return toScanCloud(generateScan(settings));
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

// Merge Scans gives one surface whichever way it goes: in memory, or
// through temporary files (large-data mode, here asked for by the setting)
// keep as many points (within 15 %), every vertex of either lies within
// two point spacings of the other's, and the two are as rough as each
// other (within 10 %): for the usual values with a global noise reduction
// of every level (after a local one, too), an overlap distance of several
// point spacings with the spacing off, a target of triangles, and no
// removal of the overlap.
TEST(MergeChecks, MergeScansInMemoryAndThroughTemporaryFilesGiveOneSurface) {
    const OverlappingPair pair("checks_paths");
    const std::string out = temp("checks_paths.ply");
    const std::string fixed =
        "merge_grid_objects reload_full_data=false global_registration=false max_deviation=-1 "
        "max_iterations=100 ratio=4 keep_points=false ";
    const char* const cases[] = {
        "local_noise_reduction=0 spacing_enabled=true spacing=-1 target_enabled=false target=0 "
        "global_noise_reduction=2",
        "local_noise_reduction=0 spacing_enabled=true spacing=-1 target_enabled=false target=0 "
        "global_noise_reduction=3",
        "local_noise_reduction=1 spacing_enabled=true spacing=-1 target_enabled=false target=0 "
        "global_noise_reduction=1",
        "local_noise_reduction=0 spacing_enabled=false spacing=0.2 target_enabled=false target=0 "
        "global_noise_reduction=0 remove_overlap_maxdist=0.3",
        "local_noise_reduction=0 spacing_enabled=false spacing=-1 target_enabled=true target=600 "
        "global_noise_reduction=0",
        "local_noise_reduction=0 spacing_enabled=false spacing=-1 target_enabled=false target=0 "
        "global_noise_reduction=0 remove_overlap_enabled=false",
    };
    for (const char* values : cases) {
        std::vector<double> made[2];
        for (int largeData : {0, 1}) {
            const ProgramRun result =
                run({"run", "--set", "Advanced/LDH Flag=" + std::to_string(largeData), "-e",
                     pair.open(), "-e", fixed + values, "-e", "save " + out});
            ASSERT_EQ(result.status, 0) << values << "\n" << result.err;
            EXPECT_TRUE(contains(result.out, "new: Merged")) << result.out;
            made[largeData] = readCloud(out).positions;
            std::remove(out.c_str());
        }
        const double inMemory = static_cast<double>(made[0].size() / 3);
        const double throughFiles = static_cast<double>(made[1].size() / 3);
        ASSERT_GT(inMemory, 100) << values;
        EXPECT_NEAR(throughFiles / inMemory, 1.0, 0.15)
            << values << ": " << throughFiles << " points through files, " << inMemory
            << " in memory";
        const double spacing = std::max(meanSpacing(made[0]), meanSpacing(made[1]));
        EXPECT_LE(farthestFrom(made[0], made[1]), 2 * spacing) << values << ": in memory";
        EXPECT_LE(farthestFrom(made[1], made[0]), 2 * spacing) << values << ": through files";
        const double rough[2] = {roughness(made[0]), roughness(made[1])};
        EXPECT_NEAR(rough[1] / rough[0], 1.0, 0.10)
            << values << ": roughness " << rough[0] << " in memory, " << rough[1]
            << " through files";
    }
}

// Three overlapping scans of a sphere, each seen along one direction (one
// with its grid mirrored), merged with noise reduction before and after
// the merge: in memory and through temporary files, the surface is
// consistently wound (every edge between two faces run once in each
// direction), its faces and normals face the scanners that saw them
// (outward), and the two are as rough as each other (within 10 %).
TEST(MergeChecks, MergeScansGivesAConsistentlyWoundSurfaceFacingTheScanners) {
    const SphereViews sphere("checks_sphere");
    const std::string out = temp("checks_sphere_merged.ply");
    std::string line = kMergeLine;
    line.replace(line.find("local_noise_reduction=0"), 23, "local_noise_reduction=1");
    line.replace(line.find("global_noise_reduction=0"), 24, "global_noise_reduction=1");
    double rough[2] = {0, 0};
    for (int largeData : {0, 1}) {
        const std::string what = largeData ? "through files" : "in memory";
        const ProgramRun result =
            run({"run", "--set", "Advanced/LDH Flag=" + std::to_string(largeData), "-e",
                 sphere.open(), "-e", line, "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << result.err;
        const MeshFile mesh = readMeshFile(out);
        std::remove(out.c_str());
        ASSERT_GT(mesh.faceCount(), 5000u) << what;
        const Winding winding = windingOf(mesh);
        EXPECT_GT(winding.interior, mesh.faceCount()) << what;
        EXPECT_EQ(winding.sameWay, 0u) << what << ": edges run the same way by both faces";
        EXPECT_EQ(winding.overfull, 0u) << what;
        EXPECT_EQ(shareOfFacesFacing(mesh, SphereViews::outward), 1.0) << what;
        EXPECT_EQ(shareOfNormalsFacing(mesh, SphereViews::outward), 1.0) << what;
        rough[largeData] = roughness(mesh.positions);
    }
    EXPECT_NEAR(rough[1] / rough[0], 1.0, 0.10)
        << "roughness " << rough[0] << " in memory, " << rough[1] << " through files";
}

// The meshes of grid_envel (two triangles per grid cell) and of Mesh Scan
// Lines (the strips between consecutive lines) are consistently wound and
// their faces face the scanner, whichever way the grid or the lines run:
// a scan seen from a centre, scans seen along one direction with a grid of
// either hand, a line scan.
TEST(MergeChecks, GridEnvelAndMeshScanLinesAreConsistentlyWoundFacingTheScanner) {
    const SphereViews sphere("checks_wound");
    SceneScanSettings settings;
    settings.rows = 40;
    settings.columns = 50;
    settings.step = 0.02;
    const std::string ptx = temp("checks_wound_scene.ptx");
    ASSERT_TRUE(writeScenePtx(ptx, sceneScan(0, settings)));
    LineSheetScan sheet;
    sheet.lines = 30;
    sheet.pointsPerLine = 100;
    const std::string lines = temp("checks_wound_lines.ply");
    writeCloud(lines, sheet.make());
    const NaxVector sheetView = NaxVector(0, 0.1, -1).normalized();
    const NaxVector scanner = sceneScanner(0);
    using Towards = std::function<NaxVector(const NaxVector&)>;
    struct Case {
        std::string what, path, command;
        Towards towards;
        double least;  // the least share of the faces facing the scanner
    };
    const auto against = [](const NaxVector& view) -> Towards {
        return [view](const NaxVector&) { return view.negated(); };
    };
    const Case cases[] = {
        {"grid_envel, from a centre", ptx, "grid_envel",
         [scanner](const NaxVector& p) { return scanner - p; }, 0.99},
        {"grid_envel, along a direction", sphere.path(0), "grid_envel", against(sphere.view(0)),
         1.0},
        {"grid_envel, along a direction, mirrored grid", sphere.path(2), "grid_envel",
         against(sphere.view(2)), 1.0},
        {"Mesh Scan Lines", lines, "dialog \"Mesh Scan Lines\"", against(sheetView), 0.99},
    };
    const std::string out = temp("checks_wound_mesh.ply");
    for (const Case& c : cases) {
        const ProgramRun result =
            run({"run", "-e", "open " + c.path, "-e", c.command, "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << c.what << "\n" << result.err;
        const MeshFile mesh = readMeshFile(out);
        std::remove(out.c_str());
        ASSERT_GT(mesh.faceCount(), 1000u) << c.what;
        const Winding winding = windingOf(mesh);
        EXPECT_GT(winding.interior, mesh.faceCount()) << c.what;
        EXPECT_EQ(winding.sameWay, 0u) << c.what << ": edges run the same way by both faces";
        EXPECT_EQ(winding.overfull, 0u) << c.what;
        EXPECT_GE(shareOfFacesFacing(mesh, c.towards), c.least) << c.what;
    }
    std::remove(ptx.c_str());
    std::remove(lines.c_str());
}

// The triangles of `a` that `b` does not have, a triangle being its three
// vertices in any order (the two meshes hold the same vertices).
size_t trianglesNotIn(const MeshFile& a, const MeshFile& b) {
    const auto sorted = [](const MeshFile& mesh) {
        std::set<std::array<std::int32_t, 3>> triangles;
        for (size_t f = 0; f < mesh.faceCount(); ++f) {
            std::array<std::int32_t, 3> corners = {mesh.faces[3 * f], mesh.faces[3 * f + 1],
                                                   mesh.faces[3 * f + 2]};
            std::sort(corners.begin(), corners.end());
            triangles.insert(corners);
        }
        return triangles;
    };
    const auto others = sorted(b);
    size_t count = 0;
    for (const auto& triangle : sorted(a))
        count += others.count(triangle) == 0;
    return count;
}

// The angles in degrees between the vertex normals of two meshes of the
// same vertices, smallest first.
std::vector<double> normalAngles(const MeshFile& a, const MeshFile& b) {
    std::vector<double> angles;
    for (size_t i = 0; i + 2 < a.normals.size() && i + 2 < b.normals.size(); i += 3) {
        const NaxVector u(a.normals[i], a.normals[i + 1], a.normals[i + 2]);
        const NaxVector v(b.normals[i], b.normals[i + 1], b.normals[i + 2]);
        const double cosine = dotProduct(u, v) / (u.length() * v.length());
        angles.push_back(std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / std::numbers::pi);
    }
    std::sort(angles.begin(), angles.end());
    return angles;
}

// The merge examples of the README (the tour's two scans made of the
// example line scan, thinned to every second row and column) and of the
// commands page (the same scans whole), merged with noise reduction before
// and after, through both paths: the figures those pages give, measured
// so. The same points and triangles either way, and for the README's the
// roughness (the median distance of a vertex from the plane of its 8
// nearest others) of 0.088 mm (the scans are in metres), the same vertices
// bit for bit, 74 triangles of either path that join other corners than
// the other path's, and vertex normals 1.4 degrees apart (the median; at
// most 2.0: the merge in memory codes its merged normals once more). The
// README's
// merges (Merge Scans through both paths, Combine Point Objects of the
// scans, and merge_point_objects of two copies of the line scan, in
// floats as asked) give the same result on the scans moved to survey
// coordinates.
TEST(MergeChecks, TheDocumentedMergeExamplesGiveTheirFiguresThroughBothPaths) {
    const std::string lines = temp("docs_merge_lines.ply");
    const std::string pass1 = temp("docs_merge_pass1.ply");
    const std::string pass2 = temp("docs_merge_pass2.ply");
    const std::string out = temp("docs_merge_merged.ply");
    ASSERT_EQ(runExecutable(MAKE_LINE_SCAN_PATH, {lines}).status, 0);
    const ProgramRun ordered =
        run({"run", "-e", "open " + lines, "-e", "dialog \"Order Scanlines\" Apply=press", "-e",
             "save " + pass1 + " " + pass2});
    ASSERT_EQ(ordered.status, 0) << ordered.err;
    const std::string farLines = temp("docs_merge_far_lines.ply");
    const std::string farPass1 = temp("docs_merge_far1.ply");
    const std::string farPass2 = temp("docs_merge_far2.ply");
    const std::string farOut = temp("docs_merge_far_merged.ply");
    writeFarCopy(lines, farLines);
    writeFarCopy(pass1, farPass1);
    writeFarCopy(pass2, farPass2);
    struct Case {
        const char* page;
        std::string steps;  // before the merge
        std::string merge;
        std::string saved;     // what the save line says
        double roughness = 0;  // 0: not given
        // Far from zero: the points a choice at a threshold moves (by less
        // than the spacing).
        int atThresholds = 0;
    };
    const Case cases[] = {
        {"README", "ordered_sample ratio=2",
         "merge_grid_objects reload_full_data=0 local_noise_reduction=1 global_registration=1 "
         "max_deviation=0.000001 max_iterations=20 spacing_enabled=1 spacing=0.02 "
         "target_enabled=0 target=0 ratio=4 global_noise_reduction=1 keep_points=0 "
         "envel_adv_flags=-1 remove_overlap_enabled=1 remove_overlap_maxdist=0.02",
         ": 9570 points, 18892 triangles", 0.088e-3, 2},
        {"commands page", "",
         "merge_grid_objects reload_full_data=0 local_noise_reduction=1 global_registration=1 "
         "max_deviation=0.000001 max_iterations=50 spacing_enabled=1 spacing=0.01 "
         "target_enabled=0 target=0 ratio=4 global_noise_reduction=1 keep_points=0 "
         "envel_adv_flags=-1 remove_overlap_enabled=1 remove_overlap_maxdist=0.01",
         ": 39313 points, 78111 triangles"},
    };
    MeshFile readme[2];  // the README's merge: [0] in memory, [1] through files
    for (const Case& c : cases)
        for (int largeData : {0, 1}) {
            std::vector<std::string> arguments = {"run", "--set",
                                                  "Advanced/LDH Flag=" + std::to_string(largeData),
                                                  "-e", "open " + pass1 + " " + pass2};
            if (!c.steps.empty()) arguments.insert(arguments.end(), {"-e", c.steps});
            arguments.insert(arguments.end(), {"-e", c.merge, "-e", "save " + out});
            const ProgramRun result = run(arguments);
            ASSERT_EQ(result.status, 0) << c.page << "\n" << result.err;
            EXPECT_TRUE(contains(result.out, c.saved)) << c.page << "\n" << result.out;
            const MeshFile mesh = readMeshFile(out);
            if (c.roughness > 0) {
                readme[largeData] = mesh;
                EXPECT_NEAR(roughness(mesh.positions), c.roughness, 0.002e-3)
                    << c.page << ", large data " << largeData;
                // The same far from zero.
                arguments[4] = "open " + farPass1 + " " + farPass2;
                arguments.back() = "save " + farOut;
                const ProgramRun far = run(arguments);
                ASSERT_EQ(far.status, 0) << c.page << " far from zero\n" << far.err;
                expectSameFarAway(std::string(c.page) + ", large data " + std::to_string(largeData),
                                  out, farOut, c.atThresholds, 0.02);
            }
            std::remove(out.c_str());
        }
    // The README's merge in memory and through temporary files.
    EXPECT_EQ(readme[0].positions, readme[1].positions);
    EXPECT_EQ(trianglesNotIn(readme[0], readme[1]), 74u);
    EXPECT_EQ(trianglesNotIn(readme[1], readme[0]), 74u);
    const std::vector<double> angles = normalAngles(readme[0], readme[1]);
    EXPECT_EQ(angles.size(), 9570u);
    if (!angles.empty()) {
        EXPECT_NEAR(angles[angles.size() / 2], 1.4, 0.05);
        EXPECT_NEAR(angles.back(), 2.0, 0.05);
    }
    // Combine Point Objects of the README's scans, and merge_point_objects
    // of two copies of the line scan in floats.
    struct Combination {
        std::string near, far;  // the open lines
        const char* line;
    };
    const Combination combinations[] = {
        {"open " + pass1 + " " + pass2, "open " + farPass1 + " " + farPass2,
         "merge_point_grid_objects name=Both remove_overlap=1 create_clusters=0 retain_normals=0 "
         "keep_original_data=0"},
        {"open " + lines + " " + lines, "open " + farLines + " " + farLines,
         "merge_point_objects name=M create_clusters=false double_precision=false"},
    };
    for (const Combination& c : combinations) {
        for (const auto& [open, path] : {std::pair(c.near, out), std::pair(c.far, farOut)}) {
            const ProgramRun result = run({"run", "-e", open, "-e", c.line, "-e", "save " + path});
            ASSERT_EQ(result.status, 0) << c.line << "\n" << result.err;
        }
        expectSameFarAway(c.line, out, farOut);
    }
    for (const std::string& path : {lines, pass1, pass2, out, farLines, farPass1, farPass2, farOut})
        std::remove(path.c_str());
}

// Two overlapping PTX scans of a plane, noisy along their rays, each seen
// from its scanner, at the origin and moved to survey coordinates (the
// same lines, the header's transform moving them): Merge Scans with every
// stage (noise reduction on the grids, registration, the best data,
// sampling, noise reduction as a whole), in memory and through temporary
// files, gives the same surface both ways, less the offset.
TEST(MergeChecks, MergeScansOfScansFromTheirScannersGivesTheSameSurfaceFarFromZero) {
    std::string open[2] = {"open", "open"};
    std::vector<std::string> files;
    for (int k = 0; k < 2; ++k) {
        const ScanCloud near = overlappingPlaneScan(k);
        ScanCloud far = near;
        for (size_t i = 0; i < far.positions.size(); ++i)
            far.positions[i] += kFar[i % 3];
        for (int a = 0; a < 3; ++a)
            far.grid.scanner[a] += kFar[a];
        for (int side = 0; side < 2; ++side) {
            files.push_back(
                temp("checks_far_ptx" + std::to_string(side) + std::to_string(k) + ".ptx"));
            ASSERT_TRUE(
                side ? writeScenePtx(files.back(), far,
                                     Matrix4::translation(NaxVector(kFar[0], kFar[1], kFar[2])))
                     : writeScenePtx(files.back(), near));
            open[side] += " " + files.back();
        }
    }
    const std::string merge =
        "merge_grid_objects reload_full_data=false local_noise_reduction=1 "
        "global_registration=true max_deviation=0.000001 max_iterations=20 spacing_enabled=true "
        "spacing=0.05 target_enabled=false target=0 ratio=4 global_noise_reduction=1 "
        "keep_points=false";
    const std::string out[2] = {temp("checks_far_ptx_near.ply"), temp("checks_far_ptx_far.ply")};
    for (int largeData : {0, 1}) {
        for (int side = 0; side < 2; ++side) {
            const ProgramRun result =
                run({"run", "--set", "Advanced/LDH Flag=" + std::to_string(largeData), "-e",
                     open[side], "-e", merge, "-e", "save " + out[side]});
            ASSERT_EQ(result.status, 0) << open[side] << "\n" << result.err;
        }
        expectSameFarAway("large data " + std::to_string(largeData), out[0], out[1]);
    }
    for (const std::string& path : files)
        std::remove(path.c_str());
    for (const std::string& path : out)
        std::remove(path.c_str());
}

// Two overlapping range scans of a plane, saved with their scanner
// positions and without, at the origin and moved to survey coordinates,
// merged with noise reduction and without registration (which slides two
// planes freely along each other): a scan whose file names no scanner is
// taken as seen from the world's origin, which far from zero is another
// place, so its normals face that far point and its noise is reduced along
// other rays; with the positions in the files the merge far away is the
// merge at the origin.
TEST(MergeChecks, ScansFarFromZeroMergeAsAtTheOriginWhenTheirFilesNameTheirScanners) {
    const std::string merge =
        "merge_grid_objects reload_full_data=false local_noise_reduction=1 "
        "global_registration=false max_deviation=0.000001 max_iterations=20 spacing_enabled=false "
        "spacing=0.01 target_enabled=false target=0 ratio=4 global_noise_reduction=1 "
        "keep_points=false";
    // Of the far result's vertices (the offset taken away): those beyond
    // 1 µm of the result at the origin, and those whose normal turned
    // against the nearest one's there.
    struct Apart {
        size_t vertices = 0, beyond = 0, turned = 0;
        double median = 0, most = 0;
    };
    const auto compare = [](const MeshFile& near, const MeshFile& far) {
        Apart apart;
        PointIndex index;
        index.build(near.positions.data(), static_cast<int>(near.positions.size() / 3));
        apart.vertices = far.positions.size() / 3;
        std::vector<double> distances;
        for (size_t v = 0; v < apart.vertices; ++v) {
            double p[3];
            for (int a = 0; a < 3; ++a)
                p[a] = far.positions[3 * v + a] - kFar[a];
            const NearestPoint q = index.nearest(p);
            if (!q.found()) continue;
            distances.push_back(std::sqrt(q.squaredDistance));
            apart.beyond += q.squaredDistance > 1e-8;
            const size_t w = static_cast<size_t>(q.id - 1);
            double dot = 0;
            for (int a = 0; a < 3; ++a)
                dot += near.normals[3 * w + a] * far.normals[3 * v + a];
            apart.turned += dot < 0;
        }
        std::sort(distances.begin(), distances.end());
        if (!distances.empty()) {
            apart.median = distances[distances.size() / 2];
            apart.most = distances.back();
        }
        return apart;
    };
    Apart apart[2];  // [named scanner]
    for (const bool named : {false, true}) {
        std::string open[2] = {"open", "open"};
        std::vector<std::string> files;
        for (int k = 0; k < 2; ++k) {
            ScanCloud near = overlappingPlaneScan(k);
            near.grid.hasScanner = named;
            const std::string tag = std::to_string(named) + std::to_string(k) + ".ply";
            files.push_back(temp("checks_named" + tag));
            writeCloud(files.back(), near);
            files.push_back(temp("checks_named_far" + tag));
            writeFarCopy(files[files.size() - 2], files.back());
            open[0] += " " + files[files.size() - 2];
            open[1] += " " + files.back();
        }
        MeshFile results[2];
        for (int side = 0; side < 2; ++side) {
            files.push_back(temp("checks_named_out" + std::to_string(side) + ".ply"));
            const ProgramRun result =
                run({"run", "-e", open[side], "-e", merge, "-e", "save " + files.back()});
            ASSERT_EQ(result.status, 0) << open[side] << "\n" << result.err;
            EXPECT_EQ(contains(result.out, "no scanner position: taken as the origin"), !named);
            results[side] = readMeshFile(files.back());
            ASSERT_FALSE(results[side].normals.empty());
        }
        apart[named] = compare(results[0], results[1]);
        for (const std::string& path : files)
            std::remove(path.c_str());
    }
    for (const bool named : {false, true})
        std::cout << "far from zero, " << (named ? "scanners named: " : "no scanner named: ")
                  << apart[named].beyond << " of " << apart[named].vertices
                  << " vertices beyond 0.1 mm, median " << apart[named].median * 1e6 << " um, most "
                  << apart[named].most * 1e6 << " um, " << apart[named].turned
                  << " normals turned\n";
    // Named: the same surface.
    EXPECT_EQ(apart[1].turned, 0u);
    EXPECT_EQ(apart[1].beyond, 0u);
    EXPECT_LT(apart[1].most, 1e-6);
    // Not named: seen from a point far away, the surface faces it.
    EXPECT_GT(apart[0].turned * 4, apart[0].vertices);
}

// Scans of doubles near zero (the scene's PTX scans: coordinates a float
// does not hold) merge in doubles: Combine Point Objects with Remove
// Overlap, and Merge Scans in memory and through temporary files, keep the
// doubles. A kept point that no other scan's surface joined is its scan's
// point bit for bit, one that was joined lies at the mean of the surfaces
// in doubles: no merged point is a scan's point rounded to floats (three
// coordinates a float holds, the low 29 bits of each double zero).
TEST(MergeChecks, MergesOfDoublesNearZeroKeepTheirPointsBitForBit) {
    const FourSceneScans scenes("checks_doubles");
    std::vector<double> sources;
    for (const std::string& path : scenes.paths) {
        const std::vector<double> xyz = readCloud(path).positions;
        sources.insert(sources.end(), xyz.begin(), xyz.end());
    }
    PointIndex index;
    index.build(sources.data(), static_cast<int>(sources.size() / 3));
    const std::string out = temp("checks_doubles_out.ply");
    struct Case {
        std::string line;
        int largeData;
    };
    const Case cases[] = {
        {"merge_point_grid_objects name=all remove_overlap=1 create_clusters=0 "
         "retain_normals=0 keep_original_data=0",
         0},
        {kMergeLine, 0},
        {kMergeLine, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 24) + ", large data " + std::to_string(c.largeData));
        const ProgramRun result =
            run({"run", "--set", "Advanced/LDH Flag=" + std::to_string(c.largeData), "-e",
                 scenes.open, "-e", c.line, "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(readFile(out).substr(0, 400), "property double x\n"));
        const std::vector<double> merged = readMeshFile(out).positions;
        std::remove(out.c_str());
        ASSERT_FALSE(merged.empty());
        size_t same = 0, floats = 0;
        for (size_t i = 0; i < merged.size(); i += 3) {
            const NearestPoint q = index.nearest(&merged[i]);
            ASSERT_TRUE(q.found());
            const double* s = &sources[3 * static_cast<size_t>(q.id - 1)];
            same += std::equal(s, s + 3, &merged[i]);
            floats += std::all_of(&merged[i], &merged[i] + 3, [](double v) {
                return (std::bit_cast<std::uint64_t>(v) & ((std::uint64_t{1} << 29) - 1)) == 0;
            });
        }
        EXPECT_EQ(floats, 0u) << same << " of " << merged.size() / 3 << " kept bit for bit";
        EXPECT_GT(same, merged.size() / 3 / 10);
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
            [&tmp, seen = false](const std::string&) mutable {
                return seen = seen || !tmp.entries().empty();
            },
            signals);
        ASSERT_TRUE(result.sent) << signals << ": the temporary files were never made\n"
                                 << result.err;
        EXPECT_EQ(result.signal, SIGINT) << result.err;
        if (signals == 1) {
            EXPECT_TRUE(contains(result.err, "the objects are as they were")) << result.err;
        }
        EXPECT_FALSE(exists(out));
        EXPECT_TRUE(tmp.entries().empty()) << signals << ": " << joined(tmp.entries());
    }
}
