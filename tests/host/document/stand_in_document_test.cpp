// The stand-in host's document and its command container: the objects a
// command gets, the measure, the state flags and the history steps.

#include "host/document/stand_in_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "document_points.h"
#include "frame/query_context.h"
#include "host/document/document_command_container.h"
#include "host/document/stand_in_command_state.h"
#include "host/io/scan_file.h"
#include "host/services/user_stop.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_object_iter.h"
#include "support/paged_fixture.h"
#include "support/temp_files.h"

namespace {

// An undo item that toggles one point's deleted bit on every swap.
class ToggleItem : public virtual IHistoryItem {
public:
    // The points are held by plain reference, not counted. The item is stored in the history of
    // these same points, so they must outlive it.
    ToggleItem(StandInPoints& points, int index) : points_(points), index_(index) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                                  IHistoryItem::kInterfaceName);
    }
    const char* className() const override { return "ToggleItem"; }
    bool accepts(INaxUnknown*) override { return true; }
    // Flipping the bit is its own inverse, so the same code serves undo and redo and the direction
    // argument can be ignored. It holds only while the calls alternate: one swap too many would
    // leave the point in the wrong state.
    bool swap(bool) override {
        BitVector& deleted = *points_.deletedBits();
        if (deleted.isSet(index_))
            deleted.clear(index_);
        else
            deleted.set(index_);
        return true;
    }
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return 0; }

private:
    StandInPoints& points_;
    int index_;
};

// An edit as a command's operation class makes it: the item first, then the change.
void deletePoint(StandInPoints& points, int index) {
    // The point must be live. On a deleted one, set would change nothing, yet undoing the item
    // would clear the bit and bring the point back.
    points.addHistoryItem(new ToggleItem(points, index));
    points.deletedBits()->set(index);
}

class DocumentTest : public PagedTest {};

TEST_F(DocumentTest, MeasureIsTheLargestSideOfTheLiveBoxOfTheCommandsObjects) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {2, 1, 0.5}, {100, 100, 100}});
    IPtr<StandInPoints> b = pointsAt({{-1, 0, 0}, {0, 3, 0}});
    // Point indices count from 1, so this is (100, 100, 100), which would otherwise raise the
    // measure from 2 to 100.
    a->deletedBits()->set(3);  // a deleted point does not count
    StandInDocObject* first = document.add("a", a.get());
    StandInDocObject* second = document.add("b", b.get());
    IPtr<DocumentCommandContainer> container(new DocumentCommandContainer(document));

    struct Case {
        std::vector<StandInDocObject*> active;
        double measure;
    };
    const Case cases[] = {
        {{first}, 2.0},          // x from 0 to 2
        {{second}, 3.0},         // y from 0 to 3
        {{first, second}, 3.0},  // x -1..2, y 0..3
        {{}, 1.0},               // no live point
    };
    for (const Case& c : cases) {
        // The container takes its objects from the active list when a command is attached, so each
        // case first sets the list and then attaches again. A null command is enough for that.
        document.setActive(c.active);
        container->attachCommand(nullptr);
        EXPECT_EQ(container->measure(2), c.measure) << c.active.size();
        EXPECT_EQ(container->objectCount(), static_cast<int>(c.active.size()));
    }
}

TEST_F(DocumentTest, MeasureOfABoxWithoutExtentIsOne) {
    StandInDocument document;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two points at the same place give a box with no extent, and the NaN point must not enter it,
    // or the measure would become NaN.
    IPtr<StandInPoints> single = pointsAt({{5, 5, 5}, {5, 5, 5}, {nan, 0, 0}});
    document.setActive({document.add("single", single.get())});
    IPtr<DocumentCommandContainer> container(new DocumentCommandContainer(document));
    container->attachCommand(nullptr);
    EXPECT_EQ(container->measure(2), 1.0);
    single->deletedBits()->set(1);
    // Now only the NaN point is live, so there is no box at all, and the measure still falls back
    // to 1 rather than to 0 or NaN.
    single->deletedBits()->set(2);
    EXPECT_EQ(container->measure(2), 1.0);
}

