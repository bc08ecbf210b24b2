// Combine Point Objects on point objects and on scans, run on a document as
// the program runs them: the objects they make and remove, the counter that
// names the results, undo and an interrupted run giving every object back
// exactly, and a run that builds nothing answering false.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/gen_merge_point_grids_cmd.h"
#include "commands/gen_merge_points_cmd.h"
#include "data/points/lum_normal4_array.h"
#include "document_command_fixture.h"
#include "geometry/matrix4.h"
#include "host/document/command_host_services.h"
#include "host/document/document_command_container.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_script_args.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/services/stand_in_counter_store.h"
#include "host_api/inax_point_groups.h"
#include "host_api/sub_object_kinds.h"
#include "support/point_fingerprint.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"

namespace {

class CombineCommands : public DocumentCommandTest {
protected:
    // A point object of n points on a line at height z, with normals.
    StandInDocObject* cloud(const std::string& name, int n, double z) {
        IPtr<StandInPoints> points(new StandInPoints());
        points->setNormals(new LumNormal4Array(0), true);
        // x starts at 1, not 0: cloud("a", 3, 0) gives (1, 0, 0), (2, 0, 0) and (3, 0, 0), each
        // with the normal (0, 0, 1).
        for (int i = 1; i <= n; ++i)
            points->addPoint(NaxVector(i, 0, z), NaxVector(0, 0, 1), 1);
        return document_.add(name, points.get());
    }
    // A 6 x 5 lattice scan at height z, with normals or without.
    StandInDocObject* scan(const std::string& name, double z, bool normals) {
        // Six rows of five make 30 points a scan, the number behind the total of 60 expected from
        // two merged scans. Different z values keep two scans of the same lattice apart.
        SyntheticScan s;
        s.rows = 6;
        s.columns = 5;
        s.fromCentre = false;
        s.step = 1;
        s.normals = normals;
        s.planeDistance = z;
        IPtr<StandInScan> data = makeStandInScan(generateScan(s));
        IPtr<StandInScanObject> object(new StandInScanObject(data.get()));
        return document_.add(name, object.get());
    }

    // Every object's fingerprint, in document order, and the active ones.
    std::string state() {
        std::string text;
        // The order is part of the text, so an undo that brings an object back at another index
        // shows as a difference, as does one that leaves an object hidden.
        for (int i = 0; i < document_.objectCount(); ++i) {
            StandInDocObject* o = document_.object(i);
            std::ostringstream one;
            if (o->isScan())
                PrintTo(fingerprintOf(o->scanObject().scan()), &one);
            else
                PrintTo(fingerprintOf(o->points()), &one);
            text += o->name() + (o->isVisible() ? "" : " hidden") + ": " + one.str() + "\n";
        }
        // The active objects follow in the order of their own list, so the same objects selected
        // in another order also compare as different.
        for (StandInDocObject* o : document_.active())
            text += "active " + o->name() + "\n";
        return text;
    }
};

// Asks a command whether it may run without attaching it to a container. The count of active
// objects and the list to walk are given separately, so a test can make the two disagree.
bool enabledOn(IComponentCommand& command, const char* type, int objects, int active,
               const std::vector<INaxDocObject*>& walk) {
    StandInCommandState state;
    state.setActive(type, active);
    state.objects = objects;
    state.setActiveObjects(walk);
    return command.isEnabled(&state);
}

TEST_F(CombineCommands, EachRunsOnTwoOrMoreObjectsOfItsKind) {
    StandInDocObject* a = cloud("a", 3, 0);
    StandInDocObject* b = cloud("b", 3, 1);
    StandInDocObject* s = scan("s", 5, false);
    StandInDocObject* t = scan("t", 6, false);
    IPtr<GenMergePointsCmd> points(new GenMergePointsCmd);
    IPtr<GenMergePointGridsCmd> scans(new GenMergePointGridsCmd);
    EXPECT_TRUE(enabledOn(*points, "Point", 2, 2, {a, b}));
    EXPECT_FALSE(enabledOn(*points, "Point", 2, 1, {a})) << "one active object";
    // The count claims two active point objects while the walk holds a scan. The count alone must
    // therefore not be enough to enable the command.
    EXPECT_FALSE(enabledOn(*points, "Point", 3, 2, {a, s})) << "one is no point object";
    EXPECT_TRUE(enabledOn(*scans, "Scan", 2, 2, {s, t}));
    EXPECT_FALSE(enabledOn(*scans, "Scan", 2, 1, {s}));
    // Two active objects are enough only when they are of the command's own kind: point objects do
    // not enable the scan merge.
    EXPECT_FALSE(enabledOn(*scans, "Point", 2, 2, {a, b}));
}

TEST_F(CombineCommands, PointObjectsJoinAsPlacedAndUndoBringsTheSourcesBack) {
    StandInDocObject* a = cloud("a", 4, 0);
    StandInDocObject* b = cloud("b", 3, 0);
    // Only b is moved, so any point of the result at z = 10 must have come from b with its
    // placement applied.
    b->setPlacement(Matrix4::translation(NaxVector(0, 0, 10)));
    document_.setActive({a, b});
    services_->counters().set("MergedObjectNumber", 7);
    // Taken after the placement and the selection are set, so this is the state that undo has to
    // reach, not the one the helpers left.
    const std::string before = state();

    ASSERT_TRUE(run<GenMergePointsCmd>({{"name", std::u16string(u"joined")},
                                        {"create_clusters", true},
                                        {"double_precision", true}}));
    ASSERT_EQ(document_.objectCount(), 1) << "the sources are removed";
    StandInDocObject* joined = document_.current();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->name(), "joined");
    StandInPoints& p = joined->points();
    EXPECT_EQ(p.pointCount(), 7);
    EXPECT_TRUE(p.isDoublePrecision());
    ASSERT_TRUE(p.hasNormals());
    NaxVector last;
    // Points count from 1 and the sources follow one another: 1 to 4 are a's, 5 to 7 are b's.
    // Point 7 is b's (3, 0, 0), which its placement moves to z = 0 + 10.
    p.positions()->get(7, last);
    EXPECT_EQ(last.z, 10.0) << "b's points as placed";
    // One group for each source, in merge order and counted from 1, so group 2 carries b's name.
    ASSERT_EQ(p.pointGroups()->count(), 2);
    EXPECT_EQ(std::string(p.pointGroups()->name(2).utf8()), "b");
    EXPECT_TRUE(p.historyEnabled()) << "General/History Mode";
    // The counter moves from 7 to 8 although the name was passed in and not made from it.
    EXPECT_EQ(services_->counters().value("MergedObjectNumber"), 8);

