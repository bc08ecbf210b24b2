// The sub-objects of document objects in the document's undo steps: moves
// between objects (also into an object the step made and out of one it
// removed), places, display and clearing are taken back by undo exactly
// (each sub-object in its manager, in its order) and done again by redo;
// baking a placement moves the sub-objects with the data; a datum manager
// takes its datums out of the display and back.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host/document/stand_in_doc_object.h"
#include "host/document/stand_in_document.h"
#include "host/points/stand_in_points.h"
#include "host_api/sub_object_kinds.h"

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