TEST_F(DocumentTest, TheCommandsObjectsAreFixedWhenItIsAttached) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {1, 0, 0}});
    IPtr<StandInPoints> b = pointsAt({{0, 0, 0}, {0, 0, 7}});
    StandInDocObject* first = document.add("a", a.get());
    StandInDocObject* second = document.add("b", b.get());
    // The order is deliberately not that of the document, to show that the container follows the
    // active list.
    document.setActive({second, first});
    IPtr<DocumentCommandContainer> container(new DocumentCommandContainer(document));
    container->attachCommand(nullptr);
    document.setActive({first});  // after the start: not the command's concern

    EXPECT_EQ(container->objectCount(), 2);
    EXPECT_EQ(container->object(1), static_cast<INaxDocObject*>(second));
    EXPECT_EQ(container->object(2), static_cast<INaxDocObject*>(first));
    // The container's objects are numbered from 1, and an index past the last gives null.
    EXPECT_EQ(container->object(3), nullptr);
    // The current object is the first of the active list at the time of the attach, not the first
    // in the document.
    EXPECT_EQ(container->currentObject(), static_cast<INaxDocObject*>(second));
    // The 7 is the z side of b. Had the later setActive counted, only a would be left, and the
    // measure would be 1.
    EXPECT_EQ(container->measure(2), 7.0);
    EXPECT_EQ(container->objectNode(first), static_cast<INaxSceneNode*>(first->node()));

    // The object's point model is its point object.
    EXPECT_EQ(second->modelPart(LumCString::borrowed("PointModel")),
              static_cast<INaxUnknown*>(static_cast<INaxPoints*>(b.get())));
    // A part name the object does not have answers null and does not fall back to the point model.
    EXPECT_EQ(second->modelPart(LumCString::borrowed("ScanModel")), nullptr);
}

TEST_F(DocumentTest, DroppedObjectsLeaveTheCommandAndItsMeasures) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {3, 4, 0}});
    IPtr<StandInPoints> b = pointsAt({{0, 0, 0}, {0, 0, 12}, {50, 0, 0}});
    IPtr<StandInPoints> c = pointsAt({{1, 1, 0}});
    // Removes (50, 0, 0), which would otherwise make x the longest side, so that b reaches 12
    // along z only.
    b->deletedBits()->set(3);
    StandInDocObject* first = document.add("a", a.get());
    StandInDocObject* second = document.add("b", b.get());
    StandInDocObject* third = document.add("c", c.get());
    // The extent is the largest side of the object's live box.
    EXPECT_EQ(first->extent(1), 4.0);
    EXPECT_EQ(second->extent(1), 12.0);
    // The object reports a plain 0 for a single point. Replacing an extent of 0 by 1 is done by
    // the container's measure, as the last steps below show.
    EXPECT_EQ(third->extent(1), 0.0);

    document.setActive({first, second, third});
    IPtr<DocumentCommandContainer> container(new DocumentCommandContainer(document));
    container->attachCommand(nullptr);
    // The box is taken over all three objects together: 3 and 4 come from a, 12 from b, and c lies
    // inside. The square root of 9 + 16 + 144 is 13.
    EXPECT_EQ(container->measure(1), 13.0);  // diagonal of 3 x 4 x 12
    EXPECT_EQ(container->measure(2), 12.0);  // largest side

    container->dropObject(second);  // the later objects move down
    EXPECT_EQ(container->objectCount(), 2);
    EXPECT_EQ(container->object(2), static_cast<INaxDocObject*>(third));
    // Without b the box is 3 x 4 x 0, whose diagonal is 5: the measure follows the objects still
    // held, with no new attach.
    EXPECT_EQ(container->measure(1), 5.0);
    container->dropObject(first);  // the current object: the next one takes its place
    EXPECT_EQ(container->currentObject(), static_cast<INaxDocObject*>(third));
    EXPECT_EQ(container->measure(1), 1.0);  // one point: no extent
    container->dropObject(first);           // not the command's any more: nothing
    EXPECT_EQ(container->objectCount(), 1);
}

