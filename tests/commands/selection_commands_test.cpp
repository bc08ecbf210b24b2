// The three selection commands through the recording container, on real
// point objects with the module's own tools (and, where a test counts what
// a command asks, a logging overlap finder): Select Outliers' curves,
// settings, warnings and cancel; Select Disconnected Components' dialog,
// recomputation, painting and events; Select Overlap's enabled test, its
// runs, markers and cancel; refused script values changing nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "command_harness.h"
#include "commands/gen_select_disconnected_components_cmd.h"
#include "commands/gen_select_outliers_cmd.h"
#include "commands/gen_select_overlap_cmd.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_script_args.h"
#include "host/points/box_point_selection.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_points.h"
#include "support/bit_vector_members.h"
#include "support/point_fingerprint.h"
#include "support/selection_scenes.h"
#include "tools/ipoint_overlap_finder.h"

using namespace command_test;

namespace {

using Lines = std::vector<std::string>;

// Builds a point object holding just the shape's positions; no normals or selection are set here.
// The returned pointer takes its own reference before the local one goes, so the object outlives
// this function.
IPtr<INaxPoints> objectOf(const NormalShape& shape) {
    IPtr<StandInPoints> points(new StandInPoints());
    points->setPositions(pointArrayOf(shape));
    return IPtr<INaxPoints>(points.get());
}

// Fixture for tests that run with the module's own tools. The objects a test adds stay referenced
// in points_ until TearDown, so the references add() hands out are good for the whole test.
class SelectionCommands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        attachModule();
    }
    void TearDown() override {
        // The point references go first, while the harness that the base class tears down is still
        // up.
        points_.clear();
        CommandTest::TearDown();
    }
    // Keeps a reference and gives the object to the container as well. The order of the calls is
    // the order in which the commands meet the objects.
    INaxPoints& add(IPtr<INaxPoints> points) {
        points_.push_back(points);
        addObject(points.get());
        return *points;
    }
    // Runs a command's script with the arguments.
    template <class C>
    bool run(C& command,
             std::initializer_list<std::pair<const char*, StandInScriptArgs::Value>> arguments) {
        // Attached with true, as for the other script runs here; the dialog tests attach without
        // it and drive start, apply and cancel themselves.
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        for (const auto& [name, value] : arguments)
            args->put(name, value);
        return command.runScript(args.get(), 0, 0);
    }
    std::vector<IPtr<INaxPoints>> points_;
};

// ---- Select Outliers ---------------------------------------------------------------------

