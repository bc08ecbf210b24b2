// Where the data sit must not change what a normal orienter or Compute
// Distance decides. Orient Normals and Repair Normals' Auto Orient turn the
// normals of open noisy patches to one side, and that side (the one the
// point with the smallest x decides) is the same at the origin and at survey
// coordinates (6e6, 4e6, 100) stored as doubles, point by point. Compute
// Distance reports a median and an average within its minimum and maximum,
// in the report and in the per-object table, also when every distance is
// smaller than a histogram bin (coincident clouds, a copy lifted by a
// fraction of a bin) or 0, and the same figures near and far. Orient Normals leaves a point alone
// in its rating radius without a normal, Repair Normals gives it one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

using namespace program_test;

namespace {

const double kSurveyCoordinates[3] = {6e6, 4e6, 100};

// A uniform value in [0, 1) from the generator's own output (whose sequence
// the standard fixes, unlike its distributions').
double unitUniform(std::mt19937& random) {
    return static_cast<double>(random()) / 4294967296.0;
}

// An open noisy patch of 3,000 points, 3 x 2 wide, around z = 0, moved by
// `offset`, with normals near z, slightly tilted, of random sign. Each seed
// gives another patch.
ScanCloud noisyOpenPatch(unsigned seed, const double offset[3]) {
    std::mt19937 random(seed);
    ScanCloud cloud;
    for (int i = 0; i < 3000; ++i) {
        const double x = 3.0 * unitUniform(random), y = 2.0 * unitUniform(random);
        const double z = 0.004 * (unitUniform(random) - 0.5);
        cloud.positions.insert(cloud.positions.end(),
                               {x + offset[0], y + offset[1], z + offset[2]});
        // Tilted by up to 4 degrees: the tilt of the point with the smallest
        // x decides the final side.
        const double tx = 0.1 * (unitUniform(random) - 0.5), ty = 0.1 * (unitUniform(random) - 0.5);
        const double sign = unitUniform(random) < 0.5 ? -1.0 : 1.0;
        const double length = std::sqrt(tx * tx + ty * ty + 1.0);
        cloud.normals.insert(cloud.normals.end(),
                             {sign * tx / length, sign * ty / length, sign / length});
    }
    return cloud;
}

// Runs `line` on the patches of the seeds moved by `offset`, all open
// together; answers the saved patches.
std::vector<ScanCloud> orientedPatches(const std::string& line, const std::vector<unsigned>& seeds,
                                       const double offset[3], const std::string& stem) {
    std::vector<std::string> in, out;
    std::string open = "open", save = "save";
    for (unsigned seed : seeds) {
        in.push_back(temp(stem + "-" + std::to_string(seed) + ".ply"));
        out.push_back(temp(stem + "-" + std::to_string(seed) + "-out.ply"));
        writeCloud(in.back(), noisyOpenPatch(seed, offset));
        open += " " + in.back();
        save += " " + out.back();
    }
    const ProgramRun result = run({"run", "--quiet", "-e", open, "-e", line, "-e", save});
    std::vector<ScanCloud> patches;
    EXPECT_EQ(result.status, 0) << line << "\n" << result.err;
    if (result.status == 0)
        for (const std::string& path : out)
            patches.push_back(readCloud(path));
    for (const std::vector<std::string>* paths : {&in, &out})
        for (const std::string& path : *paths)
            std::remove(path.c_str());
    return patches;
}

TEST(RunOrientDistance, OrientersTurnAPatchFarAwayAsAtTheOrigin) {
    const std::vector<unsigned> seeds = {1, 2, 3, 4};
    for (const char* line : {"dialog \"Orient Normals\"", "repair_point_normals action=3"}) {
        SCOPED_TRACE(line);
        const double zero[3] = {0, 0, 0};
        const std::vector<ScanCloud> atZero = orientedPatches(line, seeds, zero, "orient-near");
        const std::vector<ScanCloud> farAway =
            orientedPatches(line, seeds, kSurveyCoordinates, "orient-far");
        ASSERT_EQ(farAway.size(), seeds.size());
        ASSERT_EQ(atZero.size(), seeds.size());
        int up = 0;
        for (size_t k = 0; k < seeds.size(); ++k) {
            SCOPED_TRACE("patch " + std::to_string(seeds[k]));
            const ScanCloud& far = farAway[k];
            const ScanCloud& zeroPatch = atZero[k];
            ASSERT_EQ(far.size(), zeroPatch.size());
            ASSERT_TRUE(far.hasNormals() && zeroPatch.hasNormals());
            // Every normal on one side of the patch, the same side far away
            // as at the origin, point by point, and nearly the same normal.
            int sameSide = 0, zeroUp = 0;
            double worst = 0;
            for (size_t i = 0; i < far.size(); ++i) {
                const double* a = &zeroPatch.normals[3 * i];
                const double* b = &far.normals[3 * i];
                const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
                sameSide += dot > 0;
                zeroUp += a[2] > 0;
                worst = std::fmax(worst, std::acos(std::fmin(1.0, std::fabs(dot))));
            }
            EXPECT_EQ(sameSide, static_cast<int>(far.size()));
            EXPECT_TRUE(zeroUp == 0 || zeroUp == static_cast<int>(far.size())) << zeroUp;
            EXPECT_LT(worst * 180 / std::numbers::pi, 0.5);
            up += zeroUp > 0;
        }
        // The patches do not all end on one side: which side is decided by
        // the point with the smallest x, and a test of the same side far
        // away means something only when that point matters.
        EXPECT_GT(up, 0);
        EXPECT_LT(up, static_cast<int>(seeds.size()));
    }
}

// Orient Normals estimates a missing normal in the neighbourhood it rates
// points in (the radius of about 60 neighbours, never grown); Repair
// Normals computes missing normals first, growing a point's neighbourhood
// up to ten times the radius of about 40 neighbours until it holds more
// than six points. A point alone in the first but not in the second keeps
// no normal (0 0 0) after Orient Normals, and gets one from Auto Orient;
// every other point gets a unit normal from both.
TEST(RunOrientDistance, OnlyRepairGivesAPointAloneInItsRatingRadiusANormal) {
    ScanCloud cloud;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            cloud.positions.insert(cloud.positions.end(), {0.01 * i, 0.01 * j, 0.0});
    // 0.1 above the lattice's middle: about 2.5 times the rating radius.
    cloud.positions.insert(cloud.positions.end(), {0.095, 0.095, 0.1});
    const std::string in = temp("orient-alone.ply"), out = temp("orient-alone-out.ply");
    writeCloud(in, cloud);
    const struct {
        const char* line;
        bool aloneHasNormal;
    } cases[] = {{"dialog \"Orient Normals\"", false}, {"repair_point_normals action=3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ProgramRun result =
            run({"run", "--quiet", "-e", "open " + in, "-e", c.line, "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << result.err;
        const ScanCloud saved = readCloud(out);
        ASSERT_EQ(saved.size(), cloud.size());
        ASSERT_TRUE(saved.hasNormals());
        for (size_t i = 0; i < saved.size(); ++i) {
            const double* n = &saved.normals[3 * i];
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const bool alone = i + 1 == saved.size();
            EXPECT_NEAR(length, alone && !c.aloneHasNormal ? 0.0 : 1.0, 1e-3) << "point " << i;
        }
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// Compute Distance's figures: the report's minimum, average, median and
// maximum and the table's rows (minimum, maximum, median, average of each
// object).
struct DistanceFigures {
    std::string report;  // the report's lines, as printed
    double minimum = NAN, average = NAN, median = NAN, maximum = NAN;
    // Minimum, maximum, median and average per object.
    std::vector<std::vector<double>> rows;
};

DistanceFigures computeDistanceFigures(const ScanCloud& a, const ScanCloud& b,
                                       const std::string& stem) {
    const std::string first = temp(stem + "-a.ply"), second = temp(stem + "-b.ply");
    writeCloud(first, a);
    writeCloud(second, b);
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + first + " " + second, "-e",
             "compute_distance radius=0.5 sampling=1 select=0 unknown_00=0 unknown_01=0 "
             "unknown_02=6 unknown_03=0 unknown_04=0 unknown_05=0 unknown_06=0 unknown_07=3"});
    std::remove(first.c_str());
    std::remove(second.c_str());
    EXPECT_EQ(result.status, 0) << result.err;
    DistanceFigures figures;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        double value = 0, low = 0, average = 0, high = 0, median = 0;
        if (std::sscanf(line.c_str(), "Minimum Distance: %lf", &value) == 1)
            figures.minimum = value;
        if (std::sscanf(line.c_str(), "Average Distance: %lf", &value) == 1)
            figures.average = value;
        if (std::sscanf(line.c_str(), "Median Distance: %lf", &value) == 1) figures.median = value;
        if (std::sscanf(line.c_str(), "Maximum Distance: %lf", &value) == 1)
            figures.maximum = value;
        if (line.find(" Distance: ") != std::string::npos || line.rfind("Samples: ", 0) == 0)
            figures.report += line + "\n";
        const size_t at = line.find("): minimum ");
        if (line.rfind("Distance Info: object ", 0) == 0 && at != std::string::npos &&
            std::sscanf(line.c_str() + at, "): minimum %lf, average %lf, maximum %lf, median %lf",
                        &low, &average, &high, &median) == 4)
            figures.rows.push_back({low, high, median, average});
    }
    return figures;
}

ScanCloud wavyLattice(const double offset[3], double lift) {
    ScanCloud cloud;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 30; ++j) {
            // A gentle wave, so that the clouds are no exact lattice.
            const double z = 0.002 * std::sin(0.7 * i) * std::cos(0.5 * j) + lift;
            cloud.positions.insert(cloud.positions.end(),
                                   {0.025 * i + offset[0], 0.025 * j + offset[1], z + offset[2]});
        }
    return cloud;
}

TEST(RunOrientDistance, ComputeDistanceMedianAndAverageLieWithinMinimumAndMaximum) {
    // Coincident clouds (every distance 0), and a copy lifted by 3e-5, less
    // than a bin of the histogram (0.5 / 10000): the median once came out
    // inside the bin's width, above the maximum or below the minimum, and
    // the average of distances that are all 0 above their maximum of 0.
    const double zero[3] = {0, 0, 0};
    for (double lift : {0.0, 3e-5}) {
        SCOPED_TRACE("lift " + std::to_string(lift));
        const DistanceFigures near = computeDistanceFigures(
            wavyLattice(zero, 0.0), wavyLattice(zero, lift), "distance-near");
        const DistanceFigures far =
            computeDistanceFigures(wavyLattice(kSurveyCoordinates, 0.0),
                                   wavyLattice(kSurveyCoordinates, lift), "distance-far");
        for (const DistanceFigures* figures : {&near, &far}) {
            ASSERT_FALSE(std::isnan(figures->median)) << figures->report;
            EXPECT_LE(figures->minimum, figures->median) << figures->report;
            EXPECT_LE(figures->median, figures->maximum) << figures->report;
            EXPECT_LE(figures->minimum, figures->average) << figures->report;
            EXPECT_LE(figures->average, figures->maximum) << figures->report;
            EXPECT_NEAR(figures->median, lift, 1e-6) << figures->report;
            ASSERT_EQ(figures->rows.size(), 2u) << figures->report;
            for (const std::vector<double>& row : figures->rows) {
                EXPECT_LE(row[0], row[2]);
                EXPECT_LE(row[2], row[1]);
                EXPECT_LE(row[0], row[3]);
                EXPECT_LE(row[3], row[1]);
                // Along the fitted normals: within a tenth of a micrometre.
                EXPECT_NEAR(row[2], lift, 1e-7);
            }
        }
        // The same figures far away, as printed.
        EXPECT_EQ(far.report, near.report);
    }
}

}  // namespace