TEST_F(DocumentTest, StateFlagsFollowTheDocument) {
    StandInDocument document;
    IPtr<StandInCommandState> state(new StandInCommandState);
    document.describe(*state, false, false);
    // With no objects in the document the flag is true, just as it is later when the objects exist
    // but have no live point.
    EXPECT_TRUE(state->flag("allObjectsEmpty"));
    EXPECT_FALSE(state->activeTypeIs("Point"));  // nothing active

    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {1, 0, 0}});
    IPtr<StandInPoints> b = pointsAt({{0, 0, 0}});
    StandInDocObject* first = document.add("a", a.get());
    StandInDocObject* second = document.add("b", b.get());
    document.setActive({first});
    // The same state object is described again and again, so each call has to overwrite what the
    // earlier one left. The two arguments set inCommand and recordingMacro.
    document.describe(*state, true, true);
    EXPECT_TRUE(state->flag("inCommand"));
    EXPECT_TRUE(state->flag("recordingMacro"));
    EXPECT_FALSE(state->flag("sectionCurrent"));
    EXPECT_TRUE(state->flag("singleObjectActive"));
    EXPECT_FALSE(state->flag("allObjectsEmpty"));
    EXPECT_FALSE(state->flag("anyObjectsSelected"));
    EXPECT_FALSE(state->flag("hasPointScanLines"));
    EXPECT_TRUE(state->activeTypeIs("Point"));
    EXPECT_EQ(state->activeObject(), static_cast<INaxDocObject*>(first));
    // Counts the objects of the document, not the active ones, of which there is one here.
    EXPECT_EQ(state->objectCount(), 2);

    document.setActive({first, second});
    document.selectActive(true);
    document.describe(*state, false, false);
    EXPECT_FALSE(state->flag("inCommand"));
    EXPECT_FALSE(state->flag("singleObjectActive"));
    EXPECT_TRUE(state->flag("anyObjectsSelected"));
    // Selecting the active objects selects their points: both of a and the single one of b.
    EXPECT_EQ(a->selectedCount(), 2);
    EXPECT_EQ(b->selectedCount(), 1);
    // The active objects, walked from the first to the last, again on
    // every call.
    for (int round = 0; round < 2; ++round) {
        // The first round leaves the walk at its first object, so the second would begin with the
        // second object if asking for the walk did not start it afresh.
        INaxObjectIter* walk = state->activeObjects();
        ASSERT_NE(walk, nullptr);
        EXPECT_EQ(walk->next(), static_cast<INaxDocObject*>(first));
        EXPECT_EQ(walk->next(), static_cast<INaxDocObject*>(second));
        EXPECT_EQ(walk->next(), nullptr);
        // A walk at its end stays there and keeps answering null until first sets it back.
        EXPECT_EQ(walk->next(), nullptr);
        EXPECT_EQ(walk->first(), static_cast<INaxDocObject*>(first));
    }

    document.selectActive(false);
    // All three points of the two objects get deleted. The objects remain in the document, yet it
    // counts as empty because no live point is left.
    a->deletedBits()->set(1);
    a->deletedBits()->set(2);
    b->deletedBits()->set(1);
    document.describe(*state, false, false);
    EXPECT_FALSE(state->flag("anyObjectsSelected"));
    EXPECT_TRUE(state->flag("allObjectsEmpty"));
}

TEST_F(DocumentTest, UndoAndRedoTakeWholeSteps) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    IPtr<StandInPoints> b = pointsAt({{0, 0, 0}, {1, 0, 0}});
    StandInDocObject* first = document.add("a", a.get());
    StandInDocObject* second = document.add("b", b.get());
    document.setActive({first, second});

    document.beginStep();  // one command over both objects
    deletePoint(*a, 1);
    deletePoint(*a, 2);
    // The step now holds items of both objects: three deletions that one undo has to take back
    // together.
    deletePoint(*b, 1);
    EXPECT_TRUE(document.endStep());
    document.beginStep();  // a command that changed nothing
    // An empty step answers false and is not kept. Otherwise one of the undo calls below would use
    // it up and change nothing.
    EXPECT_FALSE(document.endStep());
    document.beginStep();
    deletePoint(*b, 2);
    EXPECT_TRUE(document.endStep());
    // The 1 left is point 3 of a: a has lost two of its three points, b both of its own.
    EXPECT_EQ(a->liveCount() + b->liveCount(), 1);

    ASSERT_TRUE(document.undo());
    EXPECT_EQ(b->liveCount(), 1);
    EXPECT_EQ(a->liveCount(), 1);
    ASSERT_TRUE(document.undo());
    // The second undo takes back the whole first step, two deletions in a and one in b.
    EXPECT_EQ(a->liveCount(), 3);
    EXPECT_EQ(b->liveCount(), 2);
    // Two steps were kept and both are undone, so there is nothing left to take back.
    EXPECT_FALSE(document.undo());
    ASSERT_TRUE(document.redo());
    // Redo repeats the first step as a whole, leaving one live point in each object.
    EXPECT_EQ(a->liveCount() + b->liveCount(), 2);

    // A new step drops what waited for a redo.
    document.beginStep();
    // Point 3 is the only one of a still live at this stage, as deletePoint needs it to be.
    deletePoint(*a, 3);
    EXPECT_TRUE(document.endStep());
    EXPECT_FALSE(document.redo());
    // The step redone above and the new one; the undone deletion of b's second point is gone.
    EXPECT_EQ(document.undoSteps(), 2);

    // Taking the newest step back for good leaves no item and no redo.
    const int items = a->history().size();
    ASSERT_TRUE(document.dropLastStep());
    // Dropping the step also undoes its change, so point 3 is live again.
    EXPECT_EQ(a->liveCount(), 1);
    EXPECT_EQ(a->history().size(), items - 1);
    EXPECT_EQ(document.undoSteps(), 1);
    EXPECT_FALSE(document.redo());
    ASSERT_TRUE(document.undo());
    EXPECT_FALSE(document.dropLastStep()) << "the newest step is undone";
}

