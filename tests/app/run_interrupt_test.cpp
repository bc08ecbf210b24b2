// Ctrl+C during the long point-cloud commands: `cloudops run` answers it
// with status 130, the cancel line and nothing saved, within a bound
// generous enough for a loaded 2-core machine (and the address sanitizer).
// Each command is interrupted as soon as its busy text shows, so that
// nearly all of its work is still ahead: the octree or locator build over
// every point, then the rating, orientation or neighbourhood queries.
//
// The inputs are small, so that the test stays cheap: a sphere of 100,000
// points with normals pointing every which way, and a line scan of 7,200
// points that `interpolate_scanlines spacing=0.001` turns into about
// 150,000 (1 mm along the lines, the strips between them filled with
// points of no line), the kind of cloud on which computing and orienting
// normals took minutes and could not be cancelled. The unit tests of the
// orienter, the fixer and the hole filler show where each of them stops.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "program_run.h"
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

// One pass of 60 lines of 120 points over a curved surface, as a stripe
// scanner takes it: points 1 cm apart along x, lines 2 cm apart in y, a
// little range noise, each line with the scanner's viewing direction.
ScanCloud lineScan() {
    constexpr int kLines = 60;
    constexpr int kPerLine = 120;
    ScanCloud cloud;
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 0.0005);
    for (int k = 0; k < kLines; ++k) {
        for (int i = 0; i < kPerLine; ++i) {
            const double x = 0.01 * i;
            const double y = -0.6 + 0.02 * k;
            cloud.positions.insert(cloud.positions.end(),
                                   {x, y, 0.15 * std::sin(2 * x) + 0.1 * y * y + noise(random)});
            cloud.scanLines.records.insert(cloud.scanLines.records.end(),
                                           {std::uint16_t{1}, static_cast<std::uint16_t>(k + 1),
                                            static_cast<std::uint16_t>(i + 1)});
        }
        ScanLineDirection d;
        d.scan = 1;
        d.line = static_cast<std::uint16_t>(k + 1);
        const double length = std::sqrt(0.2 * 0.2 + 1.0);
        d.direction[1] = 0.2 / length;
        d.direction[2] = -1.0 / length;
        cloud.scanLines.directions.push_back(d);
    }
    return cloud;
}

TEST(RunInterrupt, CtrlCIsAnsweredSoonInTheLongPointCommands) {
    const std::string sphere = temp("interrupt-sphere.ply"), lines = temp("interrupt-lines.ply");
    const std::string out = temp("interrupt-out.ply");
    writeCloud(sphere, scatteredSphere());
    writeCloud(lines, lineScan());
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
