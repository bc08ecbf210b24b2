// The sub-objects of document objects as the combining commands move them:
// which objects count as having datums or features, and moving every kind
// from a source to a target, in order, through the host's managers.

#include "commands/sub_object_carry_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host/document/stand_in_doc_object.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_sub_object_iter.h"
#include "host_api/inax_sub_object_mgr.h"
#include "host_api/sub_object_kinds.h"

namespace {

// The new object is wrapped in an IPtr at once, so a test holds a reference from the start and has
// nothing to delete itself.
IPtr<StandInDocObject> pointObject(const char* name) {
    return IPtr<StandInDocObject>(new StandInDocObject(name, new StandInPoints));
}

// The caller gets a reference of its own beside the manager's entry, so a test can still ask the
// item for its owner after a move or a clear. The object must have a manager for the kind: the
// result is used without a null test.
IPtr<StandInSubObject> attach(StandInDocObject& object, const NaxID& kind, const char* name) {
    IPtr<StandInSubObject> item(new StandInSubObject(kind, name));
    object.subObjects(kind)->add(item.get());
    return item;
}

// Lists the names in the manager's own order, so comparing the result checks the sequence as well
// as the membership.
std::vector<std::string> names(const StandInDocObject& object, const NaxID& kind) {
    std::vector<std::string> out;
    for (const IPtr<StandInSubObject>& item : object.subObjects(kind)->items())
        out.push_back(item->name());
    return out;
}

}  // namespace

TEST(SubObjectCarryOver, DatumsAndFeaturesCountOnlyWhenTheirManagerHoldsOne) {
    IPtr<StandInDocObject> object = pointObject("scan");
    // Without an object the answer is plain: no datums, no features and a null manager, so callers
    // may ask before testing the pointer.
    EXPECT_FALSE(hasDatums(nullptr));
    EXPECT_FALSE(hasFeatures(nullptr));
    EXPECT_EQ(datumSubObjectMgr(nullptr), nullptr);
    // Every object has its managers, empty ones included.
    EXPECT_NE(datumSubObjectMgr(object.get()), nullptr);
    EXPECT_NE(featureSubObjectMgr(object.get()), nullptr);
    EXPECT_NE(csysSubObjectMgr(object.get()), nullptr);
    // A default id stands for none of the three kinds, so the object reports no manager for it.
    EXPECT_FALSE(object->hasSubObjectMgr(NaxID()));
    EXPECT_FALSE(hasDatums(object.get()));
    EXPECT_FALSE(hasFeatures(object.get()));
    // A single feature changes one answer only: hasFeatures turns true while hasDatums stays
    // false, because the two look at separate managers.
    attach(*object, featureSubObjectKind(), "plane");
    EXPECT_FALSE(hasDatums(object.get()));
    EXPECT_TRUE(hasFeatures(object.get()));
    // A manager answers its own kind's part only.
    EXPECT_FALSE(QueryCast<INaxDatumSubObjectMgr>(object->subObjectMgr(featureSubObjectKind())));
}

TEST(SubObjectCarryOver, EveryKindMovesInOrderAndTheSourceEndsEmpty) {
    IPtr<StandInDocObject> source = pointObject("a");
    IPtr<StandInDocObject> other = pointObject("b");
    IPtr<StandInDocObject> target = pointObject("merged");
    // The numbers in the names give the order expected in the target: d1 and d2 come from the
    // first source moved, d3 and d4 from the second.
    attach(*source, datumSubObjectKind(), "d1");
    attach(*source, datumSubObjectKind(), "d2");
    attach(*other, datumSubObjectKind(), "d3");
    attach(*other, datumSubObjectKind(), "d4");
    attach(*source, featureSubObjectKind(), "f1");
    // This reference is kept to ask the moved item itself, further down, which manager it belongs
    // to.
    IPtr<StandInSubObject> frame = attach(*source, csysSubObjectKind(), "c1");
    // A walk begun before the move goes on over what it began with.
    IPtr<INaxSubObjectIter> walk = anySubObjectMgr(source.get(), datumSubObjectKind())->iterator();
    // The walk now stands on d1, before anything has moved.
    walk->first();

    // The result counts sub-objects over the three kinds: d1, d2, f1 and c1 make 4, and the other
    // source adds d3 and d4 for 2.
    EXPECT_EQ(moveSubObjects(source.get(), target.get()), 4);
    EXPECT_EQ(moveSubObjects(other.get(), target.get()), 2);
    EXPECT_EQ(names(*target, datumSubObjectKind()),
              (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
    EXPECT_EQ(names(*target, featureSubObjectKind()), std::vector<std::string>{"f1"});
    EXPECT_EQ(names(*target, csysSubObjectKind()), std::vector<std::string>{"c1"});
    // A move must change the item's owner along with the two lists, or a later moveTo would start
    // from the wrong manager.
    EXPECT_EQ(frame->owner(), target->subObjects(csysSubObjectKind()));
    for (const NaxID* kind : {&datumSubObjectKind(), &featureSubObjectKind(), &csysSubObjectKind()})
        EXPECT_TRUE(source->subObjects(*kind)->isEmpty());
    // The loop goes on from the earlier first() without starting again. It still meets d1 and d2,
    // though the source's list is empty by now.
    int walked = 0;
    for (; !walk->atEnd(); walk->next())
        ++walked;
    EXPECT_EQ(walked, 2);
    EXPECT_EQ(moveSubObjects(source.get(), target.get()), 0) << "nothing left to move";
}

TEST(SubObjectCarryOver, ASubObjectRefusesAManagerOfAnotherKindAndOutlivesClear) {
    IPtr<StandInDocObject> object = pointObject("scan");
    IPtr<StandInSubObject> datum = attach(*object, datumSubObjectKind(), "d");
    // The feature manager of the same object is used, so the refusal below can only come from the
    // kind and not from a foreign object.
    auto* featureMgr = featureSubObjectMgr(object.get());
    EXPECT_FALSE(QueryCast<INaxFeatureSubObject>(static_cast<INaxSubObject*>(datum.get())));
    // The cast gives the null a manager type; a move to no manager answers false.
    EXPECT_FALSE(datum->moveTo(static_cast<INaxDatumSubObjectMgr*>(nullptr)));
    EXPECT_FALSE(datum->moveTo(featureMgr, 1));
    // Both refused moves leave the datum where it was, so a move has to check its target before it
    // detaches anything.
    EXPECT_EQ(datum->owner(), object->subObjects(datumSubObjectKind()));

    // Cleared, a sub-object a caller holds belongs to no manager and can
    // still join one.
    anySubObjectMgr(object.get(), datumSubObjectKind())->clear();
    EXPECT_EQ(datum->owner(), nullptr);
    IPtr<StandInDocObject> target = pointObject("merged");
    // Here the datum joins a manager while it has no owner, so moveTo must not rely on there being
    // a manager to leave.
    EXPECT_TRUE(datum->moveTo(datumSubObjectMgr(target.get())));
    EXPECT_EQ(names(*target, datumSubObjectKind()), std::vector<std::string>{"d"});
}
