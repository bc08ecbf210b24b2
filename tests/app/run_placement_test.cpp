// Commands see every object where it is, whatever its placement: a merge
// held in floats relative to its local origin far from zero
// (merge_point_objects double_precision=0) and an object Perturb turned
// answer Compute Distance, Select Overlap, Write QPX and Filter By Distance
// (its run and its dialog's range) as the same points held in doubles do.
// A command that changes nothing leaves a placed object exactly as it was
// (floats, placement, undo history), also when it is refused, fails or is
// interrupted; undo after a command that changed it brings the floats and
// the placement back exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_session.h"
#include "geometry/matrix4.h"
#include "host/io/scan_file.h"
#include "program_run.h"
#include "session_fixture.h"
#include "support/point_fingerprint.h"
#include "support/temp_files.h"

namespace {

const double kSurveyOffset[3] = {6e6, 4e6, 100};

// n points of the surface z = 0.1 x^2 + 0.05 y (x from x0 on, a metre
// square) with noise, at kSurveyOffset, as doubles. On the lattice every coordinate
// is a multiple of 2^-12 m: a merge's floats relative to the box's centre
// then hold them exactly, so that floats and doubles hold the same world
// points and only the placement can tell them apart.
ScanCloud surveyPatch(double x0, unsigned seed, bool lattice) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 0.0005);
    const auto kept = [lattice](double v) { return lattice ? std::round(v * 4096) / 4096 : v; };
    ScanCloud cloud;
    for (int i = 0; i < 3000; ++i) {
        const double x = x0 + unit(random);
        const double y = unit(random);
        const double z = 0.1 * x * x + 0.05 * y + noise(random);
        cloud.positions.insert(
            cloud.positions.end(),
            {kept(x) + kSurveyOffset[0], kept(y) + kSurveyOffset[1], kept(z) + kSurveyOffset[2]});
    }
    return cloud;
}

// The script lines of the four commands on two objects, the first the
// placed one; the QPX file is "part-0001.qpx" in the save folder.
std::vector<std::string> fourCommands(const std::string& name, const std::string& other) {
    return {"activate \"" + name + "\" \"" + other + "\"",
            "compute_distance radius=0.5 sampling=1 select=0 unknown_00=-1 unknown_01=-1 "
            "unknown_02=-1 unknown_03=-1 unknown_04=-1 unknown_05=-1 unknown_06=-1 "
            "unknown_07=-1",
            "select_overlap level=5", "activate \"" + name + "\"", "write_qpx filename=part",
            // 7,211,102.55 from the z axis to the first corner.
            "filter_by_distance_unordered min_distance=7211102.9 max_distance=7211103.5", "undo",
            // Out of the range the dialog proposes, which the error names: the
            // run ends there (status 1).
            "dialog \"Filter By Distance\" MinCheck=on MinCombo=1e12"};
}

// What a run printed, without the seconds each step took.
std::string withoutTimes(const std::string& text) {
    static const std::regex seconds(" in [0-9.]+ s");
    return std::regex_replace(text, seconds, "");
}

class PlacementRunTest : public SessionTest {
protected:
    // A file of the test's folder.
    std::string path(const std::string& name) const { return folder_.file(name); }
    void write(const std::string& name, const ScanCloud& cloud) {
        program_test::writeCloud(path(name), cloud);
    }

    // A session of the program; the lines run in it give its status.
    struct Session {
        std::ostringstream out, err;
        ScriptSession session;
        // The writers write into the test's folder.
        explicit Session(PlacementRunTest& test)
            : session(test.module_.host(), test.catalog_, *test.progress_, out, err) {
            std::string reason;
            EXPECT_TRUE(
                session.applySetting("Directories/Save Directory=" + test.folder_.path(), reason))
                << reason;
        }
    };
    int run(Session& session, const std::vector<std::string>& lines) {
        return session.session.run(steps(lines), "test");
    }

    const TempFolder folder_{"placement_run"};
};

