/*
 * Finds an object's managers of datums, features and coordinate systems, and moves their
 * sub-objects to another object. The typed lookups all go through one template, and moving a whole
 * object walks each kind in turn, handing every item to the single-item move. Managers are
 * returned as raw pointers without a reference for the caller.
 */
#include "commands/sub_object_carry_over.h"

#include "frame/iptr.h"
#include "host_api/inax_csys_sub_object.h"
#include "host_api/inax_datum_sub_object.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_feature_sub_object.h"
#include "host_api/inax_sub_object.h"
#include "host_api/inax_sub_object_iter.h"
#include "host_api/inax_sub_object_mgr.h"
#include "host_api/sub_object_kinds.h"

namespace {

template <class Mgr>
Mgr* managerOf(INaxDocObject* object, const NaxID& kind) {
    if (!object) return nullptr;
    // The smart pointer from the cast ends with this statement, so the result is only borrowed and
    // depends on the object keeping its manager.
    return QueryCast<Mgr>(object->subObjectMgr(kind)).get();
}

bool holdsAny(INaxDocObject* object, const NaxID& kind) {
    // Having a manager is not enough: an empty one also gives false.
    if (!object || !object->hasSubObjectMgr(kind)) return false;
    INaxSubObjectMgr* manager = managerOf<INaxSubObjectMgr>(object, kind);
    return manager && !manager->isEmpty();
}

}  // namespace

INaxDatumSubObjectMgr* datumSubObjectMgr(INaxDocObject* object) {
    return managerOf<INaxDatumSubObjectMgr>(object, datumSubObjectKind());
}

INaxFeatureSubObjectMgr* featureSubObjectMgr(INaxDocObject* object) {
    return managerOf<INaxFeatureSubObjectMgr>(object, featureSubObjectKind());
}

INaxCSysSubObjectMgr* csysSubObjectMgr(INaxDocObject* object) {
    return managerOf<INaxCSysSubObjectMgr>(object, csysSubObjectKind());
}

INaxSubObjectMgr* anySubObjectMgr(INaxDocObject* object, const NaxID& kind) {
    return managerOf<INaxSubObjectMgr>(object, kind);
}

bool hasDatums(INaxDocObject* object) {
    return holdsAny(object, datumSubObjectKind());
}

bool hasFeatures(INaxDocObject* object) {
    return holdsAny(object, featureSubObjectKind());
}

void forEachSubObject(INaxDocObject* object, const NaxID& kind,
                      const std::function<void(INaxSubObject*)>& visit) {
    INaxSubObjectMgr* manager = managerOf<INaxSubObjectMgr>(object, kind);
    // The smart pointer keeps the iterator alive for the whole walk, while visit may be taking
    // items out of the manager.
    IPtr<INaxSubObjectIter> walk = manager ? manager->iterator() : nullptr;
    if (!walk) return;
    for (walk->first(); !walk->atEnd(); walk->next())
        if (INaxSubObject* item = walk->current()) visit(item);
}

bool moveSubObjectTo(INaxSubObject* item, const NaxID& kind, INaxDocObject* target) {
    // The kind selects the interface the item must answer, since each kind has its own moveTo; an
    // item that does not answer it gives false.
    if (kind == datumSubObjectKind()) {
        INaxDatumSubObject* datum = QueryCast<INaxDatumSubObject>(item).get();
        return datum && datum->moveTo(datumSubObjectMgr(target));
    }
    if (kind == featureSubObjectKind()) {
        INaxFeatureSubObject* feature = QueryCast<INaxFeatureSubObject>(item).get();
        return feature && feature->moveTo(featureSubObjectMgr(target), 1);
    }
    INaxCSysSubObject* frame = QueryCast<INaxCSysSubObject>(item).get();
    // Any kind other than the three known ones ends here as false.
    return kind == csysSubObjectKind() && frame && frame->moveTo(csysSubObjectMgr(target));
}

int moveSubObjects(INaxDocObject* source, INaxDocObject* target) {
    int moved = 0;
    auto moveKind = [&](const NaxID& kind) {
        forEachSubObject(source, kind, [&](INaxSubObject* item) {
            // Only successful moves count, so the total can be lower than the number of items
            // visited.
            if (moveSubObjectTo(item, kind, target)) ++moved;
        });
    };
    // Both sides are checked before the walk. With three datums and two features in the source and
    // no feature manager in the target, only the datums are tried, and the result is at most 3.
    if (hasDatums(source) && datumSubObjectMgr(target)) moveKind(datumSubObjectKind());
    if (hasFeatures(source) && featureSubObjectMgr(target)) moveKind(featureSubObjectKind());
    // No test for empty is made here; walking an empty manager simply moves nothing.
    if (source && source->hasSubObjectMgr(csysSubObjectKind()) && csysSubObjectMgr(target))
        moveKind(csysSubObjectKind());
    return moved;
}