TEST(SelectOutliersCurves, DialogStoredAndThreshold) {
    // The settings hold a sensitivity on another scale than the dialog. The threshold falls as the
    // sensitivity rises, from 15 at 0 to 1.5 at 100. Its value at 50, 3.648, lies below both the
    // arithmetic mean (8.25) and the geometric mean (about 4.74) of the ends, so neither a
    // straight line nor a plain exponential between them would pass.
    EXPECT_NEAR(GenSelectOutliersCmd::dialogFromStored(67.0), 30.7135, 1e-4);
    EXPECT_DOUBLE_EQ(GenSelectOutliersCmd::thresholdOf(0.0), 15.0);
    EXPECT_DOUBLE_EQ(GenSelectOutliersCmd::thresholdOf(100.0), 1.5);
    EXPECT_NEAR(GenSelectOutliersCmd::thresholdOf(50.0), 3.648, 5e-4);
    // Dialog to stored and back must return the same value, at both ends of the range too;
    // otherwise the shown sensitivity would drift each time it is saved and read again.
    for (double v : {0.0, 1.0, 30.7135, 50.0, 99.0, 100.0})
        EXPECT_NEAR(
            GenSelectOutliersCmd::dialogFromStored(GenSelectOutliersCmd::storedFromDialog(v)), v,
            1e-9)
            << v;
    // Both ends, 0 and 100, belong to the range. NaN compares false with everything, so a check
    // written as "below 0 or above 100" would let it through.
    for (double v : {-1.0, 100.5, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(GenSelectOutliersCmd::validSensitivity(v)) << v;
}

// Runs one command object through two sessions: the first finds no stored key and falls back to
// 67, the second reads a key written in between. This shows that start reads the setting afresh.
TEST_F(SelectionCommands, SelectOutliersStartsFromTheStoredSensitivityAndWarnsOnce) {
    // Two small objects: one warning.
    add(makePoints(100));
    add(makePoints(200));
    GenSelectOutliersCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_NEAR(dialog().getDouble(GenSelectOutliersCmd::kSensitivity), 30.7135, 1e-4)
        << "no key: 67 stored";
    // Both objects are too small, yet the list holds a single message: the warning is given per
    // start and not per object.
    ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
    EXPECT_EQ(services().simpleDlg().messages().front().text,
              "Point model contains too few points\nto successfully identify outliers.\nResults "
              "may be inaccurate.");
    // The session is closed with cancel and finish before the same object is started again.
    command.cancel();
    command.finish();

    // The key takes the stored scale, so 80 goes through storedFromDialog first; start must then
    // convert it back to 80 for the dialog.
    services().settings().setDouble(0, GenSelectOutliersCmd::kSettingsKey,
                                    GenSelectOutliersCmd::storedFromDialog(80.0));
    ASSERT_TRUE(command.start());
    EXPECT_NEAR(dialog().getDouble(GenSelectOutliersCmd::kSensitivity), 80.0, 1e-9);
    command.cancel();
    command.finish();
}

TEST_F(SelectionCommands, SelectOutliersScriptSelectsTheStraysAndStoresTheSensitivity) {
    const SelectionScene scene = noisyPlaneWithOutliers(8);
    INaxPoints& points = add(objectOf(scene.shape));
    GenSelectOutliersCmd command;
    ASSERT_TRUE(run(command, {{"sensitivity", 50.0}}));
    // Point indices count from 1, in the scene's marked list as in the selection bits.
    for (int i : scene.marked)
        EXPECT_TRUE(points.selectedBits()->isSet(i)) << i;
    // Bounds the false finds: 300 points plus one in 200 of the rest. A scene of 10,300 points
    // would allow 300 + 10,000 / 200 = 350.
    EXPECT_LE(points.selectedCount(), 300 + (scene.size() - 300) / 200);
    bool found = false;
    const double stored =
        services().settings().getDouble(GenSelectOutliersCmd::kSettingsKey, &found);
    ASSERT_TRUE(found);
    // The setting is on the stored scale, so it is converted back before it is compared with the
    // script's 50.
    EXPECT_NEAR(GenSelectOutliersCmd::dialogFromStored(stored), 50.0, 1e-9);
}

TEST_F(SelectionCommands, SelectOutliersCancelPutsEverySelectionBack) {
    const SelectionScene scene = noisyPlaneWithOutliers(9);
    INaxPoints& whole = add(objectOf(scene.shape));  // no selection: all its points searched
    INaxPoints& part = add(objectOf(scene.shape));
    // Selects the odd indices. With a selection that is not empty, a cancel that merely cleared
    // the bits would fail the comparison below.
    for (int i = 1; i <= part.pointCount(); i += 2)
        part.selectedBits()->set(i);
    // Taken after the selection is made and before start, so the fingerprints hold the state that
    // cancel must bring back.
    const PointFingerprint wholeBefore = fingerprintOf(whole);
    const PointFingerprint partBefore = fingerprintOf(part);
    GenSelectOutliersCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    // setDouble only puts the value in the control, and apply does the selecting. enterDouble
    // below acts as a user's edit, and the selection follows without another apply.
    dialog().setDouble(GenSelectOutliersCmd::kSensitivity, 60.0, 0);
    command.apply();
    EXPECT_GT(whole.selectedCount(), 0);
    EXPECT_LT(whole.selectedCount(), 1000);
    // A sensitivity change selects again without computing.
    dialog().enterDouble(GenSelectOutliersCmd::kSensitivity, 100.0);
    // Sensitivity 100 means the lowest threshold, 1.5, and so the largest selection; 0 means 15,
    // which must select fewer points.
    const int most = whole.selectedCount();
    dialog().enterDouble(GenSelectOutliersCmd::kSensitivity, 0.0);
    EXPECT_LT(whole.selectedCount(), most);
    ASSERT_TRUE(command.cancel());
    command.finish();
    EXPECT_TRUE(fingerprintOf(whole) == wholeBefore) << "the whole set's selection cleared again";
    EXPECT_TRUE(fingerprintOf(part) == partBefore);
    bool found = false;
    services().settings().getDouble(GenSelectOutliersCmd::kSettingsKey, &found);
    EXPECT_FALSE(found) << "cancel stores nothing";
}

TEST_F(SelectionCommands, RefusedScriptValuesChangeNothing) {
    INaxPoints& points = add(objectOf(noisyPlaneWithOutliers(10).shape));
    const PointFingerprint before = fingerprintOf(points);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {-1.0, 100.5, nan, HUGE_VAL}) {
        GenSelectOutliersCmd command;
        EXPECT_FALSE(run(command, {{"sensitivity", bad}})) << bad;
        // A refused value is turned down before the container is told of a script run, so there is
        // no run to end or roll back.
        EXPECT_EQ(logLines("container beginScriptRun"), Lines{}) << bad;
    }
    struct Components {
        int separation;
        double size;
    };
    // Each case has one bad value beside a good one, so the refusal can be put down to it.
    // Separation is an index into the dialog's three items, 0 to 2, which makes 3 the first one
    // past the end.
    for (const Components c : {Components{3, 5.0}, Components{-1, 5.0}, Components{1, nan},
                               Components{1, -0.5}, Components{1, 101.0}}) {
        GenSelectDisconnectedComponentsCmd command;
        EXPECT_FALSE(run(command, {{"separation", c.separation}, {"size", c.size}}))
            << c.separation << " " << c.size;
    }
    for (int level : {-1, 11}) {
        GenSelectOverlapCmd command;
        EXPECT_FALSE(run(command, {{"level", level}})) << level;
    }
    // Compared once, after all the refused runs, so a change left by an earlier one would show
    // here too.
    EXPECT_TRUE(fingerprintOf(points) == before);
    bool found = false;
    services().settings().getDouble(GenSelectOutliersCmd::kSettingsKey, &found);
    EXPECT_FALSE(found);
}

// ---- Select Disconnected Components ----------------------------------------------------

TEST_F(SelectionCommands, DisconnectedComponentsDialogRecomputationAndSize) {
    const SelectionScene scene = planeWithClusters();
    INaxPoints& points = add(objectOf(scene.shape));
    GenSelectDisconnectedComponentsCmd command;
    attach(command);
    // There is no Apply button: start selects at once, and every edit below takes effect as it is
    // made.
    EXPECT_EQ(dialog().control(StandInDialog::kApplyButton).shown, false);
    EXPECT_EQ(dialog().control(GenSelectDisconnectedComponentsCmd::kSeparation).items.size(), 3u);
    ASSERT_TRUE(command.start());
    EXPECT_EQ(dialog().selectedIndex(GenSelectDisconnectedComponentsCmd::kSeparation), 1);
    EXPECT_EQ(dialog().getDouble(GenSelectDisconnectedComponentsCmd::kSize), 5.0);
    EXPECT_EQ(command.computations(), 1);
    // Compares whole lists, so a point selected beyond the marked ones fails as surely as a
    // missing one.
    EXPECT_EQ(members(*points.selectedBits()), scene.marked);

    // No component is small enough for size 0, so the selection empties. The components found at
    // start are reused, since only the separation decides how points are grouped.
    dialog().enterDouble(GenSelectDisconnectedComponentsCmd::kSize, 0.0);
    EXPECT_EQ(points.selectedCount(), 0);
    EXPECT_EQ(command.computations(), 1) << "a size change computes nothing";
    // Index 1 is already chosen from start, so nothing is computed; index 2 below is a real change
    // and costs the second computation.
    dialog().chooseItem(GenSelectDisconnectedComponentsCmd::kSeparation, 1);
    EXPECT_EQ(command.computations(), 1) << "the same separation";
    dialog().chooseItem(GenSelectDisconnectedComponentsCmd::kSeparation, 2);
    EXPECT_EQ(command.computations(), 2);

    // Painting picks the component under the region; 259 unpicks all and is
    // not passed to the selection tool.
    const double low[3] = {0.5, 0.5, -0.01}, high[3] = {0.52, 0.52, 0.01};
    IPtr<BoxPointSelection> region(new BoxPointSelection(low, high, 2));
    services().selector().setRegion(region.get());
    TestEvent up(0);
    command.onMouseUp(&up);
    EXPECT_EQ(points.selectedCount(), 0) << "a release without a press paints nothing";
    command.onMouseDown(&up);
    command.onMouseUp(&up);
    EXPECT_EQ(points.selectedCount(), 10000) << "the plane picked";
    // Emptied so that the selector lines checked next can come only from the two events that
    // follow.
    clearLogs();
    TestEvent none(259);
    command.onEvent(&none);
    EXPECT_EQ(points.selectedCount(), 0);
    EXPECT_EQ(logLines("selector"), Lines{});
    TestEvent other(257);
    command.onEvent(&other);
    EXPECT_EQ(logLines("selector"), Lines{"selector handleEvent 257"});

    ASSERT_TRUE(command.cancel());
    command.finish();
    EXPECT_EQ(points.selectedCount(), 0);
}

TEST_F(SelectionCommands, DisconnectedComponentsScriptSelectsTheSmallComponents) {
    const SelectionScene scene = planeWithClusters();
    INaxPoints& points = add(objectOf(scene.shape));
    GenSelectDisconnectedComponentsCmd command;
    // Size 1 gives the same points as size 5 does in the dialog test, so the clusters lie under
    // both limits and the plane above them.
    ASSERT_TRUE(run(command, {{"separation", 1}, {"size", 1.0}}));
    EXPECT_EQ(members(*points.selectedBits()), scene.marked);
}

// ---- Select Overlap ------------------------------------------------------------------------

// An overlap finder that logs what the command asks of it.
class LoggingFinder : public virtual IPointOverlapFinder {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        // The pointer is cast to the interface before it is handed over. With virtual inheritance
        // the interface part may lie at another address than the object, and an untyped pointer
        // can't be adjusted later.
        return matchInterfaceName(name, context, static_cast<IPointOverlapFinder*>(this),
                                  IPointOverlapFinder::kInterfaceName);
    }
    const char* className() const override { return "LoggingFinder"; }
    // Accepts any input and logs nothing, so a call to it would not show among the finder lines
    // the tests compare.
    bool setInputs(RealPArray*, RealPArray*, BitVector*, int, RealPArray*, RealPArray*, BitVector*,
                   int, const Matrix4*) override {
        return true;
    }
    // The comma operator logs first and then gives the answer; run below does the same with 0.
    bool attach(INaxUnknown*, INaxUnknown*) override { return log("attach"), true; }
    void start(bool a) override { log(a ? "start 1" : "start 0"); }
    int run(int level) override { return log("run " + std::to_string(level)), 0; }
    void finish() override { log("finish"); }
    void cancel() override { log("cancel"); }
    static INaxUnknown* create(void** iface) {
        // Two pointers to one object go out: the interface through iface, cast first because a
        // void pointer loses the type, and the INaxUnknown as the result.
        auto* finder = new LoggingFinder;
        *iface = static_cast<IPointOverlapFinder*>(finder);
        return finder;
    }

private:
    // The "finder " prefix lets a test pick these lines out of the shared host log with
    // logLines("finder").
    static void log(const std::string& line) { hostLog().add("finder " + line); }
};

