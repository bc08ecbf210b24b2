#pragma once
// What a document step knows of the sub-objects (datums, features,
// coordinate systems) of its objects. note() takes what the managers of an
// object hold now: each manager's list in order with its active sub-object,
// and the place and display of every sub-object listed. changesSince()
// compares a record taken when a step began with the objects as they are at
// its end and keeps only what changed: the managers whose list changed
// (sub-objects that moved to another object, were cleared or joined) and
// the sub-objects whose place or display changed. Putting the "before"
// record back (restore) gives every moved sub-object back to the manager it
// came from, in its place and order; the "after" record does the step
// again. The record holds a reference on every sub-object and manager it
// names, so sub-objects a command dropped come back too.

#include <utility>
#include <vector>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host/document/stand_in_sub_objects.h"

class StandInDocObject;

class SubObjectRecord {
public:
    // Notes the object's managers (each once, however often noted) and the
    // sub-objects they hold.
    void note(const StandInDocObject& object);
    // The record before and after a step, of what changed since `before`
    // was taken over the managers of `objects` now (the objects `before`
    // noted and any made since). A manager `before` did not note held
    // nothing before.
    static std::pair<SubObjectRecord, SubObjectRecord> changesSince(
        const SubObjectRecord& before, const std::vector<StandInDocObject*>& objects);
    bool empty() const { return managers_.empty() && items_.empty(); }
    // Every manager holds what it held and every sub-object is placed and
    // drawn as when the record was taken.
    void restore() const;

private:
    struct Manager {
        IPtr<StandInSubObjectMgr> manager;
        StandInSubObjectMgr::Held held;
    };
    struct Item {
        IPtr<StandInSubObject> item;
        Matrix4 place;
        bool shown;
        bool operator==(const Item& o) const {
            return item.get() == o.item.get() && place == o.place && shown == o.shown;
        }
    };
    void noteManager(StandInSubObjectMgr* manager);
    void noteItem(StandInSubObject* item);
    const Manager* find(const StandInSubObjectMgr* manager) const;
    const Item* find(const StandInSubObject* item) const;

    std::vector<Manager> managers_;
    std::vector<Item> items_;
};
