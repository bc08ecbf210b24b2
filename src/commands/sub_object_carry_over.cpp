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
    return QueryCast<Mgr>(object->subObjectMgr(kind)).get();
}

bool holdsAny(INaxDocObject* object, const NaxID& kind) {
    if (!object || !object->hasSubObjectMgr(kind)) return false;
    INaxSubObjectMgr* manager = managerOf<INaxSubObjectMgr>(object, kind);
    return manager && !manager->isEmpty();
}

// Walks the source manager of a kind and hands each sub-object's part of
// that kind to `move`.
template <class Item, class Move>
int moveEach(INaxDocObject* source, const NaxID& kind, Move move) {
    INaxSubObjectMgr* from = managerOf<INaxSubObjectMgr>(source, kind);
    if (!from) return 0;
    IPtr<INaxSubObjectIter> walk = from->iterator();
    if (!walk) return 0;
    int moved = 0;
    for (walk->first(); !walk->atEnd(); walk->next()) {
        Item* item = QueryCast<Item>(walk->current()).get();
        if (item && move(item)) ++moved;
    }
    return moved;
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

int moveSubObjects(INaxDocObject* source, INaxDocObject* target) {
    int moved = 0;
    if (hasDatums(source))
        if (INaxDatumSubObjectMgr* to = datumSubObjectMgr(target))
            moved += moveEach<INaxDatumSubObject>(
                source, datumSubObjectKind(),
                [to](INaxDatumSubObject* item) { return item->moveTo(to); });
    if (hasFeatures(source))
        if (INaxFeatureSubObjectMgr* to = featureSubObjectMgr(target))
            moved += moveEach<INaxFeatureSubObject>(
                source, featureSubObjectKind(),
                [to](INaxFeatureSubObject* item) { return item->moveTo(to, 1); });
    if (source && source->hasSubObjectMgr(csysSubObjectKind()))
        if (INaxCSysSubObjectMgr* to = csysSubObjectMgr(target))
            moved += moveEach<INaxCSysSubObject>(
                source, csysSubObjectKind(),
                [to](INaxCSysSubObject* item) { return item->moveTo(to); });
    return moved;
}