using SelectOverlapEnabled = CommandTest;

TEST_F(SelectOverlapEnabled, ExactlyTwoObjectsWithPoints) {
    const int counts[] = {1, 2, 3};
    IPtr<StandInPoints> some(new StandInPoints());
    // One object gets a single point and the other an empty array, so the last check meets
    // positions that exist but hold nothing.
    some->setPositions(new FloatPArray(0));
    some->positions()->append(NaxVector(1, 2, 3));
    IPtr<StandInPoints> empty(new StandInPoints());
    empty->setPositions(new FloatPArray(0));
    GenSelectOverlapCmd command;
    for (int n : counts) {
        StandInCommandState state;
        state.setActive("Point", n);
        // The state is given raw pointers, so this vector must keep the document objects alive
        // until isEnabled has been asked.
        std::vector<IPtr<StandInDocObject>> objects;
        std::vector<INaxDocObject*> active;
        for (int i = 0; i < n; ++i) {
            objects.emplace_back(new StandInDocObject(std::to_string(i), some.get()));
            active.push_back(objects.back().get());
        }
        state.setActiveObjects(active);
        EXPECT_EQ(command.isEnabled(&state), n == 2) << n;
        // Being inside a command refuses even the case n = 2, which was enabled a moment before.
        state.setFlag("inCommand", true);
        EXPECT_FALSE(command.isEnabled(&state)) << n;
    }
    // Type and count are right here, so the lack of points is what must refuse.
    StandInCommandState state;
    state.setActive("Point", 2);
    IPtr<StandInDocObject> a(new StandInDocObject("a", empty.get()));
    IPtr<StandInDocObject> b(new StandInDocObject("b", empty.get()));
    state.setActiveObjects({a.get(), b.get()});
    EXPECT_FALSE(command.isEnabled(&state)) << "no points";
}

