// `cloudops run` with the alignment commands: Align Point Grid brings a scan
// with a known pose error onto the active scan (also when the scan's file
// places its points with a transform of its own, and when the scans have no
// normals), and Align Project Debug leaves the scans' points as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "program_run.h"
#include "support/ball_scans.h"
#include "support/scene_scans.h"
#include "support/terrain_scans.h"

using namespace program_test;

namespace {

NaxVector pointOf(const ScanCloud& cloud, size_t i) {
    return NaxVector(cloud.positions[3 * i], cloud.positions[3 * i + 1],
                     cloud.positions[3 * i + 2]);
}

// Two overlapping scans of a wavy terrain (model units: millimetres): the
// active one as scanned, over x 0..596, and the target over x 300..896 with
// its points and scanner moved by a pose error of 0.4 degrees and 6 mm.
// Either PLY files with their grids and normals, or PTX files (no normals)
// in which the target's file holds its points in a frame of its own, given
// as the file's transform.
struct TwoSceneScans {
    ScanCloud truth;  // the target's points where they belong
    std::string active;
    std::string target;
    std::string targetName;

    TwoSceneScans(const std::string& stem, const Matrix4* ptxTransform) {
        const TerrainWindow activeWindow{0, 0, 150, 150, 4.0}, targetWindow{300, 0, 150, 150, 4.0};
        const ScanCloud scanned = terrainCloud(activeWindow, Matrix4());
        truth = terrainCloud(targetWindow, Matrix4());
        const ScanCloud moved =
            terrainCloud(targetWindow, poseError(0.4, 6.0, 4, NaxVector(450, 300, 0)));
        const std::string ext = ptxTransform ? ".ptx" : ".ply";
        active = temp(stem + "_active" + ext);
        targetName = stem + "_target" + ext;
        target = temp(targetName);
        targetName = target.substr(target.find_last_of('/') + 1);
        if (ptxTransform) {
            EXPECT_TRUE(writeScenePtx(active, scanned));
            EXPECT_TRUE(writeScenePtx(target, moved, *ptxTransform));
        } else {
            writeCloud(active, scanned);
            writeCloud(target, moved);
        }
    }
    ~TwoSceneScans() {
        std::remove(active.c_str());
        std::remove(target.c_str());
    }
    TwoSceneScans(const TwoSceneScans&) = delete;
    TwoSceneScans& operator=(const TwoSceneScans&) = delete;

