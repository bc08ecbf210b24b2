// A script run in the program's own session, with the built module loaded as
// the program loads it: an interrupted command leaves its object exactly as
// it was, whether the command saw the interrupt (and cancelled) or finished
// first (and is taken back).

#include "app/script_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/known_settings.h"
#include "app/loaded_module.h"
#include "app/program_services.h"
#include "app/run_probe.h"
#include "command_matrix_kinds.h"
#include "command_matrix_table.h"
#include "data/points/real_p_array.h"
#include "geometry/nax_vector.h"
#include "host/document/dialog_entry.h"
#include "host/io/scan_file.h"
#include "host_api/inax_progress.h"
#include "runtime/bit_vector.h"
#include "session_fixture.h"
#include "support/normal_shapes.h"
#include "support/point_fingerprint.h"
#include "support/selection_scenes.h"
#include "support/source_root.h"
#include "support/temp_files.h"

namespace {

std::string exampleScan() {
    return sourceRoot() + "/examples/scan.ply";
}

TEST_F(SessionTest, InterruptedCommandsLeaveTheObjectExactlyAsItWas) {
    for (const char* command : {"uniform_sample size=0.02", "random_sample percentage=25"}) {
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
        const PointFingerprint after = fingerprintOf(points);
        EXPECT_EQ(after, before) << command << ": " << fingerprintDifference(before, after);
        EXPECT_TRUE(after.hasColours);
    }
}

TEST_F(SessionTest, ACompletedCommandIsOneUndoStep) {
    std::ostringstream out, err;
    ScriptSession session(module_.host(), catalog_, *progress_, out, err);
    ASSERT_EQ(session.run(steps({"open " + exampleScan()}), "test"), 0) << err.str();
    StandInPoints& points = session.document().current()->points();
    const PointFingerprint before = fingerprintOf(points);
    ASSERT_EQ(
        session.run(steps({"random_sample percentage=10", "random_sample percentage=50"}), "test"),
        0)
        << err.str();
    EXPECT_EQ(points.liveCount(), 15087);  // half of a tenth, rounded
    const PointFingerprint sampled = fingerprintOf(points);
    EXPECT_NE(sampled.sampleRatio, before.sampleRatio);
    EXPECT_EQ(session.document().undoSteps(), 2);
    // The commands told the document's listeners and asked for redraws.
    EXPECT_GE(session.services().settings().noticeCount("Document/ModelInfo"), 2);
    EXPECT_FALSE(session.services().renderer().redraws().empty());
    EXPECT_EQ(session.document().current()->endChanges(), 2);  // one per OK
    // Undo and redo give the points back with the sample ratio they had.
    ASSERT_EQ(session.run(steps({"undo", "undo"}), "test"), 0) << err.str();
    EXPECT_EQ(fingerprintOf(points), before)
        << fingerprintDifference(before, fingerprintOf(points));
    ASSERT_EQ(session.run(steps({"redo", "redo"}), "test"), 0) << err.str();
    EXPECT_EQ(fingerprintOf(points), sampled)
        << fingerprintDifference(sampled, fingerprintOf(points));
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
    EXPECT_EQ(settings.getInt("Advanced/Envel Byte Per Point", nullptr),
              ScriptSession::kEnvelBytesPerPoint)
        << "seeded";
    ASSERT_TRUE(session.applySetting("Advanced/Envel Byte Per Point=100", reason));
    EXPECT_EQ(settings.getInt("Advanced/Envel Byte Per Point", nullptr), 100);
    EXPECT_EQ(settings.getInt("Advanced/LDH Flag", nullptr), 3);
    EXPECT_EQ(settings.getDouble("Advanced/Select Outliers Sensitivity", nullptr), 0.25);
    EXPECT_TRUE(settings.getBool("General/History Mode", nullptr));
    EXPECT_EQ(std::u16string(settings.getString("Directories/Save Directory", nullptr).text()),
              u"/tmp/a b");

    const std::string file = tempPath("session_settings.txt");
    std::ofstream(file) << "# saved settings\n\nGraphics/Max Static Tris=5000\nbroken line\n";
    EXPECT_FALSE(session.applySettingsFile(file, reason));
    EXPECT_EQ(reason, file + ":4: 'broken line' is not KEY=VALUE");
    EXPECT_EQ(settings.getInt("Graphics/Max Static Tris", nullptr), 5000);
    std::remove(file.c_str());
}

// Every settings key the module or the host names in its sources is one the
// program knows (so `set` and --set take it), of the keys read or written:
// the notices ("Document/...") are no settings.
TEST(KnownSettings, EveryKeyTheSourcesNameIsKnown) {
    static const std::regex key(
        "\"((Advanced|Directories|General|Model|Graphics|Memory|Accessories)/[^\"\\\\=.\\n]+)\"");
    int keys = 0;
    for (const char* folder : {"src", "host"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(sourceRoot() + "/" + folder)) {
            const std::string name = entry.path().string();
            if (!entry.is_regular_file() || (!name.ends_with(".cpp") && !name.ends_with(".h")))
                continue;
            std::ifstream in(name);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), key);
                 it != std::sregex_iterator(); ++it, ++keys)
                EXPECT_EQ(unknownSettingText((*it)[1]), "") << name;
        }
    EXPECT_GE(keys, 25);
}