// Without the module: the logging finder answers for the interface name.
class SelectOverlapLife : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The command asks for its finder by interface name, so this registration puts the logging
        // one in its place.
        host().addServiceFactory(IPointOverlapFinder::kInterfaceName, &LoggingFinder::create);
        for (int k = 0; k < 2; ++k) {
            points_.push_back(makePoints(20));
            addObject(points_.back().get());
        }
    }
    void TearDown() override {
        points_.clear();
        CommandTest::TearDown();
    }
    bool runLevel(GenSelectOverlapCmd& command, int level) {
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("level", level);
        return command.runScript(args.get(), 0, 0);
    }
    std::vector<IPtr<INaxPoints>> points_;
};

TEST_F(SelectOverlapLife, OneRunForTwoEqualAppliesAndTheScriptsLevel) {
    container().measureValue = 4000.0;  // the applied level starts at 8
    GenSelectOverlapCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_EQ(logLines("finder"), (Lines{"finder attach", "finder start 0"}));
    EXPECT_EQ(dialog().getInt(GenSelectOverlapCmd::kLevel), 5);
    clearLogs();
    // The first apply finds level 5 against an applied 8 and runs; 5 is then the applied level,
    // and the second apply has nothing to do.
    command.apply();
    command.apply();
    EXPECT_EQ(logLines("finder"), Lines{"finder run 5"});
    ASSERT_TRUE(command.ok());
    command.finish();
    // The log was not cleared after the applies, so this also shows that ok ran nothing more for
    // the unchanged level.
    EXPECT_EQ(logLines("finder"), (Lines{"finder run 5", "finder finish"}));

    // Right after start the applied level is the integer part of 0.002 m:
    // with m = 2500 that is 5, and apply at level 5 runs nothing.
    container().measureValue = 2500.0;
    GenSelectOverlapCmd same;
    attach(same);
    ASSERT_TRUE(same.start());
    clearLogs();
    same.apply();
    EXPECT_EQ(logLines("finder run"), Lines{});
    same.cancel();
    same.finish();
    // A session ends the finder in one way only: cancel here, finish after ok. The command's own
    // finish adds no further call after a cancel.
    EXPECT_EQ(logLines("finder"), Lines{"finder cancel"});

    GenSelectOverlapCmd scripted;
    clearLogs();
    ASSERT_TRUE(runLevel(scripted, 3));
    EXPECT_EQ(logLines("finder run"), Lines{"finder run 3"});
}

