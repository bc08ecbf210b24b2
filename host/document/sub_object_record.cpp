/*
 * Takes snapshots of sub-object managers and their sub-objects, and reduces two snapshots to a
 * before and after pair. Noting runs from object to manager to sub-object, and whatever is already
 * noted is skipped, so the first state seen stands. changesSince relies on this when it gathers
 * the same managers from two sources.
 */
#include "host/document/sub_object_record.h"

#include "host/document/stand_in_doc_object.h"
#include "host_api/sub_object_kinds.h"

namespace {

const NaxID* const kKinds[] = {&datumSubObjectKind(), &featureSubObjectKind(),
                               &csysSubObjectKind()};

}  // namespace

void SubObjectRecord::note(const StandInDocObject& object) {
    for (const NaxID* kind : kKinds)
        if (StandInSubObjectMgr* manager = object.subObjects(*kind)) noteManager(manager);
}

void SubObjectRecord::noteManager(StandInSubObjectMgr* manager) {
    if (find(manager)) return;
    managers_.push_back({IPtr<StandInSubObjectMgr>(manager), manager->held()});
    for (const IPtr<StandInSubObject>& item : manager->items())
        noteItem(item.get());
}

void SubObjectRecord::noteItem(StandInSubObject* item) {
    if (!find(item))
        items_.push_back({IPtr<StandInSubObject>(item), item->place(), item->isShown()});
}

// Compares pointers, not contents. The answer points into managers_, so it holds only until the
// next push_back there.
const SubObjectRecord::Manager* SubObjectRecord::find(const StandInSubObjectMgr* manager) const {
    for (const Manager& m : managers_)
        if (m.manager.get() == manager) return &m;
    return nullptr;
}

const SubObjectRecord::Item* SubObjectRecord::find(const StandInSubObject* item) const {
    for (const Item& i : items_)
        if (i.item.get() == item) return &i;
    return nullptr;
}

std::pair<SubObjectRecord, SubObjectRecord> SubObjectRecord::changesSince(
    const SubObjectRecord& before, const std::vector<StandInDocObject*>& objects) {
    SubObjectRecord now;
    // The managers of the earlier record come first, so that one whose object is not in objects is
    // still compared.
    for (const Manager& m : before.managers_)
        now.noteManager(m.manager.get());
    for (StandInDocObject* object : objects)
        if (object) now.note(*object);
    // A sub-object that left every manager during the step is as it is now.
    for (const Item& i : before.items_)
        now.noteItem(i.item.get());

    std::pair<SubObjectRecord, SubObjectRecord> changes;
    for (const Manager& after : now.managers_) {
        const Manager* was = before.find(after.manager.get());
        // A manager the earlier record lacks is compared with a value-initialised Held, and that
        // is what restoring the first record gives back to it.
        const Manager then = was ? *was : Manager{after.manager, {}};
        if (then.held == after.held) continue;
        changes.first.managers_.push_back(then);
        changes.second.managers_.push_back(after);
    }
    for (const Item& after : now.items_) {
        const Item* was = before.find(after.item.get());
        // A sub-object that joined during the step has no place before it.
        if (!was || *was == after) continue;
        changes.first.items_.push_back(*was);
        changes.second.items_.push_back(after);
    }
    return changes;
}

void SubObjectRecord::restore() const {
    // items_ can name sub-objects that no manager here lists, since a change of place alone does
    // not bring in the manager.
    for (const Manager& m : managers_)
        m.manager->restore(m.held);
    for (const Item& i : items_) {
        i.item->setPlace(i.place);
        i.item->setShown(i.shown);
    }
}
