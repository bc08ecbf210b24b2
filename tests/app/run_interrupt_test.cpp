// Ctrl+C during the long point-cloud commands: `cloudops run` answers it
// with status 130, the cancel line and nothing saved, within a bound
// generous enough for a loaded 2-core machine (and the address sanitizer).
// Each command is interrupted as soon as its busy text shows, so that
// nearly all of its work is still ahead: the octree or locator build over
// every point, then the rating, orientation or neighbourhood queries.
//
// The inputs are small, so that the test stays cheap: a sphere of 100,000
// points with normals pointing every which way, and a line scan of 2,000
// points that `interpolate_scanlines spacing=0.001` turns into about
// 150,000 (1 mm along the lines, the strips between them filled with
// points of no line), the kind of cloud on which computing and orienting
// normals took minutes and could not be cancelled. The unit tests of the
// orienter, the fixer and the hole filler show where each of them stops.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "program_run.h"
#include "support/line_sheet_scan.h"
#include "support/normal_shapes.h"

using namespace program_test;

namespace {

// Seconds a user may wait after Ctrl+C.
constexpr double kAnswerBound = 10.0;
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

TEST(RunInterrupt, CtrlCIsAnsweredSoonInTheLongPointCommands) {
    const std::string sphere = temp("interrupt-sphere.ply"), lines = temp("interrupt-lines.ply");
    const std::string out = temp("interrupt-out.ply");
    writeCloud(sphere, scatteredSphere());
    // One pass of 20 lines of 100 points 1 cm apart, the lines 3 to 6 cm
    // apart.
    LineSheetScan sheet;
    sheet.lines = 20;
    sheet.pointsPerLine = 100;
    writeCloud(lines, sheet.make());
    const std::string resample = "interpolate_scanlines spacing=0.001";
    struct Case {
        const std::string* file;
        std::vector<std::string> lines;  // after open, before save
        const char* busy;                // the busy text that starts the work
        const char* reason;              // the line that says it was cancelled
    };
    const Case cases[] = {
        {&sphere,
         {"repair_point_normals action=3"},
         "Orienting normals...",
         "repair_point_normals: cancelled; the objects are as they were"},
        {&sphere,
         {"dialog \"Orient Normals\""},
         "Orienting normals...",
         "dialog \"Orient Normals\": cancelled; the objects are as they were"},
        {&sphere,
         {"repair_point_normals action=0"},
         "Recomputing normals...",
         "repair_point_normals: cancelled; the objects are as they were"},
        // The cap above z = -0.4: 70,000 points around the hole.
        {&sphere,
         {"select box -2 -2 -0.4 2 2 2", "dialog \"Fill Point Holes\" Apply=press"},
         "Filling Hole...",
         "dialog \"Fill Point Holes\": cancelled; the objects are as they were"},
        // The resampled line scan: its normals computed (the points of no
        // line fitted over large neighbourhoods), then oriented.
        {&lines,
         {resample, "repair_point_normals action=3"},
         "Computing normals...",
         "repair_point_normals: cancelled; the objects are as they were"},
        {&lines,
         {resample, "dialog \"Orient Normals\""},
         "Orienting normals...",
         "dialog \"Orient Normals\": cancelled; the objects are as they were"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        std::vector<std::string> arguments = {"run", "-e", "open " + *c.file};
        for (const std::string& line : c.lines)
            arguments.insert(arguments.end(), {"-e", line});
        arguments.insert(arguments.end(), {"-e", "save " + out});
        const InterruptedRun result = runInterrupted(arguments, c.busy);
        ASSERT_TRUE(result.sent) << result.err;
        ASSERT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 130) << result.err;
        EXPECT_LT(result.secondsToExit, kAnswerBound) << result.err;
        // The sphere keeps its points; the line scan its resampled ones.
        const std::string count =
            c.file == &sphere ? " (" + std::to_string(kSpherePoints) + " points)" : " (";
        EXPECT_TRUE(contains(result.err, std::string(c.reason) + count)) << result.err;
        EXPECT_FALSE(exists(out));
        std::remove(out.c_str());
    }
    std::remove(sphere.c_str());
    std::remove(lines.c_str());
}

}  // namespace
