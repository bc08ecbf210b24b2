// The sub-objects of document objects in the document's undo steps: moves
// between objects (also into an object the step made and out of one it
// removed), places, display and clearing are taken back by undo exactly
// (each sub-object in its manager, in its order) and done again by redo;
// baking a placement moves the sub-objects with the data; a datum manager
// takes its datums out of the display and back; a scan seen from its
// scanner carries the scanner's frame, which no step records.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host/document/stand_in_doc_object.h"
#include "host/document/stand_in_document.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_points.h"
#include "host_api/sub_object_kinds.h"
#include "support/paged_fixture.h"

namespace {

const NaxID* const kKinds[] = {&datumSubObjectKind(), &featureSubObjectKind(),
                               &csysSubObjectKind()};

StandInDocObject* pointObject(StandInDocument& document, const char* name) {
    IPtr<StandInPoints> points(new StandInPoints);
    return document.add(name, points.get());
}

StandInSubObject* attach(StandInDocObject& object, const NaxID& kind, const char* name,
                         double x = 0) {
    IPtr<StandInSubObject> item(
        new StandInSubObject(kind, name, Matrix4::translation(NaxVector(x, 0, 0))));
    object.subObjects(kind)->add(item.get());
    return item.get();
}

// Each object's sub-objects, kind by kind in its managers' order, with the
// x of their place and whether they are drawn.
std::string describe(const std::vector<StandInDocObject*>& objects) {
    std::ostringstream text;
    for (StandInDocObject* object : objects) {
        text << object->name() << ":";
        for (const NaxID* kind : kKinds) {
            text << " [";
            for (const IPtr<StandInSubObject>& item : object->subObjects(*kind)->items())
                text << " " << item->name() << "@" << item->place().translationPart().x
                     << (item->isShown() ? "" : " hidden")
                     << (item->owner() == object->subObjects(*kind) ? "" : " stray");
            text << " ]";
        }
        text << "\n";
    }
    return text.str();
}

void moveAll(StandInDocObject& from, StandInDocObject& to) {
    for (const NaxID* kind : kKinds) {
        const std::vector<IPtr<StandInSubObject>> items = from.subObjects(*kind)->items();
        for (const IPtr<StandInSubObject>& item : items)
            to.subObjects(*kind)->add(item.get());
    }
}

}  // namespace

// The shape of a combination: sub-objects of two sources move (one placed
// anew, one hidden first) into an object the step makes, and the sources
// go. Undo gives each back to its source as it was; redo moves them again.
TEST(SubObjectSteps, MovesIntoANewObjectAreTakenBackAndDoneAgain) {
    StandInDocument document;
    StandInDocObject* a = pointObject(document, "a");
    StandInDocObject* b = pointObject(document, "b");
    attach(*a, datumSubObjectKind(), "d1", 1);
    attach(*a, datumSubObjectKind(), "d2", 2);
    attach(*b, datumSubObjectKind(), "d3", 3);
    attach(*a, featureSubObjectKind(), "f1", 4);
    StandInSubObject* frame = attach(*b, csysSubObjectKind(), "c1", 5);
    b->subObjects(csysSubObjectKind())->setActive(frame);
    document.setActive({a, b});
    const std::string before = describe({a, b});

    document.beginStep();
    StandInDocObject* merged = pointObject(document, "merged");
    a->subObjects(datumSubObjectKind())->detachAll();
    frame->transform(Matrix4::translation(NaxVector(10, 0, 0)));
    moveAll(*a, *merged);
    moveAll(*b, *merged);
    document.remove(a);
    document.remove(b);
    ASSERT_TRUE(document.endStep());
    const std::string after = describe({a, b, merged});
    EXPECT_EQ(after,
              "a: [ ] [ ] [ ]\nb: [ ] [ ] [ ]\n"
              "merged: [ d1@1 d2@2 d3@3 ] [ f1@4 ] [ c1@15 ]\n");

    ASSERT_TRUE(document.undo());
    EXPECT_EQ(describe({a, b}), before);
    EXPECT_TRUE(merged->subObjects(datumSubObjectKind())->isEmpty());
    EXPECT_EQ(b->subObjects(csysSubObjectKind())->activeCSys(),
              static_cast<INaxCSysSubObject*>(frame))
        << "the active coordinate system is active again";
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(describe({a, b, merged}), after);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(describe({a, b}), before);
}

