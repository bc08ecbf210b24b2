// A script run in the program's own session, with the built module loaded as
// the program loads it: an interrupted command leaves its object exactly as
// it was, whether the command saw the interrupt (and cancelled) or finished
// first (and is taken back).

#include "app/script_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/loaded_module.h"
#include "app/program_services.h"
#include "host/io/scan_file.h"
#include "host_api/inax_progress.h"
#include "runtime/bit_vector.h"
#include "support/normal_shapes.h"
#include "support/point_fingerprint.h"
#include "support/selection_scenes.h"

namespace {

std::string exampleScan() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/app/")) + "/examples/scan.ply";
}

// A progress display whose user presses Ctrl+C as soon as a command shows
// its first busy step (once armed).
class InterruptingProgress : public TerminalProgress {
public:
    InterruptingProgress() : TerminalProgress(stderr, false, true) {}
    void beginBusy(const std::string& text, bool abortable) override {
        TerminalProgress::beginBusy(text, abortable);
        if (armed) TerminalProgress::setInterrupted(true);
    }
    bool armed = false;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module_.load(CLOUDOPS_MODULE_PATH, addProgramServices)) << module_.error();
        catalog_.build(module_.host());
        progress_ = new InterruptingProgress;
        module_.host().addService(INaxProgress::kInterfaceName,
                                  static_cast<LumProgress*>(progress_.get()));
    }
    void TearDown() override {
        TerminalProgress::setInterrupted(false);
        module_.host().removeService(INaxProgress::kInterfaceName);
    }

    // The steps of the lines; fails the test when they are refused.
    std::vector<ScriptStep> steps(const std::vector<std::string>& lines) {
        ScriptSource source;
        source.name = "test";
        source.lines = lines;
        std::vector<ScriptStep> read;
        std::string error;
        EXPECT_TRUE(parseScript(source, catalog_, read, error)) << error;
        return read;
    }

    LoadedModule module_;
    ScriptCatalog catalog_;
    IPtr<InterruptingProgress> progress_;
};

TEST_F(SessionTest, InterruptedCommandsLeaveTheObjectExactlyAsItWas) {
    for (const char* command : {"uniform_sample size=0.02", "random_sample percentage=25"}) {
        if (!catalog_.find(std::string(command).substr(0, std::string(command).find(' '))))
            GTEST_SKIP() << "the module has no " << command;
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps({"open " + exampleScan()}), "test"), 0) << err.str();
        StandInPoints& points = session.document().current()->points();
        const PointFingerprint before = fingerprintOf(points);

        progress_->armed = true;
        EXPECT_EQ(session.run(steps({command}), "test"), ScriptSession::kInterrupted);
        progress_->armed = false;
        TerminalProgress::setInterrupted(false);
        EXPECT_NE(err.str().find("cancelled; the objects are as they were (301730 points)"),
                  std::string::npos)
            << err.str();
        const PointFingerprint after = fingerprintOf(points, false);
        PointFingerprint expected = before;
        expected.withSampleRatio = false;
        expected.sampleRatio = after.sampleRatio;
        EXPECT_EQ(after, expected) << command << ": " << fingerprintDifference(expected, after);
        EXPECT_TRUE(after.hasColours);
    }
}

TEST_F(SessionTest, ACompletedCommandIsOneUndoStep) {
    if (!catalog_.find("random_sample")) GTEST_SKIP() << "the module has no random_sample";
    std::ostringstream out, err;
    ScriptSession session(module_.host(), catalog_, *progress_, out, err);
    ASSERT_EQ(session.run(steps({"open " + exampleScan()}), "test"), 0) << err.str();
    StandInPoints& points = session.document().current()->points();
    const PointFingerprint before = fingerprintOf(points, false);
    ASSERT_EQ(
        session.run(steps({"random_sample percentage=10", "random_sample percentage=50"}), "test"),
        0)
        << err.str();
    EXPECT_EQ(points.liveCount(), 15087);  // half of a tenth, rounded
    EXPECT_EQ(session.document().undoSteps(), 2);
    // The commands told the document's listeners and asked for redraws.
    EXPECT_GE(session.services().settings().noticeCount("Document/ModelInfo"), 2);
    EXPECT_FALSE(session.services().renderer().redraws().empty());
    EXPECT_EQ(session.document().current()->endChanges(), 2);  // one per OK
    ASSERT_EQ(session.run(steps({"undo", "undo"}), "test"), 0) << err.str();
    EXPECT_EQ(fingerprintOf(points, false), before)
        << fingerprintDifference(before, fingerprintOf(points, false));
}