// A sphere of n points with its true normals flipped at random (or none),
// written as a PLY file.
// The cloud as a PLY file in the test's folder.
std::string cloudFile(const std::string& name, const ScanCloud& cloud) {
    const std::string path = tempPath("session_" + name);
    std::string error;
    EXPECT_TRUE(writeScanFile(path, cloud, ScanWriteOptions(), error)) << error;
    return path;
}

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
    return cloudFile(name, cloud);
}

TEST_F(SessionTest, InterruptedNormalCommandsTakeBackEveryStepTheyRecorded) {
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

// The first pass over a script's command lines (checkValues) on every line
// of the command matrix, typical and hostile: the values no data could make
// good are refused in their command's words, the typical ones never; the
// pass shows nothing (no message, no progress) and makes no object or undo
// step.
TEST_F(SessionTest, TheFirstPassRefusesValuesNoDataCouldMakeGoodShowingNothing) {
    std::FILE* shown = std::tmpfile();
    ASSERT_NE(shown, nullptr);
    IPtr<TerminalProgress> progress(new TerminalProgress(shown, false, false));
    module_.host().removeService(INaxProgress::kInterfaceName);
    module_.host().addService(INaxProgress::kInterfaceName,
                              static_cast<LumProgress*>(progress.get()));
    std::ostringstream out, err;
    ScriptSession session(module_.host(), catalog_, *progress, out, err);
    const command_matrix::MatrixPlan plan = command_matrix::planMatrix(catalog_);
    const std::vector<command_matrix::MatrixCase> typical = command_matrix::typicalLines(plan);
    std::vector<std::string> refused;
    int checked = 0;
    for (const command_matrix::MatrixCase& matrixCase : plan.lines) {
        ScriptSource source;
        source.name = "-e";
        source.lines = {matrixCase.line};
        std::vector<ScriptStep> read;
        std::string error;
        if (!parseScript(source, catalog_, read, error)) continue;
        ++checked;
        if (session.checkValues(read, "-e", error)) continue;
        refused.push_back(error);
        const bool isTypical = std::any_of(
            typical.begin(), typical.end(),
            [&](const command_matrix::MatrixCase& t) { return t.line == matrixCase.line; });
        EXPECT_FALSE(isTypical) << error;
        const bool dialogLine = matrixCase.line.rfind("dialog ", 0) == 0;
        const std::string named =
            dialogLine ? "dialog \"" + matrixCase.command + "\"" : matrixCase.command;
        EXPECT_EQ(error.rfind("-e:1: " + named + ": ", 0), 0u) << error;
    }
    EXPECT_GT(checked, 100);
    const auto refusedLine = [&](const std::string& message) {
        return std::find(refused.begin(), refused.end(), message) != refused.end();
    };
    EXPECT_TRUE(refusedLine(
        "-e:1: sample: max_spacing: 0 is neither a spacing (a length above 0) nor a number of "
        "points (a negative value: -1 to -2147483647)"));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(std::ftell(shown), 0L) << "the progress display showed something";
    std::fclose(shown);
    EXPECT_EQ(session.document().objectCount(), 0);
    EXPECT_EQ(session.document().undoSteps(), 0);
    // Nothing was made, not even a number taken for it: the first merged
    // object of the run is still "Merged Points 1".
    EXPECT_EQ(session.services().counters().value("MergedObjectNumber"), 1);
    EXPECT_EQ(session.services().queries().takePublished().size(), 0u);
    module_.host().removeService(INaxProgress::kInterfaceName);
    module_.host().addService(INaxProgress::kInterfaceName,
                              static_cast<LumProgress*>(progress_.get()));
}

// The first pass holds a dialog value to what its field takes whatever the
// objects: the range its command built, or, for a field whose range the
// command sets from the objects (the dialog catalogue marks them), what it
// takes for any objects. On every kind of object of the command matrix,
// every field that a command's start gives another range than the one it
// built is marked so, and the range it gets lies within what it takes for
// any objects.
TEST_F(SessionTest, EveryFieldWhoseRangeFollowsTheObjectsIsMarkedSo) {
    const TempFolder kinds("range_kinds");
    command_matrix::writeKindFiles(kinds.path());
    std::ostringstream out, err;
    int compared = 0;
    for (const command_matrix::ObjectKind& kind : command_matrix::objectKinds(kinds.path())) {
        const std::vector<ScriptStep> setup = steps(kind.setup);
        for (const DialogCommandInfo& command : catalog_.dialogCommands()) {
            if (command.immediate || command.controls.empty()) continue;
            SCOPED_TRACE(command.displayName + " on " + kind.name);
            ScriptSession session(module_.host(), catalog_, *progress_, out, err);
            if (session.run(setup, "setup") != 0) continue;
            const StandInDialog* before = session.lastDialog();
            ScriptStep cancel;
            cancel.kind = ScriptStep::Kind::Dialog;
            cancel.text = "dialog \"" + command.displayName + "\" Cancel=press";
            cancel.dialogCommand = &command;
            cancel.dialogChoices = {&command};
            cancel.entries = {{kCancelKey, "press"}};
            if (session.run({cancel}, "-e") != 0 || session.lastDialog() == before) continue;
            StandInDialog& dialog = *session.lastDialog();
            for (const DialogControlInfo& control : command.controls) {
                if (!dialog.hasControl(control.id)) continue;
                const ScriptValueRange built = dialogRange(control.state);
                const ScriptValueRange started = dialogRange(dialog.control(control.id));
                ++compared;
                if (started.hasMin == built.hasMin && started.min == built.min &&
                    started.hasMax == built.hasMax && started.max == built.max)
                    continue;
                EXPECT_TRUE(control.rangeFromData) << control.key << ": " << started.text();
                if (!control.rangeFromData) continue;
                if (control.anyData.hasMin) {
                    EXPECT_TRUE(control.anyData.contains(started.min)) << control.key;
                }
                if (control.anyData.hasMax) {
                    EXPECT_LE(started.max, control.anyData.max) << control.key;
                }
                if (control.anyDataWhole) {
                    EXPECT_TRUE(dialog.control(control.id).wholeNumbers) << control.key;
                }
            }
        }
    }
    EXPECT_GT(compared, 100);
}

// The points of shape numbers [from, to) (1-based) as an XYZ file.
std::string sceneFile(const std::string& name, const NormalShape& shape, int from, int to) {
    NormalShape part;
    part.xyz.assign(shape.xyz.begin() + 3 * (from - 1), shape.xyz.begin() + 3 * (to - 1));
    part.normals.assign(shape.normals.begin() + 3 * (from - 1),
                        shape.normals.begin() + 3 * (to - 1));
    const std::string path = tempPath("session_" + name);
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
        const std::string savedA = tempPath("session_saved_a.ply");
        const std::string savedB = tempPath("session_saved_b.ply");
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
        EXPECT_NE(out.str().find(", " + std::to_string(inA.size() + inB.size()) + " selected (" +
                                 active[0]->name() + " " + std::to_string(inA.size()) + ", " +
                                 active[1]->name() + " " + std::to_string(inB.size()) + ") in "),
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

// ---- offsetting and shaping ------------------------------------------------------------

// The shape (points and normals) as a PLY file whose normals load unoriented.
std::string shapeFile(const std::string& name, const NormalShape& shape) {
    ScanCloud cloud;
    cloud.positions = shape.xyz;
    cloud.normals = shape.normals;
    return cloudFile(name, cloud);
}

NaxVector vectorAt(const RealPArray& array, int i) {
    double v[3];
    array.getDoubles(i, v);
    return {v[0], v[1], v[2]};
}

// A noisy plane, its normals oriented, offset by 0.01 either way: every
// point moves by exactly that along its normal and nothing else; undo puts
// it back exactly.
TEST_F(SessionTest, OffsetPointsMovesEveryPointAlongItsNormal) {
    const std::string file = shapeFile("offset.ply", planeShape(10000, 1.0, 0.002, 31));
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flip=1" : "flip=0");
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps({"open " + file}), "test"), 0) << err.str();
        // Not before the normals are oriented: one line, nothing changed.
        EXPECT_EQ(
            session.run(steps({"offset_points offset=0.01 flip=0 delete_outliers=0"}), "test"), 1);
        EXPECT_NE(err.str().find("offset_points: cannot run on the active objects: it moves "
                                 "points along oriented normals; session_offset.ply's normals "
                                 "are not oriented (1 active: "),
                  std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find("; 10000 live points, 0 selected, normals unoriented)"),
                  std::string::npos)
            << err.str();
        ASSERT_EQ(session.run(steps({"repair_point_normals action=2"}), "test"), 0) << err.str();
        StandInPoints& points = session.document().current()->points();
        const PointFingerprint before = fingerprintOf(points);
        std::vector<NaxVector> was, normals;
        for (int i = 1; i <= points.pointCount(); ++i) {
            was.push_back(vectorAt(*points.positions(), i));
            normals.push_back(vectorAt(*points.normals(), i));
        }
        ASSERT_EQ(session.run(steps({std::string("offset_points offset=0.01 flip=") +
                                     (flip ? "1" : "0") + " delete_outliers=0"}),
                              "test"),
                  0)
            << err.str();
        EXPECT_NE(out.str().find(": 10000 -> 10000 points in "), std::string::npos) << out.str();
        const double d = flip ? -0.01 : 0.01;
        for (int i = 1; i <= points.pointCount(); ++i) {
            const size_t k = static_cast<size_t>(i - 1);
            const NaxVector moved = vectorAt(*points.positions(), i) - was[k];
            ASSERT_LT((moved - normals[k] * d).length(), 1e-9) << i;
        }
        EXPECT_EQ(vectorAt(*points.normals(), 1), normals[0]) << "normals stay";
        ASSERT_EQ(session.run(steps({"undo"}), "test"), 0) << err.str();
        EXPECT_EQ(fingerprintOf(points), before)
            << fingerprintDifference(before, fingerprintOf(points));
    }
    std::remove(file.c_str());
}