// Sub-objects a command clears go with its step and come back with undo,
// though nothing else holds them; a step that changes only sub-objects is a
// step; dropping the step (an interrupted run) gives them back as well.
TEST(SubObjectSteps, ClearedSubObjectsComeBackAndAStepOfSubObjectsAloneCounts) {
    StandInDocument document;
    StandInDocObject* a = pointObject(document, "a");
    attach(*a, datumSubObjectKind(), "d1", 1);
    attach(*a, featureSubObjectKind(), "f1", 2);
    const std::string before = describe({a});

    document.beginStep();
    a->subObjects(datumSubObjectKind())->clear();
    a->subObjects(featureSubObjectKind())->clear();
    ASSERT_TRUE(document.endStep()) << "only sub-objects changed";
    EXPECT_EQ(describe({a}), "a: [ ] [ ] [ ]\n");
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(describe({a}), before);
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(describe({a}), "a: [ ] [ ] [ ]\n");
    ASSERT_TRUE(document.undo());

    document.beginStep();
    a->subObjects(datumSubObjectKind())
        ->items()[0]
        ->transform(Matrix4::translation(NaxVector(7, 0, 0)));
    ASSERT_TRUE(document.endStep());
    ASSERT_TRUE(document.dropLastStep());
    EXPECT_EQ(describe({a}), before);

    document.beginStep();
    EXPECT_FALSE(document.endStep()) << "nothing changed";
}

// Baking a placement into an object's data moves its sub-objects with it,
// so they keep their place in the world; the step takes that back too.
TEST(SubObjectSteps, BakingAPlacementMovesTheSubObjectsWithTheData) {
    StandInDocument document;
    StandInDocObject* a = pointObject(document, "a");
    attach(*a, datumSubObjectKind(), "d1", 1);
    attach(*a, csysSubObjectKind(), "c1", 2);
    const std::string before = describe({a});
    document.beginStep();
    a->bakeTransform(Matrix4::translation(NaxVector(100, 0, 0)), 1);
    ASSERT_TRUE(document.endStep());
    EXPECT_EQ(describe({a}), "a: [ d1@101 ] [ ] [ c1@102 ]\n");
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(describe({a}), before);
}

// A datum manager takes its datums out of the display and back; a datum
// that joins another manager is drawn with its new object.
TEST(SubObjectSteps, DatumsLeaveTheDisplayAndAMovedOneIsDrawnAgain) {
    StandInDocument document;
    StandInDocObject* a = pointObject(document, "a");
    StandInDocObject* b = pointObject(document, "b");
    StandInSubObject* d1 = attach(*a, datumSubObjectKind(), "d1");
    StandInSubObject* d2 = attach(*a, datumSubObjectKind(), "d2");
    auto* datums = static_cast<INaxDatumSubObjectMgr*>(a->subObjects(datumSubObjectKind()));
    datums->detachAll();
    EXPECT_FALSE(d1->isShown() || d2->isShown());
    EXPECT_TRUE(
        d1->moveTo(static_cast<INaxDatumSubObjectMgr*>(b->subObjects(datumSubObjectKind()))));
    EXPECT_TRUE(d1->isShown());
    datums->attachAll();
    EXPECT_TRUE(d2->isShown());
    EXPECT_EQ(describe({a, b}), "a: [ d2@0 ] [ ] [ ]\nb: [ d1@0 ] [ ] [ ]\n");
}