TEST_F(SessionTest, SettingsTakeTheTypeTheirValueReads) {
    std::ostringstream out, err;
    ScriptSession session(module_.host(), catalog_, *progress_, out, err);
    std::string reason;
    ASSERT_TRUE(session.applySetting("Advanced/LDH Flag = 3", reason));
    ASSERT_TRUE(session.applySetting("Advanced/Select Outliers Sensitivity=0.25", reason));
    ASSERT_TRUE(session.applySetting("General/History Mode=true", reason));
    ASSERT_TRUE(session.applySetting("Directories/Save Directory=/tmp/a b", reason));
    EXPECT_FALSE(session.applySetting("=1", reason));
    EXPECT_FALSE(session.applySetting("no value", reason));
    StandInSettingsStore& settings = session.services().settings();
    EXPECT_EQ(settings.getInt("Advanced/LDH Flag", nullptr), 3);
    EXPECT_EQ(settings.getDouble("Advanced/Select Outliers Sensitivity", nullptr), 0.25);
    EXPECT_TRUE(settings.getBool("General/History Mode", nullptr));
    EXPECT_EQ(std::u16string(settings.getString("Directories/Save Directory", nullptr).text()),
              u"/tmp/a b");

    const std::string file = ::testing::TempDir() + "session_settings.txt";
    std::ofstream(file) << "# saved settings\n\nGraphics/Max Static Tris=5000\nbroken line\n";
    EXPECT_FALSE(session.applySettingsFile(file, reason));
    EXPECT_EQ(reason, file + ":4: 'broken line' is not KEY=VALUE");
    EXPECT_EQ(settings.getInt("Graphics/Max Static Tris", nullptr), 5000);
    std::remove(file.c_str());
}

// A sphere of n points with its true normals flipped at random (or none),
// written as a PLY file.
std::string sphereFile(const std::string& name, int n, bool normals) {
    const NormalShape shape = sphereShape(n, 1.0, 0, 0, 0, 0.002, 21);
    ScanCloud cloud;
    cloud.positions = shape.xyz;
    if (normals) {
        cloud.normals = shape.normals;
        for (size_t i = 0; i < cloud.normals.size(); i += 6)
            for (size_t k = i; k < i + 3; ++k)
                cloud.normals[k] = -cloud.normals[k];
    }
    const std::string path = ::testing::TempDir() + "session_" + name;
    std::string error;
    EXPECT_TRUE(writeScanFile(path, cloud, ScanWriteOptions(), error)) << error;
    return path;
}

TEST_F(SessionTest, InterruptedNormalCommandsTakeBackEveryStepTheyRecorded) {
    if (!catalog_.find("repair_point_normals")) GTEST_SKIP() << "no normal commands yet";
    struct Case {
        bool normals;
        const char* line;
        const char* name;
    };
    // The orienter does not look for Ctrl+C: the command ends and is taken
    // back. The normal computation of Repair Normals' start stops at once.
    const Case cases[] = {
        {true, "dialog \"Orient Normals\"", "dialog \"Orient Normals\""},
        {false, "repair_point_normals action=3", "repair_point_normals"},
    };
    for (const Case& c : cases) {
        const std::string file = sphereFile("interrupted.ply", 100000, c.normals);
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps({"open " + file}), "test"), 0) << err.str();
        StandInPoints& points = session.document().current()->points();
        const PointFingerprint before = fingerprintOf(points);

        progress_->armed = true;
        EXPECT_EQ(session.run(steps({c.line}), "test"), ScriptSession::kInterrupted);
        progress_->armed = false;
        TerminalProgress::setInterrupted(false);
        EXPECT_NE(err.str().find(std::string(c.name) +
                                 ": cancelled; the objects are as they were (100000 points)"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(fingerprintOf(points), before)
            << c.line << ": " << fingerprintDifference(before, fingerprintOf(points));
        EXPECT_EQ(points.history().size(), 0) << "no undo item is left";
        EXPECT_EQ(session.document().undoSteps(), 0);
        EXPECT_EQ(session.document().redoSteps(), 0);
        std::remove(file.c_str());
    }
}