// A tilted noisy plane flattened onto its plane, a noisy half-cylinder put
// at one distance from its axis.
TEST_F(SessionTest, FitsPutTheSelectedPointsOntoTheirPlaneOrCylinder) {
    NormalShape tilted = planeShape(10000, 1.0, 0.002, 32);
    for (int i = 0; i < tilted.size(); ++i)
        tilted.xyz[3 * i + 2] += 0.3 * tilted.xyz[3 * i] - 0.2 * tilted.xyz[3 * i + 1];
    const NormalShape cylinder = cylinderShape(20000, 0.5, 1.0, 0.002);
    NormalShape half;
    for (int i = 0; i < cylinder.size(); ++i) {
        if (cylinder.at(i)[1] < 0.0) continue;
        half.xyz.insert(half.xyz.end(), cylinder.at(i), cylinder.at(i) + 3);
        half.normals.insert(half.normals.end(), cylinder.normal(i), cylinder.normal(i) + 3);
    }
    const std::string planeFile = shapeFile("tilted.ply", tilted);
    const std::string cylinderFile = shapeFile("half_cylinder.ply", half);
    {
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps({"open " + planeFile, "select all", "fit_to_plane"}), "test"),
                  0)
            << err.str();
        StandInPoints& points = session.document().current()->points();
        const NaxVector n = vectorAt(*points.normals(), 1);
        NaxVector centre;
        for (int i = 1; i <= points.pointCount(); ++i)
            centre += vectorAt(*points.positions(), i) / points.pointCount();
        double squares = 0.0;
        for (int i = 1; i <= points.pointCount(); ++i) {
            const double off = dotProduct(vectorAt(*points.positions(), i) - centre, n);
            squares += off * off;
            ASSERT_LT((vectorAt(*points.normals(), i) - n).length(), 1e-6) << i;
        }
        EXPECT_LT(std::sqrt(squares / points.pointCount()), 1e-6);
        EXPECT_EQ(session.document().undoSteps(), 1);
    }
    {
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(
            session.run(steps({"open " + cylinderFile, "select all", "fit_to_cylinder"}), "test"),
            0)
            << err.str();
        StandInPoints& points = session.document().current()->points();
        // Unit radial normals: p - r n is the axis for every point. The axis
        // runs across two normals; r and a point of it from two points.
        const int count = points.pointCount();
        NaxVector axis;
        crossProduct(vectorAt(*points.normals(), 1), vectorAt(*points.normals(), count / 2), axis);
        axis = axis.normalized();
        auto across = [&](int i) {
            const NaxVector p = vectorAt(*points.positions(), i);
            return p - axis * dotProduct(p, axis);
        };
        const NaxVector dn =
            vectorAt(*points.normals(), 1) - vectorAt(*points.normals(), count / 2);
        const double r = dotProduct(across(1) - across(count / 2), dn) / dn.lengthSquared();
        const NaxVector centre = across(1) - vectorAt(*points.normals(), 1) * r;
        EXPECT_NEAR(r, 0.5, 0.005);
        for (int i = 1; i <= count; ++i) {
            ASSERT_NEAR((across(i) - centre).length(), r, 1e-6) << i;
            ASSERT_NEAR(vectorAt(*points.normals(), i).length(), 1.0, 1e-6) << i;
        }
    }
    std::remove(planeFile.c_str());
    std::remove(cylinderFile.c_str());
}