    ASSERT_TRUE(document_.undo());
    EXPECT_EQ(state(), before);
    // The redo puts the merge back so that dropLastStep() has a finished step to take away. That
    // way of going back must end in the same state as the undo did.
    ASSERT_TRUE(document_.redo());
    EXPECT_EQ(document_.objectCount(), 1);
    ASSERT_TRUE(document_.dropLastStep()) << "as an interrupted run is taken back";
    EXPECT_EQ(state(), before);
}

TEST_F(CombineCommands, TheDialogNamesByTheCounterAndASecondApplyReplacesTheFirst) {
    StandInDocObject* a = cloud("a", 2, 0);
    StandInDocObject* b = cloud("b", 2, 1);
    document_.setActive({a, b});
    // The number is read before it is advanced: at 7 the dialog proposes "Merged Points 7", and
    // the first apply leaves 8 behind.
    services_->counters().set("MergedObjectNumber", 7);
    IPtr<GenMergePointsCmd> command(new GenMergePointsCmd);
    // The command must be attached before the dialog opens, and at the end the dialog closes
    // before the command is detached.
    ASSERT_TRUE(container_->attachCommand(static_cast<IComponentCommand*>(command.get())));
    ASSERT_TRUE(container_->openDialog());
    StandInDialog* dialog = container_->dialog();
    LumWString name;
    dialog->getText(name, GenMergePointsCmd::kName, 0);
    EXPECT_EQ(std::string(name.utf8()), "Merged Points 7");
    EXPECT_FALSE(dialog->isControlEnabled(GenMergePointsCmd::kDoublePrecision, -30000))
        << "no source in doubles";
    command->apply();
    command->apply();
    // Two sources and one result make 3. A second apply that kept the first result would leave 4.
    EXPECT_EQ(document_.objectCount(), 3) << "one result beside the hidden sources";
    EXPECT_FALSE(a->isVisible());
    // Each apply counts, 7 to 8 to 9; taking back the first result does not take back its number.
    EXPECT_EQ(services_->counters().value("MergedObjectNumber"), 9);
    // Closing with false gives the dialog up: the result goes, and both sources are visible and
    // active again in their old order.
    ASSERT_TRUE(container_->closeDialog(false));
    container_->detachCommand();
    EXPECT_EQ(document_.objectCount(), 2);
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    EXPECT_EQ(document_.active(), (std::vector<StandInDocObject*>{a, b}));
}

