// Spherical Scan Debug from `cloudops run`: on a spherical PTX scan it
// prints the object's frame and a test point on the unit sphere, and the
// scan saved afterwards holds exactly the points it was opened with; on a
// point cloud it is refused with one line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/spherical_ptx.h"

using namespace program_test;

namespace {

TEST(RunSphericalScanDebug, PrintsAUnitTestPointAndLeavesTheSavedPointsAsTheyWere) {
    SphericalPtx ptx;
    ptx.scanner = NaxVector(0.3, -0.2, 1.1);
    ptx.azimuth0 = 2.9;  // the columns cross the half turn
    ptx.emptyColumns = {9};
    const std::string in = temp("sphere-debug.ptx");
    std::ofstream(in) << ptx.text();
    const ScanCloud input = readCloud(in);
    ASSERT_GT(input.size(), 0u);

    // With Toggle View pressed once (the scan's own points shown again) and
    // without (closing the command puts them back).
    for (const std::string line :
         {"dialog \"Spherical Scan Debug\" ToggleView=press", "dialog \"Spherical Scan Debug\""}) {
        SCOPED_TRACE(line);
        const std::string out = temp("sphere-debug-out.ply");
        const ProgramRun result = run({"run", "-e", "open " + in, "-e", line, "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << result.err;
        // The frame (identity: four lines) and the test point.
        EXPECT_TRUE(contains(result.err, "1 0 0\n0 1 0\n0 0 1\n0 0 0\ntest point: ("))
            << result.err;
        const size_t at = result.err.find("test point: (");
        ASSERT_NE(at, std::string::npos);
        std::istringstream text(result.err.substr(at + 12));
        NaxVector q;
        char c = 0;
        text >> c >> q.x >> c >> q.y >> c >> q.z >> c;
        ASSERT_FALSE(text.fail()) << result.err;
        EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), 1, 1e-6) << result.err;
        // The program's own line for the step: one line.
        EXPECT_TRUE(contains(result.out, line + ": " + std::to_string(input.size()) + " -> " +
                                             std::to_string(input.size()) + " points"))
            << result.out;

        const ScanCloud saved = readCloud(out);
        EXPECT_EQ(saved.positions, input.positions);
        EXPECT_EQ(saved.grid.cells, input.grid.cells);
        std::remove(out.c_str());
    }
    std::remove(in.c_str());
}

TEST(RunSphericalScanDebug, APointCloudIsRefusedWithOneLine) {
    ScanCloud cloud;
    for (int i = 0; i < 10; ++i)
        cloud.positions.insert(cloud.positions.end(), {i * 1.0, 0.5, -i * 0.25});
    const std::string in = temp("sphere-debug-points.xyz");
    writeCloud(in, cloud);
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "dialog \"Spherical Scan Debug\""});
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(lineCount(result.err), 1) << result.err;
    EXPECT_TRUE(contains(result.err, "Spherical Scan Debug")) << result.err;
    EXPECT_FALSE(contains(result.err, "test point")) << result.err;
    std::remove(in.c_str());
}

}  // namespace