TEST_F(SessionTest, AValueRefusedWhenTheDialogLineRunsChangesNothing) {
    if (!catalog_.findDialog("Recompute Normals")) GTEST_SKIP() << "no normal commands yet";
    const std::string file = sphereFile("refused.ply", 2000, true);
    std::ostringstream out, err;
    ScriptSession session(module_.host(), catalog_, *progress_, out, err);
    ASSERT_EQ(session.run(steps({"open " + file}), "test"), 0) << err.str();
    StandInPoints& points = session.document().current()->points();
    const PointFingerprint before = fingerprintOf(points);
    for (const char* line : {"dialog \"Recompute Normals\" Quadrics=on Neighborhood=-1",
                             "dialog \"Display Normals\" Oriented=on Scale=1e9"}) {
        EXPECT_EQ(session.run(steps({line}), "test"), 1) << line;
        EXPECT_EQ(fingerprintOf(points), before) << line;
        EXPECT_EQ(session.document().undoSteps(), 0);
    }
    EXPECT_NE(err.str().find("Neighborhood=-1: '-1' is out of its range (0 to 3); the command was "
                             "cancelled"),
              std::string::npos)
        << err.str();
    // Accepted values, then Cancel: nothing changes either.
    ASSERT_EQ(
        session.run(steps({"dialog \"Recompute Normals\" Neighborhood=1 Cancel=press"}), "test"), 0)
        << err.str();
    EXPECT_NE(out.str().find("dialog \"Recompute Normals\" Neighborhood=1 Cancel=press: "
                             "cancelled, 2000 -> 2000 points"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(fingerprintOf(points), before);
    std::remove(file.c_str());
}

// The points of shape numbers [from, to) (1-based) as an XYZ file.
std::string sceneFile(const std::string& name, const NormalShape& shape, int from, int to) {
    NormalShape part;
    part.xyz.assign(shape.xyz.begin() + 3 * (from - 1), shape.xyz.begin() + 3 * (to - 1));
    part.normals.assign(shape.normals.begin() + 3 * (from - 1),
                        shape.normals.begin() + 3 * (to - 1));
    const std::string path = ::testing::TempDir() + "session_" + name;
    writeXyz(part, path.c_str());
    return path;
}

// The selected point numbers of an object.
std::vector<int> selectedOf(StandInPoints& points) {
    std::vector<int> selected;
    points.selectedBits()->forEachMember(1, [&](int i) {
        selected.push_back(i);
        return true;
    });
    return selected;
}

// The marked numbers of a scene in [from, to), renumbered from 1 there.
std::vector<int> markedIn(const SelectionScene& scene, int from, int to) {
    std::vector<int> marked;
    for (int m : scene.marked)
        if (m >= from && m < to) marked.push_back(m - from + 1);
    return marked;
}

TEST_F(SessionTest, SelectionCommandsFindWhatTheGeneratedScansHold) {
    if (!catalog_.find("select_outliers")) GTEST_SKIP() << "no selection commands yet";
    // Strays over a noisy plane: every stray, and at most 300 plane points.
    {
        const SelectionScene scene = noisyPlaneWithOutliers();
        const std::string file = sceneFile("strays.xyz", scene.shape, 1, scene.size() + 1);
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps({"open " + file, "select_outliers sensitivity=50"}), "test"), 0)
            << err.str();
        const std::vector<int> selected = selectedOf(session.document().current()->points());
        std::vector<int> missed;
        std::set_difference(scene.marked.begin(), scene.marked.end(), selected.begin(),
                            selected.end(), std::back_inserter(missed));
        EXPECT_TRUE(missed.empty()) << missed.size() << " strays not selected";
        EXPECT_LE(selected.size(), scene.marked.size() + 300);
        EXPECT_NE(out.str().find("select_outliers sensitivity=50: " + std::to_string(scene.size()) +
                                 " -> " + std::to_string(scene.size()) + " points, " +
                                 std::to_string(selected.size()) + " selected in "),
                  std::string::npos)
            << out.str();
        EXPECT_EQ(session.document().undoSteps(), 0) << "a selection is no undo step";
        std::remove(file.c_str());
    }
    // Five clusters and fifty isolated points beside a plane: exactly those.
    {
        const SelectionScene scene = planeWithClusters();
        const std::string file = sceneFile("clusters.xyz", scene.shape, 1, scene.size() + 1);
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(
                      steps({"open " + file, "select_disconnected_components separation=1 size=1"}),
                      "test"),
                  0)
            << err.str();
        EXPECT_EQ(selectedOf(session.document().current()->points()), scene.marked);
        std::remove(file.c_str());
    }
    // Two patches that overlap by half, one file each: the shared part of
    // each, counted per object, and one file saved per object.
    {
        int firstCount = 0;
        const SelectionScene scene = overlappingPatches(firstCount);
        const std::string a = sceneFile("patch_a.xyz", scene.shape, 1, firstCount + 1);
        const std::string b =
            sceneFile("patch_b.xyz", scene.shape, firstCount + 1, scene.size() + 1);
        const std::string savedA = ::testing::TempDir() + "session_saved_a.ply";
        const std::string savedB = ::testing::TempDir() + "session_saved_b.ply";
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps({"open " + a + " " + b, "select_overlap level=6"}), "test"), 0)
            << err.str();
        const auto& active = session.document().active();
        ASSERT_EQ(active.size(), 2u);
        const std::vector<int> inA = markedIn(scene, 1, firstCount + 1);
        const std::vector<int> inB = markedIn(scene, firstCount + 1, scene.size() + 1);
        EXPECT_EQ(selectedOf(active[0]->points()), inA);
        EXPECT_EQ(selectedOf(active[1]->points()), inB);
        EXPECT_NE(
            out.str().find(", selected " + active[0]->name() + " " + std::to_string(inA.size()) +
                           ", " + active[1]->name() + " " + std::to_string(inB.size()) + " in "),
            std::string::npos)
            << out.str();
        // One file for two objects is refused with nothing written.
        EXPECT_EQ(session.run(steps({"save " + savedA}), "test"), 1);
        EXPECT_NE(err.str().find("2 objects are active; give one FILE each (1 given)"),
                  std::string::npos)
            << err.str();
        EXPECT_FALSE(std::ifstream(savedA).good());
        ASSERT_EQ(session.run(steps({"save " + savedA + " " + savedB}), "test"), 0) << err.str();
        EXPECT_NE(out.str().find("save " + savedA + ": " + std::to_string(firstCount) +
                                 " points\n" + "save " + savedB + ": " +
                                 std::to_string(scene.size() - firstCount) + " points\n"),
                  std::string::npos)
            << out.str();
        for (const std::string& file : {a, b, savedA, savedB})
            std::remove(file.c_str());
    }
}

