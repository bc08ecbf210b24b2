// Ctrl+C during the long point commands: `cloudops run` answers it with
// status 130 and the cancel line, runs no later stage of the step, saves
// nothing and leaves no temporary file or folder behind. Each command is
// interrupted as soon as it shows that it runs (at its busy text, where the
// program waits for the interrupt, or once its temporary disk object is
// there), so that nearly all of its work is still ahead: the octree or
// locator build over every point, then the rating, orientation, component
// or neighbourhood passes. Nothing here is timed: the unit tests of the
// algorithms show where each of them stops, and scripts/interrupt-latency
// measures how long a user waits.
//
// The inputs are small, so that the test stays cheap: a sphere of 100,000
// points with normals pointing every which way, and a line scan of 2,000
// points that `interpolate_scanlines spacing=0.001` turns into about
// 150,000 (1 mm along the lines, the strips between them filled with
// points of no line), the kind of cloud on which computing and orienting
// normals took minutes and could not be cancelled.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/line_sheet_scan.h"
#include "support/normal_shapes.h"
#include "support/synthetic_scanner.h"

using namespace program_test;

namespace {

constexpr int kSpherePoints = 100000;

// The sphere with every normal reversed or not at random (unoriented).
ScanCloud scatteredSphere() {
    const NormalShape sphere = sphereShape(kSpherePoints, 1.0, 0.0, 0.0, 0.0, 0.0);
    ScanCloud cloud;
    cloud.positions = sphere.xyz;
    cloud.normals = sphere.normals;
    std::mt19937 random(11);
    for (int i = 0; i < sphere.size(); ++i)
        if (random() % 2)
            for (int a = 0; a < 3; ++a)
                cloud.normals[3 * static_cast<size_t>(i) + a] *= -1.0;
    return cloud;
}

// Whether `folder` holds an entry whose name starts with `prefix`.
bool holds(const std::string& folder, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(RunInterrupt, CtrlCStopsTheLongPointCommands) {
    const std::string sphere = temp("interrupt-sphere.ply"), lines = temp("interrupt-lines.ply");
    const std::string out = temp("interrupt-out.ply");
    const std::string temporary = temp("interrupt-tmp");
    writeCloud(sphere, scatteredSphere());
    // One pass of 20 lines of 100 points 1 cm apart, the lines 3 to 6 cm
    // apart.
    LineSheetScan sheet;
    sheet.lines = 20;
    sheet.pointsPerLine = 100;
    writeCloud(lines, sheet.make());
    const std::string resample = "interpolate_scanlines spacing=0.001";
    const std::string sphereCount = " (" + std::to_string(kSpherePoints) + " points)";
    const std::string cancelled = ": cancelled; the objects are as they were";
    // Interrupt as soon as the output shows `text`, or the temporary
    // folder a disk object whose name starts with "cloudops-disk-".
    const std::string disk = "cloudops-disk-";
    struct Case {
        const std::string* file;
        std::vector<std::string> lines;  // after open, before save
        std::string start;               // the text that starts the work, or `disk`
        std::string reason;              // what the error says
        std::string later = "";          // a later stage's text, never shown
    };
    const std::string opened = "open " + sphere + ": " + std::to_string(kSpherePoints) + " points";
    const Case cases[] = {
        {&sphere,
         {"repair_point_normals action=3"},
         "Orienting normals...",
         "repair_point_normals" + cancelled + sphereCount},
        {&sphere,
         {"dialog \"Orient Normals\""},
         "Orienting normals...",
         "dialog \"Orient Normals\"" + cancelled + sphereCount},
        {&sphere,
         {"repair_point_normals action=0"},
         "Recomputing normals...",
         "repair_point_normals" + cancelled + sphereCount},
        // The cap above z = -0.4: 70,000 points around the hole.
        {&sphere,
         {"select box -2 -2 -0.4 2 2 2", "dialog \"Fill Point Holes\" Apply=press"},
         "Filling Hole...",
         "dialog \"Fill Point Holes\"" + cancelled + sphereCount},
        {&sphere,
         {"select_outliers sensitivity=50"},
         "Computing point to model distances...",
         "select_outliers" + cancelled + sphereCount},
        {&sphere,
         {"select_disconnected_components separation=1 size=10"},
         "Computing point to model distances...",
         "select_disconnected_components" + cancelled + sphereCount},
        {&sphere,
         {"curvature_sample percentage=50"},
         "Computing local curvature values...",
         "curvature_sample" + cancelled + sphereCount},
        // A patch at the top grows to the whole sphere, pass by pass.
        {&sphere,
         {"select box -0.3 -0.3 0.8 0.3 0.3 1.2", "dialog \"Select Primitive\" Fill=press"},
         "Selecting Primitive...",
         "dialog \"Select Primitive\"" + cancelled + sphereCount},
        {&sphere, {"smooth level=4"}, "Smoothing points...", "smooth level=4 type=2" + cancelled},
        // Through a disk object in chunks of 22,727 points (88 bytes each).
        {&sphere,
         {"smooth level=1 memory=2000000"},
         disk,
         "smooth level=1 type=2 memory=2000000" + cancelled},
        // The cancel is no refusal of the spacing.
        {&lines,
         {"interpolate_scanlines spacing=0.0005"},
         "Resampling...",
         "interpolate_scanlines" + cancelled + " (" + std::to_string(sheet.lines * 100) +
             " points)"},
        // The resampled line scan: its normals computed (the points of no
        // line fitted over large neighbourhoods), then oriented.
        {&lines,
         {resample, "repair_point_normals action=3"},
         "Computing normals...",
         "repair_point_normals" + cancelled + " (",
         "Orienting normals..."},
        {&lines,
         {resample, "dialog \"Orient Normals\""},
         "Orienting normals...",
         "dialog \"Orient Normals\"" + cancelled + " ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        std::filesystem::remove_all(temporary);
        std::filesystem::create_directories(temporary);
        std::vector<std::string> arguments = {"run", "-e", "open " + *c.file};
        for (const std::string& line : c.lines)
            arguments.insert(arguments.end(), {"-e", line});
        arguments.insert(arguments.end(), {"-e", "save " + out});
        const auto started = [&](const std::string& output) {
            return c.start == disk ? holds(temporary, disk) : contains(output, c.start);
        };
        // At a text the program waits for the interrupt (the step's work
        // all ahead, however fast the machine); the disk object is there for
        // the whole of the chunked smoothing.
        InterruptOptions options{true, {"TMPDIR=" + temporary}};
        if (c.start != disk) options.environment.push_back(pauseAtStep(c.start));
        const InterruptedRun result = runInterruptedWhen(arguments, started, 1, options);
        ASSERT_TRUE(result.sent) << result.err;
        ASSERT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 130) << result.err;
        EXPECT_TRUE(contains(result.err, c.reason)) << result.err;
        if (!c.later.empty()) {
            EXPECT_FALSE(contains(result.err, c.later)) << result.err;
        }
        EXPECT_FALSE(contains(result.err, "too fine")) << result.err;
        EXPECT_FALSE(exists(out));
        EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "a temporary file or folder is left";
        std::remove(out.c_str());
    }
    std::filesystem::remove_all(temporary);
    std::remove(sphere.c_str());
    std::remove(lines.c_str());
}

// refine_point_grid on a scan whose refinement takes a while (a plane of
// 800 x 1000 points, four times as many after), interrupted as soon as it
// shows that it runs: the step says it was cancelled, the scan is as it was
// and nothing is saved. The unit tests of the refinement show that each of
// its passes (the quads found, their points made, the renumbering in grid
// order) stops at a cancel.
TEST(RunInterrupt, RefineIsCancelledAndLeavesTheScanAsItWas) {
    SyntheticScan s;
    s.rows = 800;
    s.columns = 1000;
    s.fromCentre = false;
    s.step = 0.001;
    const size_t count = static_cast<size_t>(s.rows) * static_cast<size_t>(s.columns);
    const std::string in = temp("refine-plane.ply"), out = temp("refine-plane-out.ply");
    writeCloud(in, toScanCloud(generateScan(s)));
    const InterruptedRun result = runInterrupted(
        {"run", "-e", "open " + in, "-e", "refine_point_grid", "-e", "save " + out}, "Refining...");
    ASSERT_TRUE(result.sent) << result.err;
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_TRUE(
        contains(result.err, "refine_point_grid: cancelled; the objects are as they were (" +
                                 std::to_string(count) + " points)"))
        << result.err;
    EXPECT_FALSE(exists(out));
    std::remove(in.c_str());
}

}  // namespace