// The first object of the session of that name.
StandInDocObject* named(ScriptSession& session, const std::string& name) {
    StandInDocument& document = session.document();
    for (int k = 0; k < document.objectCount(); ++k)
        if (document.object(k)->name() == name) return document.object(k);
    return nullptr;
}

TEST_F(PlacementRunTest, AFarMergeInFloatsAnswersAsTheSameMergeInDoubles) {
    write("a.ply", surveyPatch(0.0, 1, true));
    write("b.ply", surveyPatch(0.5, 2, true));
    std::string printed[2], written[2];
    for (int doubles = 0; doubles < 2; ++doubles) {
        Session s(*this);
        ASSERT_EQ(run(s, {"open \"" + path("a.ply") + "\" \"" + path("b.ply") + "\"",
                          "merge_point_objects name=M create_clusters=0 double_precision=" +
                              std::to_string(doubles),
                          "open \"" + path("a.ply") + "\""}),
                  0)
            << s.err.str();
        StandInDocObject* merged = named(s.session, "M");
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->points().isDoublePrecision(), doubles == 1);
        EXPECT_EQ(merged->placement().isIdentity(), doubles == 1);
        s.out.str("");
        EXPECT_EQ(run(s, fourCommands("M", "a.ply 2")), 1) << s.err.str();
        printed[doubles] = withoutTimes(s.out.str()) + s.err.str();
        written[doubles] = program_test::readFile(path("part-0001.qpx"));
        std::filesystem::remove(path("part-0001.qpx"));
    }
    EXPECT_EQ(printed[0], printed[1]);
    // What the doubles answer (not what the merge's local frame gives).
    for (const char* part :
         {"Samples: 8958", "7437 selected", "6000 -> 2931 points", "out of its range (17306.6"})
        EXPECT_NE(printed[1].find(part), std::string::npos) << part << "\n" << printed[1];
    EXPECT_FALSE(written[0].empty());
    EXPECT_TRUE(written[0] == written[1]) << "the QPX files differ";
}

// An object Perturb turned answers as the same points saved as placed and
// opened again (in doubles, under the same name) do, bit for bit.
TEST_F(PlacementRunTest, APerturbedObjectAnswersAsItsPointsSavedAsPlaced) {
    write("a.ply", surveyPatch(0.0, 1, false));
    write("b.ply", surveyPatch(0.5, 2, false));
    std::filesystem::create_directories(path("placed"));
    const std::string open = "open \"" + path("a.ply") + "\" \"" + path("b.ply") + "\"";
    std::string printed[2], written[2];
    for (int saved = 0; saved < 2; ++saved) {
        Session s(*this);
        ASSERT_EQ(run(s, {open, "activate a.ply", "dialog \"Perturb\" Angle=10"}), 0)
            << s.err.str();
        ASSERT_FALSE(named(s.session, "a.ply")->placement().isIdentity());
        if (saved) {
            // The same points in doubles, where Perturb put them.
            ASSERT_EQ(run(s, {"save \"" + path("placed/a.ply") + "\""}), 0) << s.err.str();
            Session again(*this);
            ASSERT_EQ(
                run(again, {"open \"" + path("placed/a.ply") + "\" \"" + path("b.ply") + "\""}), 0)
                << again.err.str();
            EXPECT_EQ(run(again, fourCommands("a.ply", "b.ply")), 1);
            printed[saved] = withoutTimes(again.out.str()) + again.err.str();
            printed[saved].erase(0, printed[saved].find("activate"));
        } else {
            EXPECT_EQ(run(s, fourCommands("a.ply", "b.ply")), 1);
            printed[saved] = withoutTimes(s.out.str()) + s.err.str();
            printed[saved].erase(0, printed[saved].find("activate: 2"));
        }
        written[saved] = program_test::readFile(path("part-0001.qpx"));
        std::filesystem::remove(path("part-0001.qpx"));
    }
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_FALSE(written[0].empty());
    EXPECT_TRUE(written[0] == written[1]) << "the QPX files differ";
}