TEST_F(CombineCommands, ScansAppendEveryPointWithGridNormalsAndCarryTheirSubObjects) {
    StandInDocObject* s = scan("s", 5, false);
    // One scan without normals and one with them: as normals are to be retained, the command has
    // to make some for s before the merged set can have one for every point.
    StandInDocObject* t = scan("t", 6, true);
    t->setPlacement(Matrix4::translation(NaxVector(100, 0, 0)));
    s->subObjects(datumSubObjectKind())->add(new StandInSubObject(datumSubObjectKind(), "d1"));
    t->subObjects(datumSubObjectKind())->add(new StandInSubObject(datumSubObjectKind(), "d2"));
    document_.setActive({s, t});
    // Taken once the placement and the sub-objects are in place, so the undo is measured against
    // the scans as fully prepared.
    const std::string before = state();

    ASSERT_TRUE(run<GenMergePointGridsCmd>({{"name", std::u16string(u"m")},
                                            {"remove_overlap", false},
                                            {"create_clusters", true},
                                            {"retain_normals", true},
                                            {"keep_original_data", false}}));
    ASSERT_EQ(document_.objectCount(), 1);
    StandInDocObject* merged = document_.current();
    StandInPoints& p = merged->points();
    // Two scans of 6 x 5 points with overlap removal off: 30 + 30 = 60, nothing dropped.
    EXPECT_EQ(p.pointCount(), 60);
    ASSERT_TRUE(p.hasNormals()) << "s had none: grid normals first";
    EXPECT_EQ(p.normals()->size(), 60);
    EXPECT_EQ(p.pointGroups()->count(), 2);
    NaxVector q;
    // Points 1 to 30 come from s and 31 to 60 from t, so point 60 shows t's shift of 100 in x.
    p.positions()->get(60, q);
    EXPECT_GE(q.x, 100.0) << "placed: prepared into the scan's data";
    // One datum came from each scan, d1 and d2, and the result holds both.
    EXPECT_EQ(merged->subObjects(datumSubObjectKind())->items().size(), 2u);

    ASSERT_TRUE(document_.undo());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(document_.objectCount(), 2);
    EXPECT_EQ(document_.active(), (std::vector<StandInDocObject*>{s, t}));
    // Undo must also take back the normals made for s on the way. Either no array at all or an
    // array without entries counts as having none.
    EXPECT_FALSE(s->scanObject().scan().normalArray() &&
                 s->scanObject().scan().normalArray()->size() > 0)
        << "the grid normals were the command's";
}

TEST_F(CombineCommands, KeepOriginalDataHidesTheScansAndANoResultRunAnswersFalse) {
    StandInDocObject* s = scan("s", 5, true);
    StandInDocObject* t = scan("t", 6, true);
    document_.setActive({s, t});
    const std::string before = state();
    ASSERT_TRUE(run<GenMergePointGridsCmd>({{"name", std::u16string(u"m")},
                                            {"remove_overlap", false},
                                            {"create_clusters", false},
                                            {"retain_normals", false},
                                            {"keep_original_data", true}}));
    // The two scans stay in the document, hidden, beside the new object: 2 + 1 = 3.
    EXPECT_EQ(document_.objectCount(), 3);
    EXPECT_FALSE(s->isVisible() || t->isVisible());
    // Both scans have normals, so their absence here comes from retain_normals being false.
    EXPECT_FALSE(document_.current()->points().hasNormals());
    ASSERT_TRUE(document_.undo());
    EXPECT_EQ(state(), before);

    // No point set from the host: nothing is built and the run says so.
    host().removeService(INaxPoints::kInterfaceName);
    document_.setActive({s, t});
    EXPECT_FALSE(run<GenMergePointsCmd>(
        {{"name", std::u16string(u"x")}, {"create_clusters", false}, {"double_precision", false}}))
        << "points";
    EXPECT_FALSE(run<GenMergePointGridsCmd>({{"name", std::u16string(u"x")},
                                             {"remove_overlap", false},
                                             {"create_clusters", false},
                                             {"retain_normals", false},
                                             {"keep_original_data", false}}));
    // The text from the top of the test still serves, because s and t are active again just as
    // they were when it was taken.
    EXPECT_EQ(state(), before);
}

// An empty name is refused as the dialog refuses it (OK greyed): the run
// answers false and nothing changes. A name holding path separators stays
// the object's name as given.
TEST_F(CombineCommands, AnEmptyNameBuildsNothingAndOtherNamesStayAsGiven) {
    StandInDocObject* a = cloud("a", 3, 0);
    StandInDocObject* b = cloud("b", 3, 1);
    StandInDocObject* s = scan("s", 5, true);
    StandInDocObject* t = scan("t", 6, true);
    document_.setActive({a, b});
    std::string before = state();
    EXPECT_FALSE(run<GenMergePointsCmd>(
        {{"name", std::u16string(u"")}, {"create_clusters", false}, {"double_precision", false}}));
    EXPECT_EQ(state(), before);
    document_.setActive({s, t});
    // Taken afresh because the selection is now s and t; the earlier text lists a and b as active
    // and could not match.
    before = state();
    EXPECT_FALSE(run<GenMergePointGridsCmd>({{"name", std::u16string(u"")},
                                             {"remove_overlap", false},
                                             {"create_clusters", false},
                                             {"retain_normals", false},
                                             {"keep_original_data", true}}));
    EXPECT_EQ(state(), before);

    // Every round ends with an undo checked against the same text, so each name starts from the
    // same two visible scans and no result of an earlier name is left over.
    for (const char16_t* name : {u"a/b", u"../x", u"/"}) {
        document_.setActive({s, t});
        ASSERT_TRUE(run<GenMergePointGridsCmd>({{"name", std::u16string(name)},
                                                {"remove_overlap", false},
                                                {"create_clusters", false},
                                                {"retain_normals", false},
                                                {"keep_original_data", true}}));
        // The expected name goes through the same conversion to UTF-8 as any wide string, so the
        // comparison is exact: "../x" must come back with its dots and slash.
        EXPECT_EQ(document_.current()->name(), std::string(LumWString(name).utf8()));
        ASSERT_TRUE(document_.undo());
        EXPECT_EQ(state(), before);
    }
}

}  // namespace