TEST_F(SessionTest, AnInterruptedSelectionPutsEverySelectionBack) {
    if (!catalog_.find("select_outliers")) GTEST_SKIP() << "no selection commands yet";
    std::ostringstream out, err;
    ScriptSession session(module_.host(), catalog_, *progress_, out, err);
    ASSERT_EQ(session.run(steps({"open " + exampleScan()}), "test"), 0) << err.str();
    StandInPoints& points = session.document().current()->points();
    // A selection of its own before the command: every third point.
    for (int i = 1; i <= points.pointCount(); i += 3)
        points.selectedBits()->set(i);
    const std::vector<int> before = selectedOf(points);
    for (const char* line :
         {"select_outliers sensitivity=50", "select_disconnected_components separation=1 size=1"}) {
        progress_->armed = true;
        EXPECT_EQ(session.run(steps({line}), "test"), ScriptSession::kInterrupted) << line;
        progress_->armed = false;
        TerminalProgress::setInterrupted(false);
        EXPECT_EQ(selectedOf(points), before) << line;
        EXPECT_EQ(session.document().undoSteps(), 0);
    }
    EXPECT_NE(err.str().find("select_outliers: cancelled; the objects are as they were (301730 "
                             "points)"),
              std::string::npos)
        << err.str();
}

}  // namespace