TEST_F(DocumentTest, OpenAndSaveGoThroughScanFiles) {
    StandInDocument document;
    std::string error;
    // A failed open gives an empty list, names the path in the error and adds no object.
    EXPECT_TRUE(document.open("/nonexistent/scan.ply", error).empty());
    EXPECT_NE(error.find("/nonexistent/scan.ply"), std::string::npos) << error;
    EXPECT_EQ(document.objectCount(), 0);

    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {1, 2, 3}, {4, 5, 6}});
    // Deletes the middle point. Only live points are saved, so the third point, (4, 5, 6), becomes
    // point 2 of the reopened object.
    a->deletedBits()->set(2);
    StandInDocObject* object = document.add("a", a.get());
    const std::string path = tempPath("document_test.xyz");
    ASSERT_TRUE(StandInDocument::save(*object, path, error)) << error;
    const std::vector<StandInDocObject*> opened = document.open(path, error);
    ASSERT_EQ(opened.size(), 1u) << error;
    StandInDocObject* reopened = opened.front();
    // The object is named after the file, extension included and directory left out.
    EXPECT_EQ(reopened->name(), "document_test.xyz");
    // The name commands read through the document object's interface.
    EXPECT_EQ(std::string(static_cast<INaxDocObject*>(reopened)->objectName().utf8()),
              "document_test.xyz");
    // The name contains a letter outside ASCII, so this also shows that UTF-8 text comes back
    // unchanged through the interface.
    EXPECT_EQ(
        std::string(
            static_cast<INaxDocObject*>(document.add("Überblick 2", a.get()))->objectName().utf8()),
        "Überblick 2");
    ASSERT_EQ(reopened->points().pointCount(), 2);  // the live points only
    double p[3];
    reopened->points().positions()->getDoubles(2, p);
    EXPECT_EQ(p[0], 4.0);
    EXPECT_EQ(p[2], 6.0);
    std::remove(path.c_str());
}

// Opening a scan reads its file, then makes the scan of the points read,
// which for a large scan takes about as long: the user's stop is asked in
// both, and a stop at any ask, the last one included, ends the open there:
// "interrupted", nothing opened, nothing asked after it.
TEST_F(DocumentTest, AStopAtAnyAskOfAScansOpenEndsItWithNothingOpened) {
    constexpr int kRows = 50, kColumns = 62;  // 3100 points, grey
    ScanCloud cloud;
    cloud.grid.rows = kRows;
    cloud.grid.columns = kColumns;
    // The header states columns before rows. The pose and the matrix after it are the identity, so
    // the coordinates stay as written.
    std::string ptx = std::to_string(kColumns) + "\n" + std::to_string(kRows) +
                      "\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    for (int k = 0; k < kRows * kColumns; ++k) {
        // The text runs down each column, while the cloud built alongside runs along each row.
        // Point 50 is row 0, column 1 in the text, but row 0, column 50 in the cloud.
        const int row = k % kRows, column = k / kRows;  // a PTX file's order
        ptx += std::to_string(0.01 * column) + " " + std::to_string(0.01 * row) + " 2 0.5\n";
        cloud.positions.insert(cloud.positions.end(),
                               {0.01 * (k % kColumns), 0.01 * (k / kColumns), 2.0});
        cloud.colours.insert(cloud.colours.end(), {0.5f, 0.5f, 0.5f});
        // Every cell of the grid is filled, and because the points are stored row by row, cell k
        // simply holds point k.
        cloud.grid.cells.push_back(static_cast<std::uint32_t>(k));
    }
    cloud.colourType = ScanColourType::Float;
    TempFiles files;
    const std::string ptxPath = files("document_stop.ptx");
    std::ofstream(ptxPath) << ptx;
    const std::string plyPath = files("document_stop.ply");
    std::string error;
    ASSERT_TRUE(writeScanFile(plyPath, cloud, {}, error)) << error;
    // Static, so that the lambda can use them without capturing anything.
    static int asked, stopAt;
    setUserStop([] { return ++asked == stopAt; });
    for (const std::string& path : {ptxPath, plyPath}) {
        SCOPED_TRACE(path);
        // With stopAt at 0 the stop never fires, since asked is raised to at least 1 before it is
        // compared. The runs up to the loop therefore only count the asks.
        asked = stopAt = 0;
        std::vector<ScanCloud> read;
        ASSERT_TRUE(readScanFile(path, read, error)) << error;
        // The asks of reading alone. The full open below must ask more often, and the difference
        // comes from making the scan.
        const int reading = asked;
        asked = 0;
        StandInDocument document;
        ASSERT_EQ(document.open(path, error).size(), 1u) << error;
        const int asks = asked;
        EXPECT_GT(asks, reading) << "making the scan asks too";
        // Opens the file once for each ask counted above, stopping at the first, then the second,
        // up to the last. This relies on an open asking the same number of times on each run.
        for (stopAt = 1; stopAt <= asks; ++stopAt) {
            asked = 0;
            StandInDocument stopped;
            EXPECT_TRUE(stopped.open(path, error).empty());
            EXPECT_EQ(error, path + ": interrupted");
            // Had the open gone on after the stop, it would have asked again and the count would
            // be higher.
            EXPECT_EQ(asked, stopAt) << "the open ended at the stop";
            EXPECT_EQ(stopped.objectCount(), 0);
        }
    }
    // The stop function is shared by the whole process, so it is removed before other tests open
    // files.
    setUserStop(nullptr);
}