TEST_F(SelectOverlapLife, MarkersWithTheMouseAndTheSpaceBar) {
    GenSelectOverlapCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    // The marker choices stay disabled until marker mode is switched on, and the second also waits
    // for the first marker to be placed.
    EXPECT_FALSE(dialog().isControlEnabled(GenSelectOverlapCmd::kFirstPoint, 0));
    dialog().toggle(GenSelectOverlapCmd::kSelection, true);
    EXPECT_TRUE(dialog().isControlEnabled(GenSelectOverlapCmd::kFirstPoint, 0));
    EXPECT_FALSE(dialog().isControlEnabled(GenSelectOverlapCmd::kSecondPoint, 0))
        << "no first marker yet";
    TestEvent space(GenSelectOverlapCmd::kSpaceBar);
    command.onEvent(&space);
    EXPECT_EQ(dialog().selectedRadio(GenSelectOverlapCmd::kFirstPoint),
              GenSelectOverlapCmd::kFirstPoint)
        << "no marker: the space bar does nothing";

    // Queues the point that the next mouse release will pick; that release sets marker 0 and moves
    // the choice on to the second marker.
    services().pick().queueHit(NaxVector(1, 2, 3));
    TestEvent up(0);
    command.onMouseUp(&up);
    EXPECT_EQ(dialog().selectedRadio(GenSelectOverlapCmd::kFirstPoint),
              GenSelectOverlapCmd::kSecondPoint);
    EXPECT_TRUE(dialog().isControlEnabled(GenSelectOverlapCmd::kSecondPoint, 0));
    EXPECT_EQ(logLines("markers setMarker"), Lines{"markers setMarker 0"});
    // With a marker placed, the space bar now switches between the two choices; the same event had
    // no effect above.
    command.onEvent(&space);
    EXPECT_EQ(dialog().selectedRadio(GenSelectOverlapCmd::kFirstPoint),
              GenSelectOverlapCmd::kFirstPoint);

    // Editing the level previews the selection and leaves marker mode.
    clearLogs();
    dialog().enterInt(GenSelectOverlapCmd::kLevel, 7);
    EXPECT_EQ(logLines("finder"), Lines{"finder run 7"});
    EXPECT_FALSE(dialog().getBool(GenSelectOverlapCmd::kSelection));
    command.cancel();
    command.finish();
}