// A command that changes nothing leaves a placed object bit for bit as it
// was (its floats, its placement, its undo history): one that reports, one
// refused by its enabled test, one that fails, one interrupted by Ctrl+C.
// Undo after a command that changed it brings the floats and the placement
// back exactly.
TEST_F(PlacementRunTest, APlacedObjectStaysAsItWasUnlessACommandChangesIt) {
    write("a.ply", surveyPatch(0.0, 1, false));
    write("b.ply", surveyPatch(0.5, 2, false));
    Session s(*this);
    ASSERT_EQ(run(s, {"open \"" + path("a.ply") + "\" \"" + path("b.ply") + "\"",
                      "merge_point_objects name=M create_clusters=0 double_precision=0"}),
              0)
        << s.err.str();
    StandInDocObject* merged = named(s.session, "M");
    ASSERT_TRUE(merged);
    StandInPoints& points = merged->points();
    const Matrix4 placement = merged->placement();
    ASSERT_FALSE(placement.isIdentity());
    RealPArray* floats = points.positions();
    const PointFingerprint before = fingerprintOf(points);
    ASSERT_EQ(before.positionsClass, "FloatPArray");
    const int items = points.history().undoCount();
    StandInDocument& document = s.session.document();
    const auto unchanged = [&](const std::string& what) {
        EXPECT_EQ(fingerprintOf(points), before)
            << what << ": " << fingerprintDifference(before, fingerprintOf(points));
        EXPECT_EQ(points.positions(), floats) << what;
        EXPECT_EQ(merged->placement(), placement) << what;
        EXPECT_EQ(points.history().undoCount(), items) << what;
        EXPECT_EQ(document.undoSteps(), 1) << what;
    };
    // Reports, writes, finds nothing to do.
    EXPECT_EQ(run(s, {"dialog \"Point Normal Info\"", "write_qpx filename=m", "unshade_points"}), 0)
        << s.err.str();
    unchanged("reports and writes");
    // Refused by its enabled test (one object where two are needed).
    EXPECT_NE(run(s, {"select_overlap level=5"}), 0);
    unchanged("refused");
    // Refused by its dialog once it started, and failing in its run.
    EXPECT_EQ(run(s, {"dialog \"Filter By Distance\" MinCheck=on MinCombo=1e12"}), 1);
    unchanged("a value out of range");
    EXPECT_EQ(run(s, {"compute_distance radius=1e9 sampling=1 select=0 unknown_00=-1 "
                      "unknown_01=-1 unknown_02=-1 unknown_03=-1 unknown_04=-1 unknown_05=-1 "
                      "unknown_06=-1 unknown_07=-1"}),
              1);
    unchanged("failed");
    progress_->armed = true;
    EXPECT_EQ(run(s, {"uniform_sample size=0.02"}), ScriptSession::kInterrupted);
    progress_->armed = false;
    TerminalProgress::setInterrupted(false);
    unchanged("interrupted");

    // A command that changes the object leaves it in world coordinates in
    // doubles (Perturb's turn its placement); undo gives the floats and the
    // placement back.
    ASSERT_EQ(run(s, {"dialog \"Perturb\" Angle=10"}), 0) << s.err.str();
    EXPECT_EQ(fingerprintOf(points).positionsClass, "DoublePArray");
    EXPECT_NE(merged->placement(), placement);
    ASSERT_EQ(run(s, {"undo"}), 0);
    unchanged("undone");
    // The undo after Perturb's takes back unshade_points, which changed
    // nothing (the reports are no steps), and the next one the merge.
    ASSERT_EQ(run(s, {"redo", "undo", "undo"}), 0);
    EXPECT_EQ(document.undoSteps(), 1);
    EXPECT_NE(s.out.str().find("; nothing changed: unshade_points changed nothing\n"),
              std::string::npos)
        << s.out.str();
    ASSERT_EQ(run(s, {"undo"}), 0);
    EXPECT_EQ(document.undoSteps(), 0);
}

}  // namespace