// Two points or 500 points on a line are no plane, a flat patch no
// cylinder: the message, a non-zero status, the points as they were and
// nothing saved.
TEST_F(SessionTest, AFailedFitStopsTheRunAndSavesNothing) {
    NormalShape two;
    two.xyz = {0, 0, 0, 1, 0, 0};
    two.normals = {0, 0, 1, 0, 0, 1};
    NormalShape line;
    for (int i = 0; i < 500; ++i) {
        const double t = i / 499.0;
        line.xyz.insert(line.xyz.end(), {0.1 + 0.3 * t, 2.0 - 0.2 * t, 5.0 + 0.7 * t});
        line.normals.insert(line.normals.end(), {0, 0, 1});
    }
    struct Case {
        NormalShape shape;
        const char* fit;
        const char* message;
    };
    const Case cases[] = {
        {two, "fit_to_plane", "Can't fit points to plane."},
        {line, "fit_to_plane", "Can't fit points to plane."},
        {planeShape(2000, 1.0, 0.002), "fit_to_cylinder", "Can't fit points to cylinder."},
    };
    for (const Case& c : cases) {
        const std::string file = shapeFile("unfit.ply", c.shape);
        const std::string saved = tempPath("session_unfit_saved.ply");
        std::remove(saved.c_str());  // a file left by an earlier run is no save of this one
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps({"open " + file, "select all"}), "test"), 0) << err.str();
        StandInPoints& points = session.document().current()->points();
        const PointFingerprint before = fingerprintOf(points);
        EXPECT_NE(session.run(steps({c.fit, "save " + saved}), "test"), 0) << c.fit;
        EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
        EXPECT_EQ(fingerprintOf(points), before);
        EXPECT_EQ(session.document().undoSteps(), 0);
        EXPECT_FALSE(std::ifstream(saved).good()) << "nothing saved";
        std::remove(file.c_str());
    }
}

