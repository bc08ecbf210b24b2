// The eight point edit commands (Crop, Delete, Erase and the five normal
// edits) on real point objects with the module's tools: their names and
// script form, their enabled tests, what each leaves, the snapshot each
// records before changing normals with the host's undo giving everything
// back, a Shade Points cancelled on its second object, and a run without
// objects.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_point_edit_cmds.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_script_factory.h"
#include "host/services/stand_in_progress.h"
#include "host_api/iscript_factory.h"
#include "normal_points.h"
#include "support/point_fingerprint.h"
#include "tools/point_history_state.h"

using namespace command_test;

namespace {

// Checks the point edit commands from one table, kKinds, whose entries pair the names a command
// must report with a function that makes a fresh instance. The naming, enabled and no-object tests
// walk the whole table, while the undo test looks its entries up by class name through kind().
// Where a command is run on objects, the fixture's run() attaches it and executes it, and the test
// then compares the points, their history and the container's call log with exact expectations.
// The table's order matters, because EnabledTests pairs its expected values with the entries by
// index.
struct Kind {
    const char* className;
    const char* displayName;
    const char* scriptName;
    std::function<std::unique_ptr<GenPointEditCmd>()> make;
};

// Wraps make_unique in a function, so that a table entry can be used many times and each call
// gives a new command with no state from an earlier run.
template <class C>
std::function<std::unique_ptr<GenPointEditCmd>()> maker() {
    return [] { return std::make_unique<C>(); };
}

// Keep this order in step with the expected array in EnabledTests: three selection commands, two
// shading ones, two for oriented normals, then the one for unoriented normals.
const Kind kKinds[] = {
    {"GenCropCmd", "Crop", "crop", maker<GenCropCmd>()},
    {"GenDeleteCmd", "Delete", "delete", maker<GenDeleteCmd>()},
    {"GenEraseCmd", "Erase", "erase", maker<GenEraseCmd>()},
    {"GenShadePointsCmd", "Shade Points", "shade_points", maker<GenShadePointsCmd>()},
    {"GenUnshadePointsCmd", "Unshade Points", "unshade_points", maker<GenUnshadePointsCmd>()},
    {"GenFlipPointNormalsCmd", "Flip Normals", "flip_point_normals",
     maker<GenFlipPointNormalsCmd>()},
    {"GenRemoveOrientedPointNormalsCmd", "Remove Oriented Normals", "Remove_Point_Normals",
     maker<GenRemoveOrientedPointNormalsCmd>()},
    {"GenRemoveUnorientedPointNormalsCmd", "Remove Unoriented Normals",
     "remove_unoriented_point_normals", maker<GenRemoveUnorientedPointNormalsCmd>()},
};

// Throws on an unknown name, so a misspelt class name in a case ends the test with an error
// instead of testing another command.
const Kind& kind(const std::string& className) {
    for (const Kind& k : kKinds)
        if (className == k.className) return k;
    throw std::runtime_error("no kind " + className);
}

class PointEditCommands : public NormalCommandTest {
protected:
    // EnabledTests turns the script flag on for some cases. It is cleared here before the base
    // teardown, even when a test ended early.
    void TearDown() override {
        macros().setScriptActive(false);
        NormalCommandTest::TearDown();
    }
    StandInMacroMgr& macros() { return services().macros(); }
    // The container calls other than the questions about its objects.
    std::vector<std::string> changes() {
        // The prefix test includes the space after "object": a query logged as "object ..." is
        // dropped, but "objectChanged object1 0" stays because its seventh character is "C".
        std::vector<std::string> kept;
        for (const std::string& call : container().calls())
            if (call != "objectCount" && call.rfind("object ", 0) != 0) kept.push_back(call);
        return kept;
    }
    // Runs the command at once as a menu pick does.
    void run(GenPointEditCmd& command) {
        // The command must be attached before it executes. A failed ASSERT here returns from this
        // helper alone, so the calling test records the failure and still goes on with its own
        // checks.
        attach(command);
        ASSERT_TRUE(command.execute());
    }
};

TEST_F(PointEditCommands, NamesScriptFormAndAScriptLineRunsAtOnce) {
    // The plain pointer is kept to read back what the commands asked of the factory, so the
    // service has to stay registered until the loop is done.
    auto* factory = new StandInScriptFactory;
    ASSERT_TRUE(host().addService(IScriptFactory::kInterfaceName, factory));
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.className);
        std::unique_ptr<GenPointEditCmd> command = k.make();
        EXPECT_STREQ(command->className(), k.className);
        EXPECT_EQ(std::string(command->text()->utf8()), k.displayName);
        EXPECT_EQ(command->stateWord(), 0) << "no dialog";
        for (const char* name : {k.className, "IScriptable", "CompBaseCmdInt"}) {
            void* found = nullptr;
            EXPECT_TRUE(command->queryInterface(name, &found, false)) << name;
        }
        ASSERT_NE(command->declareScript(), nullptr);
        // The comparison is case-sensitive, so the capitals in "Remove_Point_Normals" count: that
        // command must request "Remove_Point_Normals 1".
        EXPECT_EQ(factory->requests().back(), std::string(k.scriptName) + " 1");
        EXPECT_TRUE(factory->command(k.scriptName)->parameters()->declarations().empty());
        EXPECT_TRUE(command->recordScript(nullptr));