TEST_F(DocumentTest, EveryObjectOpenedGetsANameOfItsOwn) {
    StandInDocument document;
    std::string error;
    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {1, 2, 3}});
    const std::string path = tempPath("document_names.xyz");
    // The saved object is called "a", so it does not take the file's name and the first open gets
    // that name without a number.
    ASSERT_TRUE(StandInDocument::save(*document.add("a", a.get()), path, error)) << error;
    std::vector<std::string> names;
    for (int k = 0; k < 3; ++k) {
        const std::vector<StandInDocObject*> opened = document.open(path, error);
        ASSERT_EQ(opened.size(), 1u) << error;
        names.push_back(opened.front()->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"document_names.xyz", "document_names.xyz 2",
                                               "document_names.xyz 3"}));
    // A name kept for an undo step is not given again: the object may come
    // back.
    StandInDocObject* second = document.object(2);
    // The document counts its objects from 0, unlike the container: 0 is "a", 1 the first object
    // opened and 2 the second.
    ASSERT_EQ(second->name(), "document_names.xyz 2");
    ASSERT_TRUE(document.remove(second));
    const std::vector<StandInDocObject*> again = document.open(path, error);
    ASSERT_EQ(again.size(), 1u) << error;
    // Number 2 is still held by the removed object and 3 by an open one, so 4 is the next free
    // number.
    EXPECT_EQ(again.front()->name(), "document_names.xyz 4");
    std::remove(path.c_str());
}

// An object a step made and an undo took away waits for a redo, its name
// kept; once the steps waiting for a redo are dropped (as a new step drops
// them) the name is free, and so are the objects' undone items.
TEST_F(DocumentTest, DroppingTheRedoFreesTheNamesOnlyARedoCouldBringBack) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {1, 0, 0}});
    IPtr<StandInPoints> b = pointsAt({{2, 0, 0}});
    StandInDocObject* source = document.add("source", a.get());
    document.setActive({source});
    document.beginStep();
    deletePoint(*a, 1);
    IPtr<StandInDocObject> made(new StandInDocObject("M", b.get()));
    // Adopted between beginStep and endStep, M belongs to the step, and so the undo takes it away
    // along with restoring point 1 of a.
    ASSERT_TRUE(document.adopt(made.get()));
    ASSERT_TRUE(document.endStep());
    ASSERT_TRUE(document.undo());
    // Adopts a new object under the wanted name and answers the name it really got, which differs
    // when the wanted one is taken.
    const auto adopted = [&](const char* name) {
        IPtr<StandInDocObject> object(new StandInDocObject(name, pointsAt({{3, 0, 0}}).get()));
        EXPECT_TRUE(document.adopt(object.get()));
        return object->name();
    };
    EXPECT_EQ(adopted("M"), "M 2") << "a redo may bring M back";
    // The item of the undone deletion. Adopting an object outside a step has not dropped it.
    EXPECT_EQ(a->history().redoCount(), 1);
    document.discardRedo();
    EXPECT_EQ(document.redoSteps(), 0);
    EXPECT_EQ(a->history().redoCount(), 0);
    // The first object adopted keeps "M 2"; the plain name is free again because no redo can bring
    // the old M back.
    EXPECT_EQ(adopted("M"), "M");
    EXPECT_FALSE(document.redo());
    // Dropping the redo changes no data: the deletion remains undone and both points of a stay
    // live.
    EXPECT_EQ(a->liveCount(), 2);
}