    // Opened so that the active scan is the only active object.
    std::vector<std::string> openLines() const {
        return {"-e", "open " + target, "-e", "open " + active};
    }
};

TEST(RunAlign, AlignPointGridBringsTheTargetOntoTheActiveScan) {
    // Scans with normals land with one Apply, and so do scans without (PTX):
    // the aligner pairs them point to plane by grid normals of its own. A
    // second Apply starts from the placement the first one gave and keeps
    // it.
    const Matrix4 ownFrame = Matrix4::translation(NaxVector(250, -80, 40)) *
                             Matrix4::rotationAboutAxis(NaxVector(0.2, 1, 0.3), 0.7);
    const struct {
        const char* name;
        const Matrix4* ptxTransform;
        const char* presses;
    } cases[] = {
        {"normals", nullptr, "Apply=press"},
        {"own_frame", &ownFrame, "Apply=press"},
        {"own_frame_twice", &ownFrame, "Apply=press Apply=press"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TwoSceneScans scans(std::string("align_") + c.name, c.ptxTransform);
        const std::string out = temp(std::string("align_") + c.name + "_out.ply");
        std::vector<std::string> arguments = {"run", "--quiet"};
        for (const std::string& line : scans.openLines())
            arguments.push_back(line);
        for (const std::string& line :
             {"dialog \"Align Point Grid\" Target=\"" + scans.targetName + "\" " + c.presses,
              "activate \"" + scans.targetName + "\"", "save " + out}) {
            arguments.push_back("-e");
            arguments.push_back(line);
        }
        const ProgramRun result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(result.out, "dialog \"Align Point Grid\"")) << result.out;
        // Saved as placed: every point back where it belongs, within 1 mm.
        const ScanCloud saved = readCloud(out);
        std::remove(out.c_str());
        ASSERT_EQ(saved.size(), scans.truth.size());
        double largest = 0.0;
        for (size_t i = 0; i < saved.size(); ++i)
            largest = std::max(largest, (pointOf(saved, i) - pointOf(scans.truth, i)).length());
        EXPECT_LT(largest, 1.0) << result.out;
    }
}

TEST(RunAlign, AlignPointGridRegistersScansWithoutNormalsPointToPlane) {
    // Two scans of a bumpy ball without normals, 0.5 mm apart on its front,
    // the target moved by 3 degrees and 4 mm: one Apply brings the target's
    // points back within half a point spacing (RMS) of where they belong.
    const BallScanPair pair = ballScanPair();
    ASSERT_FALSE(pair.moving.hasNormals());
    const std::string active = temp("ball_active.ply"), target = temp("ball_target.ply");
    const std::string out = temp("ball_target_out.ply");
    writeCloud(active, pair.fixed);
    writeCloud(target, pair.moving);
    const std::string targetName = target.substr(target.find_last_of('/') + 1);
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + target, "-e", "open " + active, "-e",
             "dialog \"Align Point Grid\" Target=\"" + targetName + "\" Apply=press", "-e",
             "activate \"" + targetName + "\"", "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud saved = readCloud(out);
    for (const std::string& path : {active, target, out})
        std::remove(path.c_str());
    ASSERT_EQ(saved.size(), pair.truth.size());
    // The saved scan carries no normals of the aligner's.
    EXPECT_FALSE(saved.hasNormals());
    const double before = rmsDistance(pair.moving, pair.truth);
    const double after = rmsDistance(saved, pair.truth);
    EXPECT_GT(before, 4.0);
    EXPECT_LT(after, 0.5 * pair.spacing) << "before " << before << " spacing " << pair.spacing;
}

TEST(RunAlign, AlignProjectDebugLeavesTheScansPoints) {
    const TwoSceneScans scans("project", nullptr);
    const std::string activeOut = temp("project_active.ply"),
                      targetOut = temp("project_target.ply");
    const std::string activeBase = temp("project_active_base.ply"),
                      targetBase = temp("project_target_base.ply");
    const auto runWith = [&](const std::vector<std::string>& middle, const std::string& a,
                             const std::string& t) {
        std::vector<std::string> arguments = {"run", "--quiet"};
        for (const std::string& line : scans.openLines())
            arguments.push_back(line);
        for (const std::string& line : middle) {
            arguments.push_back("-e");
            arguments.push_back(line);
        }
        for (const std::string& line :
             {"save " + a, "activate \"" + scans.targetName + "\"", "save " + t}) {
            arguments.push_back("-e");
            arguments.push_back(line);
        }
        return run(arguments);
    };
    const ProgramRun base = runWith({}, activeBase, targetBase);
    ASSERT_EQ(base.status, 0) << base.err;
    const ProgramRun projected = runWith({"dialog \"Align Project Debug\" Target=\"" +
                                          scans.targetName + "\" MaxDistance=0.01 Apply=press"},
                                         activeOut, targetOut);
    ASSERT_EQ(projected.status, 0) << projected.err;
    EXPECT_TRUE(contains(projected.out, "dialog \"Align Project Debug\"")) << projected.out;
    EXPECT_EQ(readFile(activeOut), readFile(activeBase));
    EXPECT_EQ(readFile(targetOut), readFile(targetBase));
    for (const std::string& path : {activeOut, targetOut, activeBase, targetBase})
        std::remove(path.c_str());
}

TEST(RunAlign, ActivateRefusesANameNoObjectHas) {
    const TwoSceneScans scans("activate", nullptr);
    std::vector<std::string> arguments = {"run", "--quiet"};
    for (const std::string& line : scans.openLines())
        arguments.push_back(line);
    for (const std::string& line : {"activate \"" + scans.targetName + "\" nothing.ply",
                                    "save " + temp("activate_never.ply")}) {
        arguments.push_back("-e");
        arguments.push_back(line);
    }
    const ProgramRun result = run(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.err, "activate: no object is named 'nothing.ply'")) << result.err;
    EXPECT_FALSE(exists(temp("activate_never.ply")));
}

}  // namespace