// Repair Normals with an action whose button is greyed on the object (flip
// on unoriented normals, or on none: start computes unoriented ones): the
// reason, a failed run, the object as it was and no undo step. -1 (no
// action) is a run that keeps what start did.
TEST_F(SessionTest, ARepairWhoseButtonIsGreyedFailsAndLeavesTheObjectAsItWas) {
    ASSERT_NE(catalog_.find("repair_point_normals"), nullptr);
    NormalShape bare = planeShape(2000, 1.0, 0.002, 33);
    bare.normals.clear();
    struct Case {
        const char* name;
        NormalShape shape;
        const char* line;
        const char* message;  // empty: the run succeeds
    };
    const Case cases[] = {
        {"unoriented", planeShape(2000, 1.0, 0.002, 33), "repair_point_normals action=1",
         "Flip Normals is greyed out: the normals are not oriented."},
        {"no normals", bare, "repair_point_normals action=1",
         "Flip Normals is greyed out: the normals are not oriented."},
        {"no action", planeShape(2000, 1.0, 0.002, 33), "repair_point_normals action=-1", ""},
    };
    for (const Case& c : cases) {
        const std::string file = shapeFile("greyed.ply", c.shape);
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps({"open " + file}), "test"), 0) << err.str();
        StandInPoints& points = session.document().current()->points();
        const PointFingerprint before = fingerprintOf(points);
        const int status = session.run(steps({c.line}), "test");
        if (*c.message) {
            EXPECT_EQ(status, 1) << c.name;
            EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
            const std::string errors = err.str();
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            EXPECT_EQ(fingerprintOf(points), before) << c.name;
            EXPECT_EQ(session.document().undoSteps(), 0) << c.name;
        } else {
            EXPECT_EQ(status, 0) << err.str();
            EXPECT_EQ(fingerprintOf(points), before) << "the normals were there: nothing to do";
        }
        std::remove(file.c_str());
    }
}

