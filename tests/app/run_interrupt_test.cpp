// Ctrl+C during the long point-cloud commands: how long `cloudops run`
// takes to answer it. Each command runs on a sphere of 1.5 million points
// with normals pointing every which way, and is interrupted as soon as its
// busy text shows, so that nearly all of its work is still ahead (on a
// loaded machine orienting takes 15 to 20 s and filling the cap's hole 30 s;
// the orienter and the hole filler's spacing measure used to take no Ctrl+C
// at all until they were done). The answer must come within a bound
// generous enough for a loaded 2-core machine, with status 130, nothing
// saved and the objects as they were.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "program_run.h"
#include "support/normal_shapes.h"

using namespace program_test;

namespace {

// Seconds a user may wait after Ctrl+C.
constexpr double kAnswerBound = 10.0;
constexpr int kPoints = 1500000;

// The sphere with every normal reversed or not at random (unoriented).
ScanCloud scatteredSphere() {
    const NormalShape sphere = sphereShape(kPoints, 1.0, 0.0, 0.0, 0.0, 0.0);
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
    const std::string in = temp("interrupt-sphere.ply"), out = temp("interrupt-out.ply");
    writeCloud(in, scatteredSphere());
    struct Case {
        std::vector<std::string> lines;  // after open, before save
        const char* busy;                // the busy text that starts the work
        const char* reason;              // the line that says it was cancelled
    };
    const Case cases[] = {
        {{"repair_point_normals action=3"},
         "Orienting normals...",
         "repair_point_normals: cancelled; the objects are as they were"},
        {{"dialog \"Orient Normals\""},
         "Orienting normals...",
         "dialog \"Orient Normals\": cancelled; the objects are as they were"},
        {{"repair_point_normals action=0"},
         "Recomputing normals...",
         "repair_point_normals: cancelled; the objects are as they were"},
        // The cap above z = 0.2: 600,000 points around the hole.
        {{"select box -2 -2 0.2 2 2 2", "dialog \"Fill Point Holes\" Apply=press"},
         "Filling Hole...",
         "dialog \"Fill Point Holes\": cancelled; the objects are as they were"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        std::vector<std::string> arguments = {"run", "-e", "open " + in};
        for (const std::string& line : c.lines)
            arguments.insert(arguments.end(), {"-e", line});
        arguments.insert(arguments.end(), {"-e", "save " + out});
        const InterruptedRun result = runInterrupted(arguments, c.busy);
        ASSERT_TRUE(result.sent) << result.err;
        ASSERT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 130) << result.err;
        EXPECT_LT(result.secondsToExit, kAnswerBound) << result.err;
        EXPECT_TRUE(contains(result.err,
                             std::string(c.reason) + " (" + std::to_string(kPoints) + " points)"))
            << result.err;
        EXPECT_FALSE(exists(out));
        std::remove(out.c_str());
    }
    std::remove(in.c_str());
}

}  // namespace