TEST_F(DocumentTest, RedoMakesActiveWhatTheHostMadeActiveAfterTheStep) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}});
    IPtr<StandInPoints> b = pointsAt({{1, 0, 0}});
    IPtr<StandInPoints> c = pointsAt({{2, 0, 0}});
    StandInDocObject* source = document.add("source", a.get());
    document.setActive({source});
    // A command makes two objects and leaves the last active; the host then
    // makes both active.
    document.beginStep();
    StandInDocObject* first = document.add("part 1", b.get());
    StandInDocObject* second = document.add("part 2", c.get());
    // This is the active list the step itself ends with, which redo would restore if nothing were
    // said afterwards.
    document.setActive({second});
    ASSERT_TRUE(document.endStep());
    // Comes after endStep because it changes the record of the step just closed: its active list
    // becomes both parts instead of the second alone.
    document.setActiveAfterLastStep({first, second});
    ASSERT_TRUE(document.undo());
    // Undo goes back to the list from before the step, which setActiveAfterLastStep leaves
    // untouched.
    EXPECT_EQ(document.active(), (std::vector<StandInDocObject*>{source}));
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(document.active(), (std::vector<StandInDocObject*>{first, second}));
}

TEST_F(DocumentTest, SavedPlyKeepsFloatsOnlyWhenTheyHoldTheCoordinates) {
    StandInDocument document;
    std::string error;
    const std::string path = tempPath("document_test.ply");
    // 0.5 is exact as a float, whereas 0.1 would come back slightly changed. The other
    // coordinates, 1e6 and -0.25 among them, are exact too, so x alone decides how the file is
    // written.
    for (const double x : {0.5, 0.1}) {  // 0.1 is no float
        IPtr<StandInPoints> a = pointsAt({{x, 2, 3}, {1e6, -0.25, 8}});
        ASSERT_TRUE(StandInDocument::save(*document.add("a", a.get()), path, error)) << error;
        const std::vector<StandInDocObject*> opened = document.open(path, error);
        ASSERT_EQ(opened.size(), 1u) << error;
        StandInDocObject* back = opened.front();
        double p[3];
        back->points().positions()->getDoubles(1, p);
        // Compared without tolerance, because a coordinate has to survive saving and opening bit
        // for bit.
        EXPECT_EQ(p[0], x);
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file, not just the header; the property lines can be searched as text
        // even if the data after them is binary.
        std::string header((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(header.find("property float x") != std::string::npos, x == 0.5);
    }
    std::remove(path.c_str());
}

TEST_F(DocumentTest, OnlyPlyFilesKeepThatNormalsAreOriented) {
    StandInDocument document;
    std::string error;
    for (const char* name : {"oriented.ply", "oriented.xyz"}) {
        IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {1, 2, 3}});
        // Holds one normal for each of the two points, in the same order.
        auto* normals = new FloatPArray(2);
        normals->append(NaxVector(0, 0, 1));
        normals->append(NaxVector(0, 1, 0));
        for (bool oriented : {true, false}) {
            // The same array is set in both rounds, so the oriented flag is the only thing that
            // changes between the two files saved.
            a->setNormals(normals, oriented);
            const std::string path = tempPath(std::string("document_test_") + name);
            ASSERT_TRUE(StandInDocument::save(*document.add("a", a.get()), path, error)) << error;
            const std::vector<StandInDocObject*> opened = document.open(path, error);
            ASSERT_EQ(opened.size(), 1u) << error;
            StandInDocObject* reopened = opened.front();
            // The normals themselves come back from both formats; what the .xyz file loses is the
            // knowledge that they are oriented.
            EXPECT_TRUE(reopened->points().hasNormals());
            const bool ply = std::string(name).ends_with(".ply");
            // Of the four combinations, only the .ply file saved with oriented normals gives
            // usable ones.
            EXPECT_EQ(reopened->points().normalsUsable(), oriented && ply) << name;
            std::remove(path.c_str());
        }
    }
}

}  // namespace