// Ctrl+C while an offset or a fit runs: the object exactly as it was.
TEST_F(SessionTest, AnInterruptedOffsetOrFitLeavesTheObjectAsItWas) {
    const std::string file = shapeFile("interrupted_offset.ply", planeShape(40000, 1.0, 0.002));
    for (const char* line : {"offset_points offset=0.01 flip=1 delete_outliers=1", "fit_to_plane",
                             "fit_to_cylinder"}) {
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(
            session.run(steps({"open " + file, "repair_point_normals action=2", "select all"}),
                        "test"),
            0)
            << err.str();
        StandInPoints& points = session.document().current()->points();
        const PointFingerprint before = fingerprintOf(points);
        const int stepsBefore = session.document().undoSteps();
        progress_->armed = true;
        EXPECT_EQ(session.run(steps({line}), "test"), ScriptSession::kInterrupted) << line;
        progress_->armed = false;
        TerminalProgress::setInterrupted(false);
        EXPECT_EQ(fingerprintOf(points), before)
            << line << ": " << fingerprintDifference(before, fingerprintOf(points));
        EXPECT_EQ(session.document().undoSteps(), stepsBefore) << line;
    }
    std::remove(file.c_str());
}

// A flat ordered scan of rows x columns cells 0.1 apart, as a PLY file.
std::string planeScanFile(const std::string& name, int rows, int columns) {
    ScanCloud cloud;
    cloud.grid.rows = rows;
    cloud.grid.columns = columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            cloud.positions.insert(cloud.positions.end(), {0.1 * c, 0.1 * r, 0.0});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * columns + c));
        }
    return cloudFile(name, cloud);
}