// A scan seen from a scanner position it knows carries its scanner's frame
// as a coordinate system: derived from the scan as it is held now (a bake
// moves it, its undo takes it back), answered as the active system while the
// scan holds none of its own, and held in no list, so that no walk, move or
// step sees it. A scan whose centre was assumed, a scan seen along one
// direction and a point object carry none, and neither does a manager that
// outlived its object.
class ScanSubObjectSteps : public PagedTest {};  // scans take the host's memory

TEST_F(ScanSubObjectSteps, AScanSeenFromItsScannerCarriesItsScannersFrame) {
    const auto scanAt = [](const NaxVector& centre) {
        IPtr<StandInScan> data(new StandInScan);
        data->addPoint(1, 1, NaxVector(1, 2, 2));
        data->addPoint(1, 2, NaxVector(1.5, 2, 2));
        data->setCentre(centre);
        return IPtr<StandInScanObject>(new StandInScanObject(data.get()));
    };
    // The translation and third column of the active system's frame.
    const auto activeFrame = [](StandInDocObject& object) {
        INaxCSysSubObject* system = object.subObjects(csysSubObjectKind())->activeCSys();
        Matrix4 frame;
        if (!system || !system->coordinateFrame(frame)) return std::string("none");
        std::ostringstream text;
        text << frame.translationPart().x << " " << frame.translationPart().y << " "
             << frame.translationPart().z << " z " << frame.column(2).x << " " << frame.column(2).y
             << " " << frame.column(2).z;
        return text.str();
    };
    StandInDocument document;
    StandInDocObject* seen = document.add("seen", scanAt(NaxVector(1, 2, 3)).get());
    seen->scanObject().scan().setAxes(
        Matrix4(NaxVector(0, 1, 0), NaxVector(0, 0, 1), NaxVector(1, 0, 0), NaxVector(0, 0, 0)));
    StandInSubObjectMgr* frames = seen->subObjects(csysSubObjectKind());
    EXPECT_EQ(activeFrame(*seen), "1 2 3 z 1 0 0");
    EXPECT_TRUE(frames->isEmpty());
    IPtr<INaxSubObjectIter> walk(frames->iterator());
    walk->first();
    EXPECT_TRUE(walk->atEnd());

    document.beginStep();
    seen->bakeTransform(Matrix4::translation(NaxVector(100, 0, 0)), 1);
    ASSERT_TRUE(document.endStep());
    EXPECT_EQ(activeFrame(*seen), "101 2 3 z 1 0 0");
    EXPECT_EQ(describe({seen}), "seen: [ ] [ ] [ ]\n");
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(activeFrame(*seen), "1 2 3 z 1 0 0");

    StandInSubObject* own = attach(*seen, csysSubObjectKind(), "c1", 5);
    EXPECT_EQ(activeFrame(*seen), "none") << "the first it holds is the one to take";
    frames->setActive(own);
    EXPECT_EQ(activeFrame(*seen), "5 0 0 z 0 0 1");
    frames->clear();
    EXPECT_EQ(activeFrame(*seen), "1 2 3 z 1 0 0");

    StandInDocObject* assumed = document.add("assumed", scanAt(NaxVector(0, 0, 0)).get());
    assumed->scanObject().scan().setCentreAssumed(true);
    StandInDocObject* along = document.add("along", scanAt(NaxVector(0, 0, 0)).get());
    along->scanObject().scan().setScanType(IScan::kAlongDirection);
    for (StandInDocObject* object : {assumed, along, pointObject(document, "points")})
        EXPECT_EQ(activeFrame(*object), "none") << object->name();

    IPtr<StandInSubObjectMgr> kept;
    {
        IPtr<StandInDocObject> alone(new StandInDocObject("alone", scanAt(NaxVector()).get()));
        kept = alone->subObjects(csysSubObjectKind());
        EXPECT_NE(kept->activeCSys(), nullptr);
    }
    EXPECT_EQ(kept->activeCSys(), nullptr);
}