        // The script line has the container run the command at once.
        attach(*command);
        // No arguments are needed because the script form declares no parameters. The container
        // holds no objects here, yet the run must still begin with executeCommand and close with
        // an accepted edit.
        EXPECT_TRUE(command->runScript(nullptr, 0, 0));
        EXPECT_EQ(container().calls().front(), "executeCommand");
        EXPECT_EQ(container().calls().back(), "endEdit 1");
    }
    host().removeService(IScriptFactory::kInterfaceName);
}

TEST_F(PointEditCommands, EnabledTests) {
    // These pointers own the points and document objects for the whole test, since the cases below
    // hold plain pointers to them.
    IPtr<StandInPoints> none = shapePoints(sphereShape(20, 1, 0, 0, 0, 0), Normals::None);
    IPtr<StandInPoints> unoriented = shapePoints(sphereShape(20, 1, 0, 0, 0, 0), Normals::True);
    IPtr<StandInPoints> oriented = shapePoints(sphereShape(20, 1, 0, 0, 0, 0), Normals::True, true);
    IPtr<StandInDocObject> noneObject(new StandInDocObject("none", none.get()));
    IPtr<StandInDocObject> unorientedObject(new StandInDocObject("u", unoriented.get()));
    IPtr<StandInDocObject> orientedObject(new StandInDocObject("o", oriented.get()));
    // The cast gives the null a type, which selects the constructor for points; the result is a
    // document object without a point part.
    IPtr<StandInDocObject> partless(
        new StandInDocObject("bare", static_cast<StandInPoints*>(nullptr)));

    struct Case {
        const char* name;
        std::vector<std::string> flags;
        const char* type;
        bool scriptActive;
        std::vector<StandInDocObject*> active;
        // Enabled: crop/delete/erase, shade/unshade, flip/remove oriented,
        // remove unoriented.
        bool selection, point, orientedTest, normals;
    };
    // The refusing rows meet the other conditions on purpose. "In a command" has a selection, a
    // running script and oriented normals, so the inCommand flag alone must turn all the commands
    // off. "Oriented among others" puts a bare object and one without normals first, so the search
    // must go past both.
    const Case cases[] = {
        {"a selection",
         {"anyObjectsSelected"},
         "Point",
         false,
         {noneObject.get()},
         true,
         true,
         false,
         false},
        {"no selection", {}, "Point", false, {noneObject.get()}, false, true, false, false},
        {"no selection, a script running",
         {},
         "Point",
         true,
         {noneObject.get()},
         true,
         true,
         false,
         false},
        {"in a command",
         {"inCommand", "anyObjectsSelected"},
         "Point",
         true,
         {orientedObject.get()},
         false,
         false,
         false,
         false},
        {"a section current",
         {"sectionCurrent", "anyObjectsSelected"},
         "Point",
         false,
         {orientedObject.get()},
         false,
         false,
         false,
         false},
        {"scans",
         {"anyObjectsSelected"},
         "Scan",
         true,
         {noneObject.get()},
         false,
         false,
         false,
         false},
        {"oriented among others",
         {},
         "Point",
         false,
         {partless.get(), noneObject.get(), orientedObject.get(), unorientedObject.get()},
         false,
         true,
         true,
         true},
        {"unoriented only",
         {},
         "Point",
         false,
         {unorientedObject.get(), noneObject.get()},
         false,
         true,
         false,
         true},
        {"no point part", {}, "Point", false, {partless.get()}, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case keeps one case's flags from leaking into the next.
        IPtr<StandInCommandState> state(new StandInCommandState);
        for (const std::string& flag : c.flags)
            state->setFlag(flag, true);
        state->setActive(c.type, static_cast<int>(c.active.size()));
        state->activeList.assign(c.active.begin(), c.active.end());
        // This flag lives in the services and not in the state, so it is set for each case, false
        // included; otherwise a true would carry over.
        macros().setScriptActive(c.scriptActive);
        // Spreads the four answers over the eight commands in table order: entries 0 to 2 follow
        // the selection, 3 and 4 the point test, 5 and 6 the oriented test, and 7 the presence of
        // normals.
        const bool expected[] = {c.selection, c.selection,    c.selection,    c.point,
                                 c.point,     c.orientedTest, c.orientedTest, c.normals};
        for (size_t k = 0; k < std::size(kKinds); ++k)
            EXPECT_EQ(kKinds[k].make()->isEnabled(state.get()), expected[k]) << kKinds[k].className;
    }
}

TEST_F(PointEditCommands, EachLeavesWhatItSaysAndTheHostsUndoGivesEverythingBack) {
    const NormalShape shape = sphereShape(400, 1.0, 0, 0, 0, 0.0);
    struct Case {
        const char* className;
        Normals normals;
        bool oriented;
        int live;         // afterwards
        int normalsLeft;  // 0 none, 1 unoriented, 2 oriented
        bool flipped;
    };
    // 100 of 400 points selected: no compaction; Crop deletes 300 and
    // compacts.
    const Case cases[] = {
        {"GenCropCmd", Normals::True, true, 100, 2, false},
        {"GenDeleteCmd", Normals::True, true, 300, 2, false},
        {"GenEraseCmd", Normals::None, false, 300, 0, false},
        {"GenShadePointsCmd", Normals::None, false, 400, 1, false},
        {"GenShadePointsCmd", Normals::True, true, 400, 2, false},
        {"GenUnshadePointsCmd", Normals::True, true, 400, 0, false},
        {"GenFlipPointNormalsCmd", Normals::True, true, 400, 2, true},
        {"GenFlipPointNormalsCmd", Normals::True, false, 400, 1, true},
        {"GenRemoveOrientedPointNormalsCmd", Normals::True, true, 400, 0, false},
        {"GenRemoveOrientedPointNormalsCmd", Normals::True, false, 400, 1, false},
        {"GenRemoveUnorientedPointNormalsCmd", Normals::True, false, 400, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + (c.oriented ? " oriented" : ""));
        // Empties the container so that the new object is the first and current one; the change
        // log below expects the name object1 in every case.
        container().objects.clear();
        container().current = nullptr;
        StandInPoints& points = add(shapePoints(shape, c.normals, c.oriented));
        // Point numbers start at 1, so this selects 1, 5, ..., 397, which is 100 points.
        for (int i = 1; i <= 400; i += 4)
            points.selectedBits()->set(i);
        // Taken after the selection is made, so this is the state the undo has to give back.
        const PointFingerprint before = fingerprintOf(points);
        std::unique_ptr<GenPointEditCmd> command = kind(c.className).make();
        run(*command);

        EXPECT_EQ(points.liveCount(), c.live);
        EXPECT_EQ(points.hasNormals(), c.normalsLeft != 0);
        // Usable normals stand for oriented ones: code 1 means present but not usable, code 2
        // both. Without normals the second question is not asked.
        EXPECT_EQ(points.hasNormals() && points.normalsUsable(), c.normalsLeft == 2);
        if (c.flipped) {
            double n[3];
            // Point 5 here is index 4 in the shape, which counts from 0. The case started with the
            // true normals, so a negative dot product shows that the command turned this one
            // round.
            points.normals()->getDoubles(5, n);
            EXPECT_LT(
                n[0] * shape.normal(4)[0] + n[1] * shape.normal(4)[1] + n[2] * shape.normal(4)[2],
                0.0);
        }
        if (c.live == 100) {
            EXPECT_EQ(points.pointCount(), 100) << "compacted";
        }
        // Edits of normals keep the 100 selected points selected. The deleting commands leave no
        // selection, and that includes Crop, whose 100 remaining points are the very ones that
        // were selected.
        EXPECT_EQ(points.selectedCount(), c.live == 400 ? 100 : 0);
        const std::string name = dynamic_cast<StandInDocObject*>(container().objects[0])->name();
        // The vector is built from a count and a value: one endChange line when points were
        // deleted, an empty list when all 400 are still live.
        EXPECT_EQ(
            logLines("object " + name + " endChange"),
            (std::vector<std::string>(c.live != 400 ? 1 : 0, "object " + name + " endChange 0")));
        EXPECT_EQ(changes(), (std::vector<std::string>{"objectChanged object1 0", "endEdit 1"}));

        // One undo item: the eraser's, or the normals snapshot (mask 8).
        ASSERT_EQ(points.history().size(), 1);
        // The snapshot is expected even where the normals stay as they were, as when Remove
        // Oriented Normals meets unoriented ones.
        if (c.live == 400) {
            auto* snapshot = dynamic_cast<PointHistoryState*>(points.history().item(0));
            ASSERT_NE(snapshot, nullptr);
            EXPECT_EQ(snapshot->mask(), 8);
        }
        ASSERT_TRUE(points.undo());
        EXPECT_EQ(fingerprintOf(points), before)
            << fingerprintDifference(fingerprintOf(points), before);
        // Read after the undo on purpose: the points are back as they were, but the shaded style
        // set by Shade Points is expected to remain, as it is not part of the points' history.
        const bool shaded = dynamic_cast<StandInDocObject*>(container().objects[0])
                                ->hasDisplayStyle("PrimViewShadedPoints");
        EXPECT_EQ(shaded, std::string(c.className) == "GenShadePointsCmd");
    }
}

TEST_F(PointEditCommands, ShadePointsCancelledOnTheSecondOfThreeObjects) {
    const NormalShape shape = sphereShape(3000, 1.0, 0, 0, 0, 0.001);
    // The first already has normals: it only gets the style (and nothing
    // of it can be cancelled).
    StandInPoints& first = add(shapePoints(shape, Normals::True));
    StandInPoints& second = add(shapePoints(shape, Normals::None));
    StandInPoints& third = add(shapePoints(shape, Normals::None));
    const PointFingerprint thirdBefore = fingerprintOf(third);
    auto* progress = new StandInProgress();
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress));
    // The second object's computation is the first work that reports, and
    // its first report cancels.
    second.setProgressSink(true);
    progress->cancelAtUpdate(1);
    const PointFingerprint firstBefore = fingerprintOf(first);

    GenShadePointsCmd command;
    // The cancel does not make the command fail: run() still requires execute() to return true.
    run(command);
    auto* objects = &container().objects;
    auto style = [&](int i) {
        return dynamic_cast<StandInDocObject*>((*objects)[static_cast<size_t>(i)])
            ->hasDisplayStyle("PrimViewShadedPoints");
    };
    EXPECT_EQ(fingerprintOf(first), firstBefore);
    EXPECT_TRUE(style(0));
    EXPECT_FALSE(second.hasNormals()) << "the partial normals are gone";
    EXPECT_FALSE(style(1));
    // The snapshot stays in the history although the cancelled computation left no normals behind.
    EXPECT_EQ(second.history().size(), 1) << "its snapshot was taken first";
    EXPECT_EQ(fingerprintOf(third), thirdBefore);
    EXPECT_FALSE(style(2));
    // An empty history shows that the loop stopped before the third object, as a snapshot would
    // come before any computation.
    EXPECT_EQ(third.history().size(), 0);
    // Just the first object is reported as changed, and the edit still closes with 1, so the work
    // finished before the cancel is kept.
    EXPECT_EQ(changes(), (std::vector<std::string>{"objectChanged object1 0", "endEdit 1"}));
    EXPECT_EQ(logLines("renderer"), (std::vector<std::string>{"renderer redraw 0"}));
    host().removeService(INaxProgress::kInterfaceName);
}

TEST_F(PointEditCommands, WithoutObjectsOnlyTheFrameRuns) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.className);
        std::unique_ptr<GenPointEditCmd> command = k.make();
        run(*command);
        EXPECT_EQ(logLines("renderer"), (std::vector<std::string>{"renderer redraw 0"}));
        EXPECT_EQ(changes(), (std::vector<std::string>{"endEdit 1"}));
        const std::string name = k.className;
        // Stays empty for the commands not named below, which must then log no busy lines at all.
        // Of the three messages, the one for Shade Points alone is abortable.
        std::vector<std::string> busy;
        if (name == "GenCropCmd")
            busy = {"busy begin Performing crop operation...", "busy end"};
        else if (name == "GenDeleteCmd" || name == "GenEraseCmd")
            busy = {"busy begin Performing delete operation...", "busy end"};
        else if (name == "GenShadePointsCmd")
            busy = {"busy begin abortable Calculating point normals...", "busy end"};
        EXPECT_EQ(logLines("busy"), busy);
    }
}

}  // namespace