// Ctrl+C while a boundary selection grows: the rings stop and every
// selection is as it was.
TEST_F(SessionTest, AnInterruptedBoundarySelectionPutsTheSelectionsBack) {
    const std::string file = planeScanFile("grown.ply", 150, 200);
    std::ostringstream out, err;
    ScriptSession session(module_.host(), catalog_, *progress_, out, err);
    ASSERT_EQ(session.run(steps({"open " + file, "select box 0 0 -1 1 1 1"}), "test"), 0)
        << err.str();
    StandInDocObject& scan = *session.document().current();
    const BitVector before = *scan.selectedBits();
    ASSERT_EQ(before.getNumSet(), 121);
    progress_->armedOnReport = true;
    EXPECT_EQ(session.run(steps({"select boundary all grow=100000"}), "test"),
              ScriptSession::kInterrupted);
    progress_->armedOnReport = false;
    TerminalProgress::setInterrupted(false);
    EXPECT_NE(err.str().find("select boundary all grow=100000: cancelled; the selections are as "
                             "they were"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(scan.selectedBits()->isEqual(before));
    // Not interrupted, the rings stop once the selection holds every point.
    ASSERT_EQ(session.run(steps({"select boundary all grow=100000"}), "test"), 0) << err.str();
    EXPECT_EQ(scan.selectedCount(), 30000);
    std::remove(file.c_str());
}

// smooth and measure look at every active object before they do anything:
// a scan among them leaves the point objects as they were.
TEST_F(SessionTest, SmoothAndMeasureRefuseAScanBeforeTouchingTheOtherObjects) {
    const std::string cloud = sphereFile("smooth_first.ply", 2000, false);
    const std::string scan = planeScanFile("smooth_second.ply", 10, 10);
    const std::string scanName = scan.substr(scan.rfind('/') + 1);
    for (const char* line : {"smooth", "smooth level=2 memory=100000", "measure"}) {
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps({"open " + cloud + " " + scan}), "test"), 0) << err.str();
        StandInPoints& points = session.document().current()->points();
        const PointFingerprint before = fingerprintOf(points);
        const std::string opened = out.str();
        EXPECT_EQ(session.run(steps({line}), "test"), 1) << line;
        EXPECT_EQ(fingerprintOf(points), before)
            << line << ": " << fingerprintDifference(before, fingerprintOf(points));
        EXPECT_EQ(session.document().undoSteps(), 0) << line;
        EXPECT_EQ(out.str(), opened) << "no figure is printed";
        const std::string verb = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(err.str(), "cloudops: test:1: " + verb + ": " + scanName +
                                 " is an ordered scan, not a point object; nothing was " +
                                 (verb == "smooth" ? "changed" : "measured") + "\n");
    }
    std::remove(cloud.c_str());
    std::remove(scan.c_str());
}

// Presses Ctrl+C at the first moment a save asks whether to stop once the
// temporary file of `name` stands beside it: that file is being written,
// every file before it is complete.
class InterruptWhileSaving : public RunProbe {
public:
    InterruptWhileSaving(std::string folder, std::string name)
        : folder_(std::move(folder)), prefix_("." + std::move(name) + ".tmp-") {}
    void saveAsked() override {
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            if (entry.path().filename().string().rfind(prefix_, 0) == 0)
                TerminalProgress::setInterrupted(true);
    }

private:
    std::string folder_, prefix_;
};

// A save of several objects puts its files in place together: a Ctrl+C
// while the second file is written leaves the first one as it was (and no
// temporary file); not interrupted, both are written.
TEST_F(SessionTest, AnInterruptedSaveOfSeveralObjectsLeavesNoNewFile) {
    const TempFolder folder("session_saves");
    const std::string first = folder.path() + "/first.ply", second = folder.path() + "/second.xyz";
    const std::string cloud = sphereFile("save_first.ply", 2000, false);
    const std::string other = sphereFile("save_second.ply", 3000, true);
    std::ofstream(first) << "OLD\n";
    std::ostringstream out, err;
    ScriptSession session(module_.host(), catalog_, *progress_, out, err);
    ASSERT_EQ(session.run(steps({"open " + cloud + " " + other}), "test"), 0) << err.str();
    InterruptWhileSaving probe(folder.path(), "second.xyz");
    RunProbe::install(&probe);
    EXPECT_EQ(session.run(steps({"save " + first + " " + second}), "test"),
              ScriptSession::kInterrupted);
    RunProbe::install(nullptr);
    TerminalProgress::setInterrupted(false);
    EXPECT_NE(err.str().find("test:1: save " + first + " " + second +
                             ": cancelled; nothing was written\n"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    std::ifstream kept(first);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == "OLD\n")
        << "the first file is as it was";

    ASSERT_EQ(session.run(steps({"save " + first + " " + second}), "test"), 0) << err.str();
    EXPECT_NE(out.str().find("save " + first + ": 2000 points\nsave " + second + ": 3000 points\n"),
              std::string::npos)
        << out.str();
    std::string error;
    ScanCloud read;
    EXPECT_TRUE(readScanFile(first, read, error)) << error;
    EXPECT_EQ(read.size(), 2000u);
    EXPECT_TRUE(readScanFile(second, read, error)) << error;
    EXPECT_EQ(read.size(), 3000u);
    std::remove(cloud.c_str());
    std::remove(other.c_str());
}

}  // namespace