TEST_F(SelectionCommands, SelectOverlapSelectsTheSharedPartAndCancelRestores) {
    // Filled by overlappingPatches: the number of leading points that belong to the first patch.
    int firstCount = 0;
    const SelectionScene scene = overlappingPatches(firstCount);
    NormalShape first, second;
    // Coordinates lie flat, three to a point, so the cut is at 3 * firstCount. With 100 points in
    // the first patch, the second starts at element 300.
    first.xyz.assign(scene.shape.xyz.begin(), scene.shape.xyz.begin() + 3 * firstCount);
    second.xyz.assign(scene.shape.xyz.begin() + 3 * firstCount, scene.shape.xyz.end());
    INaxPoints& a = add(objectOf(first));
    INaxPoints& b = add(objectOf(second));
    std::vector<int> expectedA, expectedB;
    // Marked indices count from 1 across both patches. With firstCount 100, index 100 is the first
    // object's last point and 101 becomes point 1 of the second.
    for (int i : scene.marked) {
        if (i <= firstCount)
            expectedA.push_back(i);
        else
            expectedB.push_back(i - firstCount);
    }
    GenSelectOverlapCmd command;
    ASSERT_TRUE(run(command, {{"level", 6}}));
    EXPECT_EQ(members(*a.selectedBits()), expectedA);
    EXPECT_EQ(members(*b.selectedBits()), expectedB);

    // The script run left both objects selected. They are cleared before the fingerprints are
    // taken, so cancel has to return to an empty selection.
    a.clearSelection();
    b.clearSelection();
    const PointFingerprint beforeA = fingerprintOf(a);
    const PointFingerprint beforeB = fingerprintOf(b);
    GenSelectOverlapCmd cancelled;
    attach(cancelled);
    ASSERT_TRUE(cancelled.start());
    dialog().enterInt(GenSelectOverlapCmd::kLevel, 6);
    // Shows that the edit alone has already selected points, without apply; otherwise the
    // comparison after cancel would prove nothing.
    EXPECT_GT(a.selectedCount(), 0);
    ASSERT_TRUE(cancelled.cancel());
    cancelled.finish();
    EXPECT_TRUE(fingerprintOf(a) == beforeA);
    EXPECT_TRUE(fingerprintOf(b) == beforeB);
}

}  // namespace
